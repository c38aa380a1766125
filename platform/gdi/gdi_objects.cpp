// Creating, selecting and deleting device contexts and drawing objects.
#include "platform/display.h"
#include "platform/gdi.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/gdi_object_table.h"
#include <new>

namespace {

GdiObjectTable& Table() {
    return GdiObjectTable::Instance();
}

// Returns 0 both when memory runs out and when the table is full, so callers see one kind of
// failure.
HGDIOBJ AddTool(GdiKind kind, COLORREF color, bool hollow) {
    std::unique_ptr<GdiObject> object(new (std::nothrow) GdiObject(kind, color, hollow));
    return object ? Table().Add(std::move(object)) : 0;
}

} // namespace

extern "C" {

HDC CreateCompatibleDC(HDC dc) {
    // The given DC is only checked, and the new one takes nothing from it. 0 is accepted, but any
    // other value must be the handle of a live DC.
    if (dc != 0 && !DeviceContext::Find(dc))
        return 0;
    std::unique_ptr<DeviceContext> memory = DeviceContext::CreateMemory(Table().stockBitmap());
    return memory ? Table().Add(std::move(memory)) : 0;
}

HBITMAP CreateCompatibleBitmap(HDC dc, int16_t width, int16_t height) {
    DeviceContext* context = dc != 0 ? DeviceContext::Find(dc) : nullptr;
    if ((dc != 0 && !context) || width < 0 || height < 0)
        return 0;
    // The bitmap takes the format of what the DC draws on: a memory DC that still holds
    // its first 1x1 bitmap yields monochrome bitmaps, the screen colour ones.
    bool monochrome = context && context->isMonochrome();
    // A size with a zero in it, such as 0 x 50, gives a 1x1 monochrome bitmap whatever the DC's
    // format.
    if (width == 0 || height == 0) {
        width = height = 1;
        monochrome = true;
    }
    std::unique_ptr<Bitmap> bitmap = Bitmap::Create(width, height, monochrome);
    return bitmap ? Table().Add(std::move(bitmap)) : 0;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    DeviceContext* context = DeviceContext::Find(dc);
    if (!context)
        return 0;
    // The object's handle is not checked here: Select receives null for a dead one, and its answer
    // goes straight back to the caller.
    return context->Select(object, Table().Find(object));
}

BOOL DeleteObject(HGDIOBJ object) {
    GdiObject* found = Table().Find(object);
    if (!found || found->isDC())
        return FALSE;
    // Stock comes before the selection test, so deleting a stock object reports success even while
    // a DC has it selected.
    if (found->isStock())
        return TRUE; // stock objects live for ever; deleting one is harmless
    // The caller has to select something else into the DC first; until then the object and its
    // handle stay valid.
    if (found->selections() > 0)
        return FALSE;
    Table().Remove(object);
    return TRUE;
}

BOOL DeleteDC(HDC dc) {
    // Window DCs go back through GdiReleaseWindowDC (USER's ReleaseDC and EndPaint).
    if (!Table().Find(dc, GdiKind::MemoryDC))
        return FALSE;
    Table().Remove(dc);
    return TRUE;
}

HGDIOBJ GetStockObject(int16_t which) {
    return Table().Stock(which);
}

HBRUSH CreateSolidBrush(COLORREF color) {
    // The mask drops the top byte, so the stored value holds just the three colour bytes.
    return AddTool(GdiKind::Brush, color & 0x00FFFFFF, false);
}

HPEN CreatePen(int16_t style, int16_t width, COLORREF color) {
    (void)width; // every pen draws one pixel wide
    // Styles between PS_SOLID and PS_NULL are accepted but draw as solid lines, since the object
    // keeps only a colour and the hollow flag.
    if (style < PS_SOLID || style > PS_NULL)
        return 0;
    return AddTool(GdiKind::Pen, color & 0x00FFFFFF, style == PS_NULL);
}

// The clip is in screen coordinates and is not shifted by the origin; null stands for the whole
// screen.
HDC GdiCreateWindowDC(int16_t originX, int16_t originY, const RECT* clipOnScreen) {
    DeviceRect clip{0, 0, SCREEN_WIDTH, SCREEN_HEIGHT};
    if (clipOnScreen)
        clip = {clipOnScreen->left, clipOnScreen->top, clipOnScreen->right, clipOnScreen->bottom};
    std::unique_ptr<DeviceContext> window = DeviceContext::CreateScreen(originX, originY, clip);
    return window ? Table().Add(std::move(window)) : 0;
}

// A handle that is not a live window DC is ignored, so a second release does nothing while the
// slot is empty.
void GdiReleaseWindowDC(HDC dc) {
    if (!Table().Find(dc, GdiKind::WindowDC))
        return;
    Table().Remove(dc);
}

BOOL GdiGetBitmapPixels(HBITMAP bitmap, uint32_t* pixels, int32_t maxPixels, int16_t* width,
                        int16_t* height) {
    // The cast relies on the kind test in Find, which gives null for any other object.
    auto* found = static_cast<Bitmap*>(Table().Find(bitmap, GdiKind::Bitmap));
    if (!found)
        return FALSE;
    if (width)
        *width = static_cast<int16_t>(found->width());
    if (height)
        *height = static_cast<int16_t>(found->height());
    Surface surface = found->pixels();
    // A caller can pass null here to learn the size, then call again with a buffer. The size is
    // also stored when the buffer turns out too small.
    if (!pixels)
        return TRUE;
    if (maxPixels < surface.width * surface.height)
        return FALSE;
    // Rows are packed without gaps, top row first: in a bitmap 10 pixels wide, the pixel at (2, 1)
    // goes to index 12.
    for (int32_t y = 0; y < surface.height; ++y)
        for (int32_t x = 0; x < surface.width; ++x)
            pixels[y * surface.width + x] = surface.Row(y)[x];
    return TRUE;
}

int32_t GdiLiveObjectCount(void) {
    return Table().liveCount();
}

} // extern "C"
