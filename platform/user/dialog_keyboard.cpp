// The dialog manager's keyboard interface: Tab between tab stops, arrows within a
// group, Enter to the default push button, Escape as command 2, and mnemonics.
#include "platform/user/button_control.h"
#include "platform/user/dialog_state.h"
#include <algorithm>
#include <cctype>

namespace user {
namespace {

// Decides what a key does in a dialog before the focused control sees it. IsDialogMessage asks
// that control through WM_GETDLGCODE which keys it wants, then moves the focus, sends WM_COMMAND,
// tries a mnemonic, or passes the message on. Focus moves made here go through SetDialogFocus,
// which also records the control in the dialog's state, selects edit text and moves the default
// button mark. The walks for Tab, arrows and mnemonics all follow the order of the dialog's
// children and wrap around.
bool CanTakeFocus(HWND control) {
    Window& w = WindowOf(control);
    return (w.style & WS_VISIBLE) != 0 && (w.style & WS_DISABLED) == 0;
}

LRESULT DialogCode(HWND control, MSG* m) {
    if (control == 0 || !IsWindow(control))
        return 0;
    return SendMessage(control, WM_GETDLGCODE, m != nullptr ? m->wParam : 0, PlatformPointerToParam(m));
}

// The controls of a dialog in tab order: its children, topmost (first created) first.
const std::vector<HWND>& ControlsOf(HWND dialog) {
    return WindowOf(dialog).children;
}

// The radio button of a group that is checked, if the group has one.
HWND CheckedInGroup(HWND dialog, HWND control) {
    HWND h = control;
    do {
        if (IsRadioButton(h) && SendMessage(h, BM_GETCHECK, 0, 0) != BST_UNCHECKED && CanTakeFocus(h))
            return h;
        h = GetNextDlgGroupItem(dialog, h, FALSE);
    } while (h != 0 && h != control);
    return control;
}

// A push button's kind, read from the window itself so that no message is sent.
DWORD PushKind(HWND h) {
    Window& w = WindowOf(h);
    if (!SameName(w.className, "button"))
        return 0xFF;
    // The low four bits hold the button kind, so 0xFF can stand for anything that is no push
    // button.
    DWORD kind = w.style & 0x0F;
    return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON ? kind : 0xFF;
}

// The default push button follows the focus among push buttons.
void ShowDefaultButton(HWND dialog, HWND focus) {
    DialogState* state = DialogStateOf(dialog);
    if (state == nullptr)
        return;
    // The stored defaultId is not changed, so when the focus moves on to an edit field the mark
    // returns to that button.
    HWND wanted = PushKind(focus) != 0xFF ? focus : GetDlgItem(dialog, (int16_t)state->defaultId);
    for (HWND h : ControlsOf(dialog)) {
        DWORD kind = PushKind(h);
        if (kind == BS_DEFPUSHBUTTON && h != wanted)
            SendMessage(h, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        else if (kind == BS_PUSHBUTTON && h == wanted)
            SendMessage(h, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    }
}

bool Mnemonic(HWND dialog, char key) {
    char wanted = (char)std::tolower((unsigned char)key);
    const std::vector<HWND> controls = ControlsOf(dialog);
    // MnemonicOf gives 0 for text without a mnemonic, so a 0 key would match every such control.
    if (controls.empty() || wanted == 0)
        return false;
    HWND focus = GetFocus();
    auto at = std::find(controls.begin(), controls.end(), focus);
    // The search begins after the focus and reaches the focused control last, so pressing the same
    // letter again can step through controls that share it. With 4 controls and the focus at index
    // 3 the order is 0, 1, 2, 3.
    size_t start = at == controls.end() ? 0 : (size_t)(at - controls.begin()) + 1;
    for (size_t k = 0; k < controls.size(); ++k) {
        size_t i = (start + k) % controls.size();
        HWND h = controls[i];
        Window& w = WindowOf(h);
        if ((w.style & WS_VISIBLE) == 0 || MnemonicOf(w.text) != wanted)
            continue;
        LRESULT code = DialogCode(h, nullptr);
        // Tested before the disabled check, so a disabled label still leads to its control.
        if ((code & DLGC_STATIC) != 0) {
            // A label hands the focus to the next control that can take it.
            for (size_t j = 1; j < controls.size(); ++j) {
                HWND next = controls[(i + j) % controls.size()];
                if (CanTakeFocus(next) && (DialogCode(next, nullptr) & DLGC_STATIC) == 0) {
                    SetDialogFocus(dialog, next);
                    return true;
                }
            }
            return true;
        }
        if ((w.style & WS_DISABLED) != 0)
            continue;
        if ((code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0) {
            ClickButton(h);
        } else if ((code & DLGC_BUTTON) != 0) {
            // The check is read before the focus moves, because the move can change it. A check
            // box is then clicked either way, a radio button only if it was already checked.
            bool wasChecked = SendMessage(h, BM_GETCHECK, 0, 0) != BST_UNCHECKED;
            SetDialogFocus(dialog, h);
            // Focusing an unchecked radio button has already clicked it.
            if (IsWindow(h) && (!(code & DLGC_RADIOBUTTON) || wasChecked))
                ClickButton(h);
        } else {
            SetDialogFocus(dialog, h);
        }
        return true;
    }
    return false;
}

} // namespace

void SetDialogFocus(HWND dialog, HWND control) {
    if (control == 0)
        return;
    SetFocus(control);
    // Moving the focus can run program code that destroys the control. The dialog itself is not
    // recorded as lastFocus, which WM_SETFOCUS uses to find a child.
    if (!IsWindow(control) || control == dialog)
        return;
    DialogState* state = DialogStateOf(dialog);
    if (state != nullptr)
        state->lastFocus = control;
    if ((DialogCode(control, nullptr) & DLGC_HASSETSEL) != 0)
        SendMessage(control, EM_SETSEL, 0, MAKELONG(0, 0x7FFF));
    ShowDefaultButton(dialog, control);
}

} // namespace user

using namespace user;

extern "C" HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    if (!IsWindow(dialog))
        return 0;
    const std::vector<HWND>& controls = ControlsOf(dialog);
    size_t n = controls.size();
    if (n == 0)
        return 0;
    auto at = std::find(controls.begin(), controls.end(), control);
    // For a control not in the list the start is chosen so that the first step lands on index 0
    // going forward or on the last index going back.
    size_t start = at == controls.end() ? (previous ? 0 : n - 1) : (size_t)(at - controls.begin());
    for (size_t k = 1; k <= n; ++k) {
        // Adding n keeps the unsigned sum from going below zero: with n 5, start 1 and k 2 a
        // backward step gives (1 + 5 - 2) % 5 = 4. At k = n both forms come back to start.
        size_t i = previous ? (start + n - k % n) % n : (start + k) % n;
        HWND h = controls[i];
        if ((WindowOf(h).style & WS_TABSTOP) != 0 && CanTakeFocus(h))
            return h;
    }
    return at == controls.end() ? 0 : control;
}

extern "C" HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    if (!IsWindow(dialog) || !IsChild(dialog, control))
        return 0;
    const std::vector<HWND>& controls = ControlsOf(dialog);
    size_t n = controls.size();
    size_t at = (size_t)(std::find(controls.begin(), controls.end(), control) - controls.begin());
    // The group runs from the item with WS_GROUP at or before the control to the item
    // before the next WS_GROUP.
    size_t first = at;
    while (first > 0 && (WindowOf(controls[first]).style & WS_GROUP) == 0)
        --first;
    size_t last = at;
    while (last + 1 < n && (WindowOf(controls[last + 1]).style & WS_GROUP) == 0)
        ++last;
    // With WS_GROUP at indexes 2 and 5 and the control at 3, the group is 2 to 4. Forward gives
    // offset (1 + 1) % 3 = 2, index 4; backward gives (1 + 3 - 1) % 3 = 0, index 2.
    size_t size = last - first + 1;
    for (size_t k = 1; k < size; ++k) {
        size_t offset = at - first;
        size_t i = first + (previous ? (offset + size - k) % size : (offset + k) % size);
        if (CanTakeFocus(controls[i]))
            return controls[i];
    }
    return control;
}

extern "C" BOOL IsDialogMessage(HWND dialog, MSG* m) {
    if (m == nullptr || !IsWindow(dialog) || (m->hwnd != dialog && !IsChild(dialog, m->hwnd)))
        return FALSE;
    HWND focus = GetFocus();
    if (focus != dialog && !IsChild(dialog, focus))
        focus = 0;
    switch (m->message) {
    case WM_KEYDOWN: {
        LRESULT code = focus == 0 || focus == dialog ? 0 : DialogCode(focus, m);
        if ((code & DLGC_WANTMESSAGE) != 0)
            break;
        switch (m->wParam) {
        case VK_TAB:
            if ((code & DLGC_WANTTAB) != 0)
                break;
            {
                HWND next = GetNextDlgTabItem(dialog, focus == dialog ? 0 : focus, GetKeyState(VK_SHIFT) < 0);
                if (next != 0 && IsRadioButton(next))
                    next = CheckedInGroup(dialog, next);
                if (next != 0)
                    SetDialogFocus(dialog, next);
            }
            return TRUE;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN:
            if ((code & DLGC_WANTARROWS) != 0 || focus == 0 || focus == dialog)
                break;
            {
                HWND next = GetNextDlgGroupItem(dialog, focus, m->wParam == VK_LEFT || m->wParam == VK_UP);
                if (next != 0 && next != focus)
                    SetDialogFocus(dialog, next);
            }
            return TRUE;
        case VK_RETURN: {
            WORD id = 0;
            // Enter presses the push button that has the focus; otherwise the dialog names its
            // default, and IDOK stands in if it has none.
            if ((code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0) {
                id = (WORD)GetDlgCtrlID(focus);
            } else {
                DWORD def = (DWORD)SendMessage(dialog, DM_GETDEFID, 0, 0);
                id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : (WORD)IDOK;
            }
            HWND button = GetDlgItem(dialog, (int16_t)id);
            if (button != 0 && !IsWindowEnabled(button)) {
                MessageBeep(0);
                return TRUE;
            }
            SendMessage(dialog, WM_COMMAND, id, MAKELONG(button, BN_CLICKED));
            return TRUE;
        }
        case VK_ESCAPE:
            SendMessage(dialog, WM_COMMAND, IDCANCEL, MAKELONG(GetDlgItem(dialog, IDCANCEL), BN_CLICKED));
            return TRUE;
        default:
            break;
        }
        break;
    }
    case WM_CHAR: {
        LRESULT code = focus == 0 || focus == dialog ? 0 : DialogCode(focus, m);
        if ((code & (DLGC_WANTCHARS | DLGC_WANTMESSAGE)) != 0)
            break;
        if (Mnemonic(dialog, (char)m->wParam))
            return TRUE;
        break;
    }
    // Alt with a letter ignores the dialog code, so mnemonics work even from a control that keeps
    // plain characters for itself.
    case WM_SYSCHAR:
        if (Mnemonic(dialog, (char)m->wParam))
            return TRUE;
        MessageBeep(0);
        return TRUE;
    default:
        break;
    }
    // TranslateMessage turns key presses into the WM_CHAR messages handled above. TRUE tells the
    // caller not to dispatch again.
    TranslateMessage(m);
    DispatchMessage(m);
    return TRUE;
}
