// The about box: centred on the host's window; Enter (command 1 from the hidden default
// button) or a left click closes it, Escape does not.
#include "ui/about_box.h"
#include "platform/user.h"
#include "ui/dialog_utils.h"

extern "C" BOOL ABOUTDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM /*lParam*/) {
    switch (message) {
    case WM_INITDIALOG:
        CenterOnParent(dialog, CENTER_HORZ | CENTER_VERT);
        return TRUE;
    case WM_COMMAND:
        if (wParam != IDOK)
            return FALSE;
        EndDialog(dialog, 0);
        return TRUE;
    case WM_LBUTTONDOWN:
        EndDialog(dialog, 0);
        return TRUE;
    default:
        return FALSE;
    }
}
