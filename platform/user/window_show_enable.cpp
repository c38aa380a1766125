// Showing and hiding windows, enabling and disabling them: the WS_VISIBLE and
// WS_DISABLED styles, with the repainting, focus and capture that follow a change.
#include "platform/user/user_internal.h"

using namespace user;

// Reads and changes the visible and disabled bits of a window's style. EnableWindow and ShowWindow
// return the state from before the call and stop early when nothing would change. Disabling or
// hiding a window takes the focus away if the window or one of its descendants has it. ShowWindow
// sends its message before it changes the bit, EnableWindow after.
extern "C" BOOL IsWindowVisible(HWND window) {
    Window* w = FindWindow(window);
    return w != nullptr && IsShownOnScreen(*w);
}

extern "C" BOOL IsWindowEnabled(HWND window) {
    Window* w = FindWindow(window);
    return w != nullptr && (w->style & WS_DISABLED) == 0;
}

extern "C" BOOL EnableWindow(HWND window, BOOL enable) {
    Window* w = FindWindow(window);
    if (w == nullptr)
        return FALSE;
    BOOL wasDisabled = (w->style & WS_DISABLED) != 0;
    // Wanted and current state are compared as booleans: with enable 1 and WS_DISABLED clear both
    // sides are true, so no message is sent and FALSE is returned.
    if ((enable != 0) == !wasDisabled)
        return wasDisabled;
    if (enable)
        w->style &= ~WS_DISABLED;
    else
        w->style |= WS_DISABLED;
    if (!enable && (GetFocus() == window || IsChild(window, GetFocus())))
        SetFocus(0);
    if (!enable && GetCapture() == window)
        ReleaseCapture();
    SendMessage(window, WM_ENABLE, enable ? 1 : 0, 0);
    return wasDisabled;
}

extern "C" BOOL ShowWindow(HWND window, int16_t command) {
    Window* w = FindWindow(window);
    if (w == nullptr)
        return FALSE;
    bool wasVisible = (w->style & WS_VISIBLE) != 0;
    // Any command but SW_HIDE simply shows the window; the commands are not told apart further.
    bool show = command != SW_HIDE;
    if (show == wasVisible)
        return wasVisible;
    SendMessage(window, WM_SHOWWINDOW, show ? 1 : 0, 0);
    // The window procedure may have destroyed the window while handling the message, so the old
    // pointer cannot be used and the record is looked up again.
    w = FindWindow(window);
    if (w == nullptr)
        return wasVisible;
    if (show) {
        w->style |= WS_VISIBLE;
        w->frameNeedsPaint = true;
        InvalidateClient(*w, nullptr, true, true);
        if (IsShownOnScreen(*w))
            InvalidateScreenArea(VisibleWindowArea(*w), window);
    } else {
        // Visibility and area are taken while WS_VISIBLE is still set, since the screen area to
        // repaint is the one the window covered before it was hidden.
        bool wasShown = IsShownOnScreen(*w);
        RECT area = VisibleWindowArea(*w);
        w->style &= ~WS_VISIBLE;
        if (wasShown)
            InvalidateScreenArea(area, window);
        if (GetFocus() == window || IsChild(window, GetFocus()))
            SetFocus(0);
    }
    return wasVisible;
}
