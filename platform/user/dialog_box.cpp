// Modal dialogs: built from a module's 16-bit binary template, run in a modal loop
// with the owner disabled, ended by EndDialog. DefDlgProc is the dialog class's window
// procedure: the dialog procedure first, the dialog manager's defaults after.
#include "platform/dialog_template.h"
#include "platform/display.h"
#include "platform/kernel.h"
#include "platform/module.h"
#include "platform/user/dialog_state.h"

namespace user {
namespace {

// Turns a dialog template into a window with controls and runs it until it is ended.
// DialogBoxParam loads the resource, DialogBoxIndirectParam parses it, CreateDialogFromTemplate
// builds the window and sends WM_INITDIALOG, and RunModalDialog pumps messages until EndDialog has
// set the ended flag in the dialog's state. That state passes through pendingState:
// CreateDialogShell leaves it there, and DefDlgProc takes it over on the window's first message.
// Program code runs inside many of these calls and may destroy the dialog, so its state is looked
// up again afterwards.
constexpr DWORD WS_EX_DLGMODALFRAME = 0x0001;
constexpr int16_t DIALOG_LEFT_OPEN = -1; // also the answer when a dialog cannot be made

// Handed to the dialog window as it is created, before its first message.
DialogState* pendingState = nullptr;

} // namespace

DialogState* DialogStateOf(HWND window) {
    Window* w = FindWindow(window);
    if (w == nullptr || !w->state)
        return nullptr;
    return dynamic_cast<DialogState*>(w->state.get());
}

HWND CreateDialogFromTemplate(HINSTANCE instance, const ::DialogTemplate& t, HWND owner, DLGPROC proc,
                              LPARAM initParam) {
    // Kept hidden while the controls are made; RunModalDialog shows the finished dialog.
    DWORD style = t.style & ~WS_VISIBLE;
    DWORD exStyle = (t.style & DS_MODALFRAME) != 0 ? WS_EX_DLGMODALFRAME : 0;
    // The template gives the client area; the frame goes around it.
    Window probe;
    probe.handle = 1;
    probe.style = style;
    probe.exStyle = exStyle;
    RECT insets = FrameInsets(probe);
    int16_t x = DialogUnitsToPixelsX(t.x);
    int16_t y = DialogUnitsToPixelsY(t.y);
    // Template positions count from the owner's client corner. Without an owner, or with
    // DS_ABSALIGN, they are screen positions, and a child dialog's are already relative to its
    // parent.
    if ((t.style & DS_ABSALIGN) == 0 && owner != 0 && (style & WS_CHILD) == 0) {
        POINT origin{0, 0};
        ClientToScreen(owner, &origin);
        x = (int16_t)(x + origin.x);
        y = (int16_t)(y + origin.y);
    }
    int16_t width = (int16_t)(DialogUnitsToPixelsX(t.cx) + insets.left + insets.right);
    int16_t height = (int16_t)(DialogUnitsToPixelsY(t.cy) + insets.top + insets.bottom);
    const char* className = t.className.empty() ? "#32770" : t.className.c_str();

    WORD defaultId = IDOK;
    for (const DialogItemTemplate& item : t.items) {
        bool isButton = item.predefinedClass == DLGCLASS_BUTTON || SameName(item.className, "button");
        if (isButton && (item.style & 0x0F) == BS_DEFPUSHBUTTON) {
            defaultId = (WORD)item.id;
            break;
        }
    }
    RECT frame{x, y, (int16_t)(x + width), (int16_t)(y + height)};
    HWND dialog =
        CreateDialogShell(instance, className, style, exStyle, t.caption.c_str(), frame, owner, proc);
    if (dialog == 0)
        return 0;
    DialogStateOf(dialog)->defaultId = defaultId;
    for (const DialogItemTemplate& item : t.items) {
        const char* itemClass = item.className.c_str();
        const char* predefined = PredefinedDialogClassName(item.predefinedClass);
        if (predefined != nullptr)
            itemClass = predefined;
        // An ordinal names a resource and is not text to show, so such a control starts without
        // any.
        std::string text = item.textIsOrdinal ? std::string() : item.text;
        HWND control =
            CreateWindowEx(0, itemClass, text.c_str(), item.style | WS_CHILD, DialogUnitsToPixelsX(item.x),
                           DialogUnitsToPixelsY(item.y), DialogUnitsToPixelsX(item.cx),
                           DialogUnitsToPixelsY(item.cy), dialog, (HMENU)item.id, instance, nullptr);
        // A dialog is not run with a control missing. Creating a control can also run program code
        // that closes the dialog.
        if (control == 0 || !IsWindow(dialog)) {
            DestroyWindow(dialog);
            return 0;
        }
    }
    HWND first = GetNextDlgTabItem(dialog, 0, FALSE);
    // A zero answer means the dialog procedure has set the focus itself, so it is left alone.
    if (SendMessage(dialog, WM_INITDIALOG, first, initParam) != 0 && IsWindow(dialog)) {
        // The dialog manager places the focus on the first tab stop.
        first = GetNextDlgTabItem(dialog, 0, FALSE);
        SetDialogFocus(dialog, first != 0 ? first : dialog);
    }
    return IsWindow(dialog) ? dialog : 0;
}

HWND CreateDialogShell(HINSTANCE instance, const char* className, DWORD style, DWORD exStyle,
                       const char* caption, const RECT& r, HWND owner, DLGPROC proc) {
    auto state = std::make_unique<DialogState>();
    state->proc = proc;
    // Ownership rests in the plain pointer until DefDlgProc claims it, which happens inside
    // CreateWindowEx, before that call returns.
    pendingState = state.release();
    HWND dialog =
        CreateWindowEx(exStyle, className, caption, style & ~WS_VISIBLE, r.left, r.top,
                       (int16_t)(r.right - r.left), (int16_t)(r.bottom - r.top), owner, 0, instance, nullptr);
    // Still set means nobody claimed it. It must be cleared as well as deleted, or the next dialog
    // window without a state would take over a dead pointer.
    if (pendingState != nullptr) {
        delete pendingState;
        pendingState = nullptr;
        // The window never took it: a class whose procedure is not DefDlgProc.
        if (dialog != 0)
            DestroyWindow(dialog);
        return 0;
    }
    return dialog;
}

int16_t RunModalDialog(HWND dialog, HWND owner, HWND focusBefore) {
    HWND ownerTop = owner;
    while (ownerTop != 0 && (WindowOf(ownerTop).style & WS_CHILD) != 0)
        ownerTop = WindowOf(ownerTop).parent;
    // Only an owner that was enabled is disabled here and enabled again at the end, so a dialog
    // opened over an already disabled owner leaves it as it was.
    bool disabledOwner = ownerTop != 0 && IsWindowEnabled(ownerTop);
    if (disabledOwner)
        EnableWindow(ownerTop, FALSE);
    DialogState* state = DialogStateOf(dialog);
    // The dialog may already have been ended during WM_INITDIALOG; then it is not shown here and
    // the loop stops at once.
    if (state != nullptr && !state->ended)
        ShowWindow(dialog, SW_SHOWNORMAL);
    bool leftOpen = false;
    for (;;) {
        // Fetched on every turn, because the last message may have destroyed the dialog and its
        // state.
        state = DialogStateOf(dialog);
        if (state == nullptr || state->ended)
            break;
        MSG m;
        if (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
            // PM_REMOVE has taken the message out of the queue, so it is posted again with its
            // exit code. The dialog then closes with -1.
            if (m.message == WM_QUIT) {
                // Left for the task's own loop.
                PostQuitMessage((int16_t)m.wParam);
                leftOpen = true;
                break;
            }
            // A TRUE answer means the message has been handled or dispatched already; dispatching
            // again would deliver it twice.
            if (!IsDialogMessage(dialog, &m)) {
                TranslateMessage(&m);
                DispatchMessage(&m);
            }
            continue;
        }
        PresentIfDirty();
        if (!DisplayWaitForInput()) {
            leftOpen = true;
            break;
        }
    }
    state = DialogStateOf(dialog);
    int16_t result = (state != nullptr && state->ended && !leftOpen) ? state->result : DIALOG_LEFT_OPEN;
    // Enabled before the dialog goes, so that the owner can take the focus again.
    if (disabledOwner && IsWindow(ownerTop))
        EnableWindow(ownerTop, TRUE);
    if (IsWindow(dialog)) {
        ShowWindow(dialog, SW_HIDE);
        DestroyWindow(dialog);
    }
    if (focusBefore != 0 && IsWindow(focusBefore))
        SetFocus(focusBefore);
    else if (ownerTop != 0 && IsWindow(ownerTop))
        SetFocus(ownerTop);
    PresentIfDirty();
    return result;
}

} // namespace user

using namespace user;

// Returns -1 when the template does not parse, the owner is stale or no window can be made.
// EndDialog may pass -1 too, so the value alone does not prove a failure.
extern "C" int16_t DialogBoxIndirectParam(HINSTANCE instance, const BYTE* templateBytes, DWORD templateSize,
                                          HWND owner, DLGPROC dialogProc, LPARAM initParam) {
    ::DialogTemplate parsed;
    if (ParseDialogTemplate(templateBytes, templateSize, &parsed) != DLGTPL_OK)
        return -1;
    if (owner != 0 && !IsWindow(owner))
        return -1;
    HWND focusBefore = GetFocus();
    HWND dialog = CreateDialogFromTemplate(instance, parsed, owner, dialogProc, initParam);
    if (dialog == 0)
        return -1;
    return RunModalDialog(dialog, owner, focusBefore);
}

extern "C" int16_t DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC dialogProc,
                                  LPARAM initParam) {
    HRSRC resource = FindResource(instance, templateName, RT_DIALOG);
    if (resource == 0)
        return -1;
    DWORD size = SizeofResource(instance, resource);
    HGLOBAL block = LoadResource(instance, resource);
    if (block == 0)
        return -1;
    FARPTR data = LockResource(block);
    const BYTE* bytes = data != 0 ? static_cast<const BYTE*>(FarToNative(data, size)) : nullptr;
    int16_t result = -1;
    if (bytes != nullptr) {
        // The template is read before the dialog runs, so the block can go at once.
        std::vector<BYTE> copy(bytes, bytes + size);
        GlobalUnlock(block);
        FreeResource(block);
        return DialogBoxIndirectParam(instance, copy.data(), (DWORD)copy.size(), owner, dialogProc,
                                      initParam);
    }
    FreeResource(block);
    return result;
}

extern "C" int16_t DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC dialogProc) {
    return DialogBoxParam(instance, templateName, owner, dialogProc, 0);
}

// Only marks the dialog as ended; RunModalDialog destroys it once control is back in its loop, so
// the dialog procedure may go on using the window after this call. A second call before then
// replaces the result.
extern "C" BOOL EndDialog(HWND dialog, int16_t result) {
    DialogState* state = DialogStateOf(dialog);
    if (state == nullptr)
        return FALSE;
    state->result = result;
    state->ended = true;
    return TRUE;
}

extern "C" LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = FindWindow(dialog);
    if (w == nullptr)
        return 0;
    // Claimed before the lookup below, so the dialog procedure sees even the first message. A
    // window that already has a state leaves a pending one for the new dialog.
    if (!w->state && pendingState != nullptr) {
        w->state.reset(pendingState);
        pendingState = nullptr;
    }
    DialogState* state = DialogStateOf(dialog);
    if (state != nullptr && state->proc != nullptr) {
        BOOL handled = state->proc(dialog, message, wParam, lParam);
        if (handled)
            return handled;
        if (!IsWindow(dialog))
            return 0;
        state = DialogStateOf(dialog);
    }
    switch (message) {
    case DM_GETDEFID:
        return state != nullptr && state->defaultId != 0 ? MAKELONG(state->defaultId, DC_HASDEFID) : 0;
    case DM_SETDEFID:
        if (state != nullptr)
            state->defaultId = wParam;
        return TRUE;
    case WM_CLOSE:
        // Closing acts as a click on Cancel: the dialog procedure decides whether to call
        // EndDialog, and nothing is destroyed here.
        PostMessage(dialog, WM_COMMAND, IDCANCEL, MAKELONG(GetDlgItem(dialog, IDCANCEL), BN_CLICKED));
        return 0;
    case WM_SETFOCUS: {
        // The focus goes on to the control that had it, or to the first tab stop.
        HWND target = state != nullptr && IsChild(dialog, state->lastFocus) ? state->lastFocus : 0;
        if (target == 0)
            target = GetNextDlgTabItem(dialog, 0, FALSE);
        if (target != 0 && target != dialog)
            SetDialogFocus(dialog, target);
        return 0;
    }
    case WM_INITDIALOG:
    case WM_COMMAND:
        return 0;
    default:
        return DefWindowProc(dialog, message, wParam, lParam);
    }
}
