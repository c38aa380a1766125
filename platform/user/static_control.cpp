// The static control's painting and its messages.
#include "platform/user/static_control.h"
#include "platform/gdi.h"
#include "platform/user/user_internal.h"

namespace user {
namespace {

// Draws a static control's text from its window record and answers its messages, asking for a
// repaint whenever text or enabled state changes.
void PaintStatic(HWND window, HDC dc) {
    const Window& w = WindowOf(window);
    RECT client;
    GetClientRect(window, &client);
    // The low four style bits hold one kind, not separate flags, so they are compared as a number.
    // A kind other than the three named is drawn left-aligned on unwrapped lines.
    DWORD kind = w.style & 0x0F;
    TextAlign align = kind == SS_CENTER ? TEXT_CENTER : kind == SS_RIGHT ? TEXT_RIGHT : TEXT_LEFT;
    bool wrap = kind == SS_LEFT || kind == SS_CENTER || kind == SS_RIGHT;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor((w.style & WS_DISABLED) != 0 ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
    DrawControlText(dc, client, w.text, align, (w.style & SS_NOPREFIX) != 0, wrap);
}

} // namespace

LRESULT StaticWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        PaintControl(window, PaintStatic);
        return 0;
    case WM_SETTEXT: {
        // The default handling runs first, and its result is returned after the repaint request.
        LRESULT r = DefWindowProc(window, message, wParam, lParam);
        Redraw(window);
        return r;
    }
    case WM_ENABLE:
        Redraw(window);
        return 0;
    case WM_NCHITTEST:
        return HTTRANSPARENT;
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

} // namespace user
