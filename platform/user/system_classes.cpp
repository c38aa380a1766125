// The system's own window classes: found by every module instance.
#include "platform/user/button_control.h"
#include "platform/user/edit_control.h"
#include "platform/user/message_icon.h"
#include "platform/user/static_control.h"
#include "platform/user/user_internal.h"

namespace user {

// Registers the built-in control, dialog and message icon classes from one table, on the first
// call only, and lets controls report to their parents.
void RegisterSystemClasses() {
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    struct Entry {
        const char* name;
        WNDPROC proc;
        UINT style;
        LPCSTR cursor;
        HBRUSH background;
    };
    const Entry entries[] = {
        {"static", StaticWndProc, CS_PARENTDC, IDC_ARROW, (HBRUSH)(COLOR_WINDOW + 1)},
        {"button", ButtonWndProc, CS_DBLCLKS | CS_PARENTDC, IDC_ARROW, 0},
        {"edit", EditWndProc, CS_PARENTDC, IDC_IBEAM, (HBRUSH)(COLOR_WINDOW + 1)},
        {"#32770", DefDlgProc, 0, IDC_ARROW, (HBRUSH)(COLOR_WINDOW + 1)},
        {"#msgicon", MessageIconWndProc, 0, IDC_ARROW, (HBRUSH)(COLOR_WINDOW + 1)},
    };
    for (const Entry& e : entries) {
        // Zeroed fields leave the instance at 0, which marks a class as the system's own.
        WNDCLASS c{};
        c.style = e.style;
        c.lpfnWndProc = e.proc;
        c.hCursor = LoadCursor(0, e.cursor);
        c.hbrBackground = e.background;
        c.lpszClassName = e.name;
        RegisterClass(&c);
    }
}

void NotifyParent(HWND control, WORD code) {
    // For a window without WS_CHILD, GetParent gives the owner, so that one is told. WM_COMMAND
    // carries the id in wParam, and the control's handle and the code in the low and high words of
    // lParam.
    HWND parent = GetParent(control);
    if (parent != 0)
        SendMessage(parent, WM_COMMAND, (WPARAM)GetDlgCtrlID(control), MAKELONG(control, code));
}

} // namespace user
