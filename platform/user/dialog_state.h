// What the dialog manager keeps for each dialog window.
#pragma once
#include "platform/dialog_template.h"
#include "platform/user/user_internal.h"

namespace user {

struct DialogState : WindowState {
    DLGPROC proc = nullptr;
    int16_t result = 0;
    bool ended = false;
    WORD defaultId = IDOK;
    HWND lastFocus = 0; // the control that had the focus when the dialog lost it
};

// The dialog state of a dialog window, or null for any other window.
DialogState* DialogStateOf(HWND window);

// Builds a dialog from a parsed template; 0 when a control cannot be created. The
// dialog is not shown yet.
HWND CreateDialogFromTemplate(HINSTANCE instance, const ::DialogTemplate& dialogTemplate, HWND owner,
                              DLGPROC proc, LPARAM initParam);
// An empty dialog window at a screen rectangle, for dialogs built in code.
HWND CreateDialogShell(HINSTANCE instance, const char* className, DWORD style, DWORD exStyle,
                       const char* caption, const RECT& windowRect, HWND owner, DLGPROC proc);
// Shows the dialog and runs the modal loop with the owner disabled; answers the
// EndDialog value, -1 when the input ran out with the dialog still open. The focus
// goes back to `focusBefore` (the owner when that is gone).
int16_t RunModalDialog(HWND dialog, HWND owner, HWND focusBefore);

} // namespace user
