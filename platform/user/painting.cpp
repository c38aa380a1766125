// Painting: update rectangles, WM_PAINT and its erasing, window frames, and the device
// contexts of windows and of the screen.
#include "platform/display.h"
#include "platform/gdi.h"
#include "platform/user/user_internal.h"
#include <algorithm>

namespace user {
namespace {

// Turns invalidated areas into WM_PAINT work and supplies the contexts to draw on. Invalidation
// only sets flags and a bounding rectangle in the window records; NextWindowToPaint later finds
// them for the message queue, and BeginPaint consumes them. Drawing is not clipped by top-level
// windows lying above, so these are marked again after whatever they overlap. EndPaint and
// ReleaseDC set this flag, and PresentIfDirty sends the finished picture to the display.
bool screenDirty = false;

bool IsAncestorOrSelf(HWND ancestor, HWND window) {
    return window == ancestor || IsChild(ancestor, window);
}

// Climbs parent links until a window without WS_CHILD; each parent on the way must still exist, or
// WindowOf asserts.
HWND TopLevelOf(const Window& w) {
    const Window* p = &w;
    while ((p->style & WS_CHILD) != 0)
        p = &WindowOf(p->parent);
    return p->handle;
}

void MarkClient(Window& w, RECT r, bool erase) {
    RECT client;
    GetClientRect(w.handle, &client);
    if (!IntersectRect(&r, &r, &client))
        return;
    // The first request replaces the stale rectangle and reports QS_PAINT; later ones only widen
    // it. {0,0,10,10} joined with {20,20,30,30} gives {0,0,30,30}, including the area between
    // them.
    if (!w.updatePending) {
        w.update = r;
        w.updatePending = true;
        NoteQueued(QS_PAINT);
    } else {
        UnionRect(&w.update, &w.update, &r);
    }
    // Once asked for, erasing stays due: a later request without it does not cancel it.
    if (erase)
        w.erasePending = true;
}

void MarkTree(Window& w, RECT clientRect, bool erase) {
    MarkClient(w, clientRect, erase);
    // Children of a WS_CLIPCHILDREN window are left unmarked, and the walk ends here.
    if ((w.style & WS_CLIPCHILDREN) != 0)
        return;
    for (HWND childHandle : w.children) {
        Window& child = WindowOf(childHandle);
        if ((child.style & WS_VISIBLE) == 0)
            continue;
        RECT inChild;
        if (!IntersectRect(&inChild, &clientRect, &child.rect))
            continue;
        // Everything of the child but its client area is frame; the client area starts
        // the left and top insets into the window.
        OffsetRect(&inChild, (int16_t)-child.rect.left, (int16_t)-child.rect.top);
        // With a child at {10,10,60,60}, 1-pixel insets and clientRect {0,0,30,30}, the overlap
        // {10,10,30,30} becomes {0,0,20,20} in the child's window and {-1,-1,19,19} in its client
        // area. MarkClient then cuts it to {0,0,19,19}.
        RECT insets = FrameInsets(child);
        if (insets.left || insets.top || insets.right || insets.bottom)
            child.frameNeedsPaint = true;
        OffsetRect(&inChild, (int16_t)-insets.left, (int16_t)-insets.top);
        MarkTree(child, inChild, erase);
    }
}

// The part of a shown window's visible area that a screen rectangle covers; false when
// there is none.
bool CoveredArea(const Window& w, const RECT& screenRect, RECT& cover) {
    if (!IsShownOnScreen(w))
        return false;
    RECT area = VisibleWindowArea(w);
    return IntersectRect(&cover, &area, &screenRect) != 0;
}

// Top-level windows above the one painted would be drawn over; they are painted again.
void InvalidateAbove(HWND topLevel, const RECT& screenRect) {
    // The list runs topmost first, so stopping at the given window visits just those above it. The
    // desktop is not in its own list, so passing its handle visits all top-level windows.
    for (HWND top : Desktop().children) {
        if (top == topLevel)
            return;
        Window& w = WindowOf(top);
        RECT cover;
        if (!CoveredArea(w, screenRect, cover))
            continue;
        w.frameNeedsPaint = true;
        RECT client = ClientScreenRect(w);
        OffsetRect(&cover, (int16_t)-client.left, (int16_t)-client.top);
        MarkTree(w, cover, true);
    }
}

void PaintDesktop() {
    Window& d = Desktop();
    HDC dc = GdiCreateWindowDC(0, 0, &d.rect);
    RECT r = d.update;
    FillWithBrush(dc, r, d.classBackground);
    GdiReleaseWindowDC(dc);
    // The fill is not clipped to what the top-level windows leave uncovered, so every
    // window it drew over paints again.
    if (d.updatePending)
        InvalidateAbove(d.handle, r);
    // No BeginPaint runs for the desktop, so its flags are cleared by hand; otherwise each call of
    // NextWindowToPaint would fill it again.
    d.updatePending = false;
    d.erasePending = false;
    d.frameNeedsPaint = false;
    screenDirty = true;
}

} // namespace

void InvalidateClient(Window& w, const RECT* clientRect, bool erase, bool withChildren) {
    if (!IsShownOnScreen(w))
        return;
    RECT r;
    if (clientRect != nullptr)
        r = *clientRect;
    else
        GetClientRect(w.handle, &r);
    if (withChildren)
        MarkTree(w, r, erase);
    else
        MarkClient(w, r, erase);
    // PaintDesktop marks the windows above the desktop itself, once it has really drawn.
    if (w.handle == Desktop().handle)
        return;
    RECT client = ClientScreenRect(w);
    RECT onScreen = r;
    OffsetRect(&onScreen, client.left, client.top);
    // The frame lies outside the client area, so when it is due too, windows above that overlap
    // only the frame must also paint again.
    if (w.frameNeedsPaint)
        onScreen = VisibleWindowArea(w);
    InvalidateAbove(TopLevelOf(w), onScreen);
}

void InvalidateScreenArea(const RECT& screenRect, HWND skip) {
    if (IsRectEmpty(&screenRect))
        return;
    for (HWND handle : AllWindowsInPaintOrder()) {
        if (skip != 0 && IsAncestorOrSelf(skip, handle))
            continue;
        Window& w = WindowOf(handle);
        RECT cover;
        if (!CoveredArea(w, screenRect, cover))
            continue;
        RECT client = ClientScreenRect(w);
        RECT inClient;
        // Any part of the cover outside the client area touches the frame. With client
        // {11,11,59,59} and cover {10,10,30,30}, the frame is marked and {0,0,19,19} of the client
        // area.
        if (cover.left < client.left || cover.top < client.top || cover.right > client.right ||
            cover.bottom > client.bottom)
            w.frameNeedsPaint = true;
        if (IntersectRect(&inClient, &cover, &client)) {
            OffsetRect(&inClient, (int16_t)-client.left, (int16_t)-client.top);
            // Children need no MarkTree here, because the outer loop visits them as windows of
            // their own.
            MarkClient(w, inClient, true);
        }
    }
}

// More than a query: on the way it paints the desktop and drops requests of hidden windows. The
// desktop comes first in paint order, so windows it draws over are marked in time to be found by
// the same loop.
HWND NextWindowToPaint(HWND root) {
    for (HWND handle : AllWindowsInPaintOrder()) {
        Window& w = WindowOf(handle);
        if (!w.updatePending && !w.frameNeedsPaint)
            continue;
        // A hidden window cannot be painted, so its request is dropped; ShowWindow makes a new one
        // when the window is shown.
        if (!IsShownOnScreen(w)) {
            w.updatePending = false;
            w.frameNeedsPaint = false;
            continue;
        }
        if (handle == Desktop().handle) {
            // The desktop paints itself, without messages.
            PaintDesktop();
            continue;
        }
        if (root == 0 || root == handle)
            return handle;
    }
    return 0;
}

void FillWithBrush(HDC dc, const RECT& rect, HBRUSH brushOrColorIndex) {
    if (brushOrColorIndex == 0)
        return;
    // Small values are a system colour index plus one, so that index 0 differs from "no brush":
    // COLOR_WINDOW + 1 fills with COLOR_WINDOW. Real brush handles must lie above this range.
    if (brushOrColorIndex <= COLOR_BTNHIGHLIGHT + 1) {
        FillWithSysColor(dc, rect, (int16_t)(brushOrColorIndex - 1));
        return;
    }
    FillRect(dc, &rect, brushOrColorIndex);
}

void FillWithSysColor(HDC dc, const RECT& rect, int16_t colorIndex) {
    HBRUSH brush = CreateSolidBrush(GetSysColor(colorIndex));
    FillRect(dc, &rect, brush);
    // The brush is made for this one fill and must be deleted here, or each call would leave one
    // behind.
    DeleteObject(brush);
}

void PaintFrame(Window& w) {
    RECT insets = FrameInsets(w);
    if (insets.left == 0 && insets.top == 0 && insets.right == 0 && insets.bottom == 0)
        return;
    HDC dc = GetWindowDC(w.handle);
    RECT outer = WindowScreenRect(w);
    // The window context has its origin at the window's corner, so the frame is computed from 0,
    // 0.
    OffsetRect(&outer, (int16_t)-outer.left, (int16_t)-outer.top);
    HBRUSH black = CreateSolidBrush(GetSysColor(COLOR_WINDOWFRAME));
    FrameRect(dc, &outer, black);
    int16_t edge = insets.left;
    if (edge > 1) {
        // A modal frame: a band in the caption colour between two black lines.
        HBRUSH band = CreateSolidBrush(GetSysColor(COLOR_ACTIVECAPTION));
        // With an edge of 4, the black line is at 0, the band at 1 and 2, and the inner black line
        // at 3.
        for (int16_t i = 1; i < edge - 1; ++i) {
            RECT r = outer;
            InflateRect(&r, (int16_t)-i, (int16_t)-i);
            FrameRect(dc, &r, band);
        }
        DeleteObject(band);
        RECT inner = outer;
        InflateRect(&inner, (int16_t) - (edge - 1), (int16_t) - (edge - 1));
        FrameRect(dc, &inner, black);
    }
    // WS_CAPTION is made of two style bits, so both must be set; a mere border has one of them.
    if ((w.style & WS_CAPTION) == WS_CAPTION) {
        int16_t top = edge;
        RECT band{edge, top, (int16_t)(outer.right - edge), (int16_t)(insets.top - 1)};
        FillWithSysColor(dc, band, COLOR_ACTIVECAPTION);
        RECT line{edge, (int16_t)(insets.top - 1), (int16_t)(outer.right - edge), insets.top};
        FillRect(dc, &line, black);
        if (!w.text.empty()) {
            int16_t width = (int16_t)LOWORD(GetTextExtent(dc, w.text.c_str(), (int16_t)w.text.size()));
            int16_t x = (int16_t)(band.left + (band.right - band.left - width) / 2);
            // 13 is the height of the font: a band from 1 to 19 leaves 5 spare pixels, and the
            // text starts at 3.
            int16_t y = (int16_t)(band.top + (band.bottom - band.top - 13) / 2);
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, GetSysColor(COLOR_CAPTIONTEXT));
            TextOut(dc, x, y, w.text.c_str(), (int16_t)w.text.size());
        }
    }
    DeleteObject(black);
    ReleaseDC(w.handle, dc);
}

void PresentIfDirty() {
    if (!screenDirty)
        return;
    // Cleared before presenting, so drawing noted from here on asks for another presentation.
    screenDirty = false;
    DisplayPresent();
}

// BeginPaint comes first because it clears the pending flags and has frame and background done
// before `paint` draws over them.
void PaintControl(HWND control, void (*paint)(HWND control, HDC dc)) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(control, &ps);
    paint(control, dc);
    EndPaint(control, &ps);
}

// Draws nothing yet; repeated calls before the next WM_PAINT merge into one painting.
void Redraw(HWND control) {
    InvalidateRect(control, nullptr, TRUE);
}

void StopTracking(bool& tracking) {
    if (!tracking)
        return;
    // Cleared before the release, so any code that the release runs already sees tracking as
    // ended.
    tracking = false;
    ReleaseCapture();
}

} // namespace user

using namespace user;

extern "C" void InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
    Window* w = FindWindow(window);
    if (window == 0) {
        // No window: the whole screen.
        RECT all{0, 0, (int16_t)SCREEN_WIDTH, (int16_t)SCREEN_HEIGHT};
        InvalidateScreenArea(all, 0);
        return;
    }
    if (w == nullptr)
        return;
    InvalidateClient(*w, rect, erase != 0, true);
}

extern "C" void ValidateRect(HWND window, const RECT* rect) {
    Window* w = FindWindow(window);
    if (w == nullptr || !w->updatePending)
        return;
    if (rect == nullptr) {
        w->updatePending = false;
        w->erasePending = false;
        return;
    }
    // With one bounding rectangle, only a rectangle that covers it validates.
    RECT covered;
    // The union equals `rect` only if `rect` contains the whole update. For update {5,5,20,20},
    // {0,0,30,30} validates it, while {0,0,10,30} gives the union {0,0,20,30} and leaves
    // everything pending.
    UnionRect(&covered, &w->update, rect);
    if (covered.left == rect->left && covered.top == rect->top && covered.right == rect->right &&
        covered.bottom == rect->bottom) {
        w->updatePending = false;
        w->erasePending = false;
    }
}

extern "C" BOOL GetUpdateRect(HWND window, RECT* rect, BOOL) {
    Window* w = FindWindow(window);
    if (w == nullptr || !w->updatePending) {
        if (rect != nullptr)
            *rect = RECT{0, 0, 0, 0};
        return FALSE;
    }
    if (rect != nullptr)
        *rect = w->update;
    return TRUE;
}

extern "C" void UpdateWindow(HWND window) {
    Window* w = FindWindow(window);
    if (w == nullptr || !IsShownOnScreen(*w))
        return;
    // Sends WM_PAINT directly, past the queue, so painting is finished and presented before the
    // caller goes on.
    if (w->updatePending || w->frameNeedsPaint)
        SendMessage(window, WM_PAINT, 0, 0);
    PresentIfDirty();
}

extern "C" HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
    Window* w = FindWindow(window);
    if (w == nullptr || paint == nullptr)
        return 0;
    *paint = PAINTSTRUCT{};
    bool framePainted = false;
    if (w->frameNeedsPaint) {
        // Cleared before WM_NCPAINT goes out, so a request made by its handler is kept. The
        // handler may also destroy the window, so it is looked up again afterwards.
        w->frameNeedsPaint = false;
        SendMessage(window, WM_NCPAINT, 1, 0);
        w = FindWindow(window);
        if (w == nullptr)
            return 0;
        framePainted = true;
    }
    RECT update = w->updatePending ? w->update : RECT{0, 0, 0, 0};
    bool erase = w->erasePending;
    // The requests are taken over and cleared before any drawing: whatever is invalidated from
    // here on counts as new work.
    w->updatePending = false;
    w->erasePending = false;
    RECT client = ClientScreenRect(*w);
    // The update moves from client to screen coordinates and is cut to the visible part; rcPaint
    // keeps the uncut client rectangle.
    RECT clip = update;
    OffsetRect(&clip, client.left, client.top);
    RECT visible = VisibleClientArea(*w);
    IntersectRect(&clip, &clip, &visible);
    HDC dc = GdiCreateWindowDC(client.left, client.top, &clip);
    // Only this window's own area clips the drawing: top-level windows above that it
    // reaches, perhaps painted already, paint again.
    InvalidateAbove(TopLevelOf(*w), framePainted ? VisibleWindowArea(*w) : clip);
    paint->hdc = dc;
    paint->rcPaint = update;
    // fErase tells the window that the background still needs erasing.
    paint->fErase = FALSE;
    if (erase && !IsRectEmpty(&update))
        paint->fErase = SendMessage(window, WM_ERASEBKGND, dc, 0) == 0 ? TRUE : FALSE;
    return dc;
}

// Each successful BeginPaint needs this call, which gives its context back and makes the drawing
// due for presentation.
extern "C" void EndPaint(HWND, const PAINTSTRUCT* paint) {
    if (paint != nullptr && paint->hdc != 0)
        GdiReleaseWindowDC(paint->hdc);
    screenDirty = true;
}

extern "C" HDC GetDC(HWND window) {
    if (window == 0) {
        RECT all{0, 0, (int16_t)SCREEN_WIDTH, (int16_t)SCREEN_HEIGHT};
        return GdiCreateWindowDC(0, 0, &all);
    }
    Window* w = FindWindow(window);
    if (w == nullptr)
        return 0;
    // Unlike BeginPaint, this clips to the whole visible client area and leaves pending requests
    // alone.
    RECT client = ClientScreenRect(*w);
    RECT visible = VisibleClientArea(*w);
    return GdiCreateWindowDC(client.left, client.top, &visible);
}

extern "C" HDC GetWindowDC(HWND window) {
    Window* w = FindWindow(window);
    if (w == nullptr)
        return GetDC(0);
    RECT outer = WindowScreenRect(*w);
    RECT visible = VisibleWindowArea(*w);
    return GdiCreateWindowDC(outer.left, outer.top, &visible);
}

extern "C" int16_t ReleaseDC(HWND, HDC dc) {
    if (dc == 0)
        return 0;
    GdiReleaseWindowDC(dc);
    // Drawing outside WM_PAINT reaches the display through this flag, at the next PresentIfDirty.
    screenDirty = true;
    return 1;
}
