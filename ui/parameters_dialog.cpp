// Placeholder until the parameters dialog is built: the dialog cannot be created,
// which the run treats exactly like a cancel.
#include "ui/parameters_dialog.h"
#include "host/plugin_codes.h"
#include "host/plugin_state.h"
#include "platform/types.h"

extern "C" BOOL DOMEWARPDLGPROC(HWND, UINT, WPARAM, LPARAM) {
    return FALSE;
}

void RunParametersDialog() {
    pluginState.resultCode = RESULT_CANCELLED;
}
