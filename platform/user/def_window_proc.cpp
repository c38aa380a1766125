// The default window procedure: text, painting, erasing with the class background,
// frames, hit testing and the cursor.
#include "platform/copy_text.h"
#include "platform/gdi.h"
#include "platform/user/user_internal.h"

using namespace user;

namespace {

// Gives a window its standard behaviour for messages its own procedure passes on; an unknown
// window or message gets 0. Text lives in the Window record, where WM_SETTEXT, WM_GETTEXT and
// WM_GETTEXTLENGTH all work on it. The hit test sorts a screen point by elimination, outside,
// client, caption, then border, and the cursor code expects such a hit code in the low word of
// lParam.
LRESULT HitTest(Window& w, LPARAM lParam) {
    POINT pt{(int16_t)LOWORD(lParam), (int16_t)HIWORD(lParam)};
    RECT outer = WindowScreenRect(w);
    if (!PtInRect(&outer, pt))
        return HTNOWHERE;
    RECT client = ClientScreenRect(w);
    if (PtInRect(&client, pt))
        return HTCLIENT;
    RECT insets = FrameInsets(w);
    // WS_CAPTION is more than one bit, so all of them must be set. The left inset stands for the
    // border's thickness at the top: with outer.top 10, an inset of 4 and client.top 33, rows 14
    // to 32 are caption and 10 to 13 border.
    if ((w.style & WS_CAPTION) == WS_CAPTION && pt.y < client.top && pt.y >= outer.top + insets.left)
        return HTCAPTION;
    return HTBORDER;
}

} // namespace

extern "C" LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = FindWindow(window);
    if (w == nullptr)
        return 0;
    switch (message) {
    case WM_SETTEXT: {
        const char* text = (const char*)PlatformParamToPointer(lParam);
        w->text = text == nullptr ? "" : text;
        if ((w->style & WS_CAPTION) == WS_CAPTION && IsShownOnScreen(*w)) {
            w->frameNeedsPaint = true;
            InvalidateClient(*w, nullptr, false, false);
        }
        return TRUE;
    }
    case WM_GETTEXT: {
        char* buffer = (char*)PlatformParamToPointer(lParam);
        return (LRESULT)CopyTruncated(w->text, buffer, (int32_t)wParam);
    }
    case WM_GETTEXTLENGTH:
        return (LRESULT)w->text.size();
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // The pair validates the update region; without it WM_PAINT would keep coming back.
        BeginPaint(window, &ps);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_NCPAINT:
        PaintFrame(*w);
        return 0;
    case WM_ERASEBKGND: {
        // 0 tells the sender that the background is still to be erased.
        if (w->classBackground == 0)
            return 0;
        RECT client;
        GetClientRect(window, &client);
        FillWithBrush((HDC)wParam, client, w->classBackground);
        return 1;
    }
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_NCHITTEST:
        return HitTest(*w, lParam);
    case WM_SETCURSOR: {
        // A child's parent may choose the cursor first.
        if ((w->style & WS_CHILD) != 0 && SendMessage(w->parent, WM_SETCURSOR, wParam, lParam) != 0)
            return TRUE;
        if (wParam != window)
            return FALSE; // asked on behalf of a child: the child sets its own cursor
        if ((int16_t)LOWORD(lParam) == HTCLIENT) {
            SetCursor(FindWindow(window)->classCursor);
            return TRUE;
        }
        return FALSE;
    }
    case WM_MOUSEACTIVATE:
        return 1; // activate
    default:
        return 0;
    }
}
