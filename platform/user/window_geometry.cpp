// Window geometry: frames, window and client rectangles, moving and sizing, and the
// conversions between client and screen coordinates.
#include "platform/display.h"
#include "platform/user/user_internal.h"
#include <algorithm>

namespace user {
namespace {

// Works out where windows and their client areas lie on the screen, and moves and sizes them. A
// child's stored rectangle is relative to its parent's client area, so WindowScreenRect and
// ClientScreenRect call each other up the parent chain until they reach a window without WS_CHILD.
// The visible-area functions climb the same way and clip at each level. SetWindowPos builds on
// both to invalidate the old and new areas and to send WM_SIZE and WM_MOVE. The rectangle helpers
// treat right and bottom as exclusive.
constexpr int16_t BORDER_WIDTH = 1;
constexpr int16_t DIALOG_FRAME_WIDTH = 4;
constexpr int16_t CAPTION_BAND = 18; // the caption text band; one black line separates it from the client
constexpr DWORD WS_EX_DLGMODALFRAME = 0x0001;

// WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so the last test is true only for WS_DLGFRAME
// without WS_BORDER. A plain caption window therefore gets the thin edge.
bool HasThickFrame(const Window& w) {
    return (w.exStyle & WS_EX_DLGMODALFRAME) != 0 || (w.style & WS_THICKFRAME) != 0 ||
           (w.style & WS_CAPTION) == WS_DLGFRAME;
}

} // namespace

RECT FrameInsets(const Window& w) {
    RECT r{0, 0, 0, 0};
    if (w.handle == 0)
        return r;
    int16_t edge = 0;
    if (HasThickFrame(w))
        edge = DIALOG_FRAME_WIDTH;
    else if ((w.style & WS_BORDER) != 0)
        edge = BORDER_WIDTH;
    r = RECT{edge, edge, edge, edge};
    // Both caption bits must be set, as either alone only selects a frame. A caption with a thin
    // border has a top inset of 1 + 18 + 1 = 20; with a thick frame it is 4 + 18 + 1 = 23.
    if ((w.style & WS_CAPTION) == WS_CAPTION)
        r.top = (int16_t)(r.top + CAPTION_BAND + 1);
    return r;
}

RECT WindowScreenRect(const Window& w) {
    RECT r = w.rect;
    // A thin-bordered caption window at (100,100) has its client area at (101,120), so its child
    // stored at (10,10) lands at (111,130). Because of this, moving a parent needs no change to
    // its children's rectangles.
    if ((w.style & WS_CHILD) != 0) {
        RECT parentClient = ClientScreenRect(WindowOf(w.parent));
        OffsetRect(&r, parentClient.left, parentClient.top);
    }
    return r;
}

RECT ClientScreenRect(const Window& w) {
    RECT r = WindowScreenRect(w);
    RECT insets = FrameInsets(w);
    r.left = (int16_t)(r.left + insets.left);
    r.top = (int16_t)(r.top + insets.top);
    // A window smaller than its frame gets an empty client area, not an inverted one: 6 wide with
    // 4-pixel edges gives left 4 and right max(4, 2) = 4.
    r.right = (int16_t)std::max<int>(r.left, r.right - insets.right);
    r.bottom = (int16_t)std::max<int>(r.top, r.bottom - insets.bottom);
    return r;
}

bool IsShownOnScreen(const Window& w) {
    const Window* p = &w;
    for (;;) {
        if ((p->style & WS_VISIBLE) == 0)
            return false;
        // The climb ends at the first window without WS_CHILD, so an owner's visibility plays no
        // part, while one hidden ancestor on the way hides the whole branch.
        if (p->handle == Desktop().handle || (p->style & WS_CHILD) == 0)
            return true;
        p = &WindowOf(p->parent);
    }
}

namespace {

RECT ScreenRect() {
    return RECT{0, 0, (int16_t)SCREEN_WIDTH, (int16_t)SCREEN_HEIGHT};
}

// Where a window's own rectangle may show: inside its parent's visible client area.
RECT ParentLimit(const Window& w) {
    // Clipping follows ancestors only; overlapping siblings are not subtracted. The recursion
    // through VisibleClientArea ends here, or at the desktop.
    if ((w.style & WS_CHILD) == 0)
        return ScreenRect();
    return VisibleClientArea(WindowOf(w.parent));
}

// The part of a screen rectangle of `w` inside its parent limit; empty when none is.
RECT InsideParentLimit(const Window& w, RECT own) {
    RECT limit = ParentLimit(w);
    RECT r;
    IntersectRect(&r, &own, &limit); // leaves r empty when they do not meet
    return r;
}

} // namespace

RECT VisibleWindowArea(const Window& w) {
    if (!IsShownOnScreen(w))
        return RECT{0, 0, 0, 0};
    return InsideParentLimit(w, WindowScreenRect(w));
}

RECT VisibleClientArea(const Window& w) {
    // The desktop is answered before the visibility test, so its area is the full screen whatever
    // its style says.
    if (w.handle == Desktop().handle)
        return ScreenRect();
    if (!IsShownOnScreen(w))
        return RECT{0, 0, 0, 0};
    return InsideParentLimit(w, ClientScreenRect(w));
}

int16_t DialogUnitsToPixelsX(int16_t units) {
    // Rounded to the nearest pixel, halves away from zero.
    int32_t v = (int32_t)units * DIALOG_BASE_X;
    // Integer division truncates toward zero, so negatives are negated, rounded and negated back:
    // v = 6 gives 8 / 4 = 2, and v = -6 gives -2.
    return (int16_t)(v >= 0 ? (v + 2) / 4 : -((-v + 2) / 4));
}

int16_t DialogUnitsToPixelsY(int16_t units) {
    int32_t v = (int32_t)units * DIALOG_BASE_Y;
    // The same rounding in eighths: v = 12 gives 16 / 8 = 2, and v = -12 gives -2.
    return (int16_t)(v >= 0 ? (v + 4) / 8 : -((-v + 4) / 8));
}

} // namespace user

using namespace user;

extern "C" void GetWindowRect(HWND window, RECT* rect) {
    Window* w = FindWindow(window);
    if (rect == nullptr)
        return;
    *rect = w == nullptr ? RECT{0, 0, 0, 0} : WindowScreenRect(*w);
}

extern "C" void GetClientRect(HWND window, RECT* rect) {
    Window* w = FindWindow(window);
    if (rect == nullptr)
        return;
    if (w == nullptr) {
        *rect = RECT{0, 0, 0, 0};
        return;
    }
    RECT c = ClientScreenRect(*w);
    *rect = RECT{0, 0, (int16_t)(c.right - c.left), (int16_t)(c.bottom - c.top)};
}

extern "C" void ClientToScreen(HWND window, POINT* point) {
    Window* w = FindWindow(window);
    // For an unknown window the point is left unchanged, and the caller gets no sign of it.
    if (w == nullptr || point == nullptr)
        return;
    RECT c = ClientScreenRect(*w);
    point->x = (int16_t)(point->x + c.left);
    point->y = (int16_t)(point->y + c.top);
}

extern "C" void ScreenToClient(HWND window, POINT* point) {
    Window* w = FindWindow(window);
    if (w == nullptr || point == nullptr)
        return;
    RECT c = ClientScreenRect(*w);
    point->x = (int16_t)(point->x - c.left);
    point->y = (int16_t)(point->y - c.top);
}

extern "C" BOOL SetWindowPos(HWND window, HWND insertAfter, int16_t x, int16_t y, int16_t width,
                             int16_t height, UINT flags) {
    (void)insertAfter; // z-order changes are not needed by anything that runs here
    Window* w = FindWindow(window);
    if (w == nullptr || window == Desktop().handle)
        return FALSE;
    RECT old = w->rect;
    RECT now = old;
    // The move keeps the old size and must come before the resize, which measures from the new
    // left and top. Moving {10,10,110,60} to (20,30) gives {20,30,120,80}; a size of 50 by 40 then
    // gives {20,30,70,70}.
    if ((flags & SWP_NOMOVE) == 0) {
        now.right = (int16_t)(x + (old.right - old.left));
        now.bottom = (int16_t)(y + (old.bottom - old.top));
        now.left = x;
        now.top = y;
    }
    if ((flags & SWP_NOSIZE) == 0) {
        now.right = (int16_t)(now.left + std::max<int16_t>(width, 0));
        now.bottom = (int16_t)(now.top + std::max<int16_t>(height, 0));
    }
    bool moved = now.left != old.left || now.top != old.top;
    bool sized =
        (now.right - now.left) != (old.right - old.left) || (now.bottom - now.top) != (old.bottom - old.top);
    if (moved || sized) {
        bool shown = IsShownOnScreen(*w);
        // The old area has to be taken before w->rect is overwritten, or the part the window
        // uncovers would not be repainted.
        RECT before = VisibleWindowArea(*w);
        w->rect = now;
        // SWP_NOREDRAW suppresses only the invalidation; the size and move messages below are
        // still sent.
        if (shown && (flags & SWP_NOREDRAW) == 0) {
            InvalidateScreenArea(before, window);
            w->frameNeedsPaint = true;
            InvalidateClient(*w, nullptr, true, true);
            InvalidateScreenArea(VisibleWindowArea(*w), window);
        }
        if (sized) {
            RECT client;
            GetClientRect(window, &client);
            SendMessage(window, WM_SIZE, SIZE_RESTORED, MAKELONG(client.right, client.bottom));
        }
        // The WM_SIZE handler may have destroyed the window, so it is checked and looked up again
        // instead of using w.
        if (moved && IsWindow(window)) {
            Window& m = WindowOf(window);
            RECT clientOnScreen = ClientScreenRect(m);
            RECT parentClient = ClientScreenRect(WindowOf(m.parent));
            // WM_MOVE carries the client area's corner relative to the parent's client area, not
            // the window's own corner.
            SendMessage(
                window, WM_MOVE, 0,
                MAKELONG(clientOnScreen.left - parentClient.left, clientOnScreen.top - parentClient.top));
        }
    }
    if ((flags & SWP_SHOWWINDOW) != 0)
        ShowWindow(window, SW_SHOWNA);
    if ((flags & SWP_HIDEWINDOW) != 0)
        ShowWindow(window, SW_HIDE);
    return TRUE;
}

extern "C" BOOL MoveWindow(HWND window, int16_t x, int16_t y, int16_t width, int16_t height, BOOL repaint) {
    // SetWindowPos ignores its insertAfter argument, so the 0 has no effect on order.
    return SetWindowPos(window, 0, x, y, width, height, SWP_NOZORDER | (repaint ? 0 : SWP_NOREDRAW));
}

extern "C" int16_t GetSystemMetrics(int16_t index) {
    switch (index) {
    case SM_CXSCREEN:
        return SCREEN_WIDTH;
    case SM_CYSCREEN:
        return SCREEN_HEIGHT;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    // Equals the top inset FrameInsets gives a thin-bordered caption window. These metrics are
    // literals, so a change to the frame constants must be repeated here.
    case SM_CYCAPTION:
        return 20;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return 4;
    default:
        return 0;
    }
}

extern "C" DWORD GetSysColor(int16_t index) {
    // The standard colour scheme, as 0x00BBGGRR.
    static const DWORD colors[] = {
        0x00C0C0C0, // scroll bar
        0x00808000, // desktop
        0x00800000, // active caption
        0x00FFFFFF, // inactive caption
        0x00FFFFFF, // menu
        0x00FFFFFF, // window
        0x00000000, // window frame
        0x00000000, // menu text
        0x00000000, // window text
        0x00FFFFFF, // caption text
        0x00C0C0C0, // active border
        0x00C0C0C0, // inactive border
        0x00FFFFFF, // application workspace
        0x00800000, // highlight
        0x00FFFFFF, // highlight text
        0x00C0C0C0, // button face
        0x00808080, // button shadow
        0x00808080, // grey text
        0x00000000, // button text
        0x00000000, // inactive caption text
        0x00FFFFFF, // button highlight
    };
    // The index is a position in the table, so the order of entries must not change. Index 1 gives
    // 0x00808000, which is blue 0x80, green 0x80, red 0. Anything outside 0 to 20 gives 0, the
    // same value as black.
    if (index < 0 || index >= (int16_t)(sizeof(colors) / sizeof(colors[0])))
        return 0;
    return colors[index];
}

extern "C" BOOL IntersectRect(RECT* result, const RECT* a, const RECT* b) {
    // Built in a local first, so result may point to the same rectangle as a or b. Rectangles that
    // merely touch, such as one ending at 10 and one starting at 10, count as not meeting.
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    if (r.left >= r.right || r.top >= r.bottom) {
        *result = RECT{0, 0, 0, 0};
        return FALSE;
    }
    *result = r;
    return TRUE;
}

extern "C" BOOL UnionRect(RECT* result, const RECT* a, const RECT* b) {
    // An empty rectangle adds nothing, even if its corner lies far away; otherwise its coordinates
    // would stretch the union.
    if (IsRectEmpty(a)) {
        *result = *b;
    } else if (IsRectEmpty(b)) {
        *result = *a;
    } else {
        *result = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                       std::max(a->bottom, b->bottom)};
    }
    return !IsRectEmpty(result);
}

extern "C" BOOL IsRectEmpty(const RECT* rect) {
    return rect->left >= rect->right || rect->top >= rect->bottom;
}

extern "C" BOOL PtInRect(const RECT* rect, POINT point) {
    // Left and top are inside, right and bottom outside: a rectangle from 0 to 10 holds 9 but not
    // 10, so adjoining rectangles never share a point.
    return point.x >= rect->left && point.x < rect->right && point.y >= rect->top && point.y < rect->bottom;
}

extern "C" void OffsetRect(RECT* rect, int16_t dx, int16_t dy) {
    rect->left = (int16_t)(rect->left + dx);
    rect->right = (int16_t)(rect->right + dx);
    rect->top = (int16_t)(rect->top + dy);
    rect->bottom = (int16_t)(rect->bottom + dy);
}

extern "C" void InflateRect(RECT* rect, int16_t dx, int16_t dy) {
    // Negative amounts shrink the rectangle and can push left past right, which IsRectEmpty then
    // reports as empty.
    rect->left = (int16_t)(rect->left - dx);
    rect->right = (int16_t)(rect->right + dx);
    rect->top = (int16_t)(rect->top - dy);
    rect->bottom = (int16_t)(rect->bottom + dy);
}
