// ENTRYPOINT1: settings block on first use, then one step per selector.
#include "host/protocol/entry_point.h"
#include "host/host_window.h"
#include "host/plugin_state.h"
#include "host/protocol/filter_param_block.h"
#include "host/protocol/plugin_codes.h"
#include "host/run/filter_steps.h"
#include "host/service_scratch.h"
#include "host/settings_block.h"
#include "platform/kernel.h"
#include "platform/user.h"
#include "ui/about_box.h"

namespace {
void ShowAboutBox(FARPTR aboutRecord) {
    auto* about = static_cast<const AboutRecord*>(FarResolve(aboutRecord, sizeof(AboutRecord)));
    HWND owner = HostOwnerWindow(about->hostWindowInfo.get());
    // The box has nothing to report back.
    DialogBox(pluginState.instanceHandle, MAKEINTRESOURCE(IDD_ABOUT), owner, ABOUTDLGPROC);
}

void WriteResult(FARPTR result, int16_t code) {
    static_cast<le16*>(FarResolve(result, sizeof(le16)))->set(code);
}
} // namespace

extern "C" void ENTRYPOINT1(int16_t selector, uint32_t params, uint32_t /*data*/, uint32_t result) {
    pluginState.resultCode = RESULT_OK;
    pluginState.paramBlock = params;
    // The cell sits at offset 12 of both the parameter block and the about record.
    if (!EnsureSettingsBlock(FarAdd(params, offsetof(FilterParamBlock, settingsHandle)))) {
        WriteResult(result, ERR_NO_MEMORY);
        return;
    }
    switch (static_cast<uint16_t>(selector)) {
    case SEL_ABOUT:
        ShowAboutBox(params);
        break;
    case SEL_PARAMETERS:
        pluginState.dialogRequested = 1;
        break;
    case SEL_PREPARE:
        PrepareFilterRun();
        break;
    case SEL_START:
    case SEL_CONTINUE:
        // Both talk to the host, whose cells must lie in far memory.
        if (!EnsureServiceScratch())
            pluginState.resultCode = ERR_NO_MEMORY;
        else if (selector == SEL_START)
            StartFilterRun();
        else
            ContinueFilterRun();
        break;
    case SEL_FINISH:
        FinishFilterRun();
        break;
    default:
        pluginState.resultCode = ERR_BAD_SELECTOR;
        break;
    }
    WriteResult(result, pluginState.resultCode);
}
