// Rectangles, lines and single pixels. Each call translates its logical coordinates by
// the DC's origin and clips them to the DC once, here; the raster routines trust that.
#include "platform/gdi.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/gdi_object_table.h"
#include "platform/gdi/line_raster.h"
#include "platform/gdi/pixel_color.h"
#include "platform/gdi/raster.h"

namespace {

// The origin is added to both corners alike, so the size stays as it was and only the place
// changes.
DeviceRect ToDevice(const DeviceContext& dc, const RECT& rect) {
    return DeviceRect{rect.left, rect.top, rect.right, rect.bottom}.Offset(dc.originX(), dc.originY());
}

// RasterFill asserts a non-empty area inside the surface, so an area wholly outside the clip has
// to stop here.
void FillClipped(const DeviceContext& dc, const DeviceRect& area, uint32_t pixel) {
    DeviceRect visible = area.Intersect(dc.clip());
    if (!visible.isEmpty())
        RasterFill(dc.target(), visible, pixel);
}

// The DC when (x, y) lies inside its clip, with the point in device pixels; else null.
DeviceContext* PixelInClip(HDC dc, int16_t x, int16_t y, int32_t* dx, int32_t* dy) {
    DeviceContext* context = DeviceContext::Find(dc);
    if (!context)
        return nullptr;
    *dx = x + context->originX();
    *dy = y + context->originY();
    // The point is stored even when it lies outside the clip, and not at all for a bad DC, so
    // callers use it only after testing the result for null.
    return context->clip().Contains(*dx, *dy) ? context : nullptr;
}

} // namespace

extern "C" {

int16_t FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    DeviceContext* context = DeviceContext::Find(dc);
    GdiObject* tool = GdiObjectTable::Instance().Find(brush, GdiKind::Brush);
    if (!context || !rect || !tool)
        return 0;
    // A hollow brush paints nothing but still counts as success; 0 is kept for a bad DC, a null
    // rectangle or a handle that is not a brush.
    if (!tool->isHollow())
        FillClipped(*context, ToDevice(*context, *rect), PixelFor(tool->color(), context->isMonochrome()));
    return 1;
}

int16_t FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
    DeviceContext* context = DeviceContext::Find(dc);
    GdiObject* tool = GdiObjectTable::Instance().Find(brush, GdiKind::Brush);
    if (!context || !rect || !tool)
        return 0;
    DeviceRect r = ToDevice(*context, *rect);
    // The strips below are one pixel thick whatever the size, so a rectangle of width 0 would
    // still get a left column without this test.
    if (tool->isHollow() || r.isEmpty())
        return 1;
    // The border lies inside the rectangle: its first and last rows and columns.
    uint32_t pixel = PixelFor(tool->color(), context->isMonochrome());
    FillClipped(*context, {r.left, r.top, r.right, r.top + 1}, pixel);
    FillClipped(*context, {r.left, r.bottom - 1, r.right, r.bottom}, pixel);
    // The side strips leave out the first and last rows, which are already filled. For {0, 0, 10,
    // 5} they cover rows 1 to 3 of columns 0 and 9; for a height of 1 they would run from row 1 to
    // row 0 and hold nothing.
    FillClipped(*context, {r.left, r.top + 1, r.left + 1, r.bottom - 1}, pixel);
    FillClipped(*context, {r.right - 1, r.top + 1, r.right, r.bottom - 1}, pixel);
    return 1;
}

void SetRect(RECT* rect, int16_t left, int16_t top, int16_t right, int16_t bottom) {
    if (rect)
        *rect = RECT{left, top, right, bottom};
}

BOOL MoveToEx(HDC dc, int16_t x, int16_t y, POINT* previous) {
    DeviceContext* context = DeviceContext::Find(dc);
    if (!context)
        return FALSE;
    if (previous)
        *previous = context->position;
    // The position stays in logical coordinates; LineTo adds the origin when it draws.
    context->position = POINT{x, y};
    return TRUE;
}

BOOL LineTo(HDC dc, int16_t x, int16_t y) {
    DeviceContext* context = DeviceContext::Find(dc);
    if (!context)
        return FALSE;
    POINT from = context->position;
    // The position moves before the pen is looked at, so a hollow pen moves it too. The old one
    // has to be read first, as the start of the line.
    context->position = POINT{x, y};
    const GdiObject& pen = context->pen();
    if (pen.isHollow())
        return TRUE;
    int32_t ox = context->originX(), oy = context->originY();
    LineRaster line(from.x + ox, from.y + oy, x + ox, y + oy);
    int32_t first, end;
    // Clipping picks a range of steps instead of moving the end points, so the visible pixels are
    // those of the whole line. From (0, 0) to (10, 0) with a clip of columns 3 to 5, first is 3
    // and end is 6. A line without visible pixels gives an empty range, which Draw does not
    // accept.
    line.ClipSteps(context->clip(), &first, &end);
    if (first < end)
        line.Draw(context->target(), first, end, PixelFor(pen.color(), context->isMonochrome()));
    return TRUE;
}

COLORREF SetPixel(HDC dc, int16_t x, int16_t y, COLORREF color) {
    int32_t dx, dy;
    DeviceContext* context = PixelInClip(dc, x, y, &dx, &dy);
    if (!context)
        return CLR_INVALID;
    uint32_t pixel = PixelFor(color, context->isMonochrome());
    RasterFill(context->target(), {dx, dy, dx + 1, dy + 1}, pixel);
    // The answer is the colour really stored. On a monochrome DC, RGB(200, 0, 0) weighs 6000
    // against the limit of 12800, so it is stored as black and 0 comes back.
    return ColorFromPixel(pixel);
}

COLORREF GetPixel(HDC dc, int16_t x, int16_t y) {
    int32_t dx, dy;
    DeviceContext* context = PixelInClip(dc, x, y, &dx, &dy);
    if (!context)
        return CLR_INVALID;
    return ColorFromPixel(context->target().Row(dy)[dx]);
}

} // extern "C"
