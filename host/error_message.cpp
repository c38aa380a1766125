// ShowErrorMessage: the plug-in's one message box, owned by the host's window.
#include "host/host_services.h"
#include "host/host_window.h"
#include "host/plugin_state.h"
#include "host/protocol/plugin_codes.h"
#include "platform/user.h"

void ShowErrorMessage(UINT stringId) {
    // Empty, not garbage, should a string be missing.
    char text[256] = "";
    char caption[128] = "";
    LoadString(pluginState.instanceHandle, stringId, text, sizeof(text));
    LoadString(pluginState.instanceHandle, IDS_FILTER_NAME, caption, sizeof(caption));
    HWND owner = HostOwnerWindow(CurrentParamBlock().hostWindowInfo.get());
    MessageBox(owner, text, caption, MB_OK | MB_ICONERROR);
}
