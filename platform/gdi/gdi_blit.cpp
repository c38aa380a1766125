// Bit-block transfer between any two DCs, and the host's pixel buffers drawn into a DC.
#include "platform/gdi.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/pixel_color.h"
#include "platform/gdi/raster.h"

extern "C" {

BOOL BitBlt(HDC dest, int16_t x, int16_t y, int16_t width, int16_t height, HDC source, int16_t sourceX,
            int16_t sourceY, DWORD rop) {
    DeviceContext* target = DeviceContext::Find(dest);
    DeviceContext* from = DeviceContext::Find(source);
    if (!target || !from || rop != SRCCOPY)
        return FALSE;
    // A size of zero or less copies nothing yet succeeds, as does a copy clipped away entirely; a
    // negative width does not mirror.
    if (width <= 0 || height <= 0)
        return TRUE;
    // Both rectangles in device pixels; a pixel is copied only when it is inside the
    // source's clip and its place inside the target's.
    int32_t tx = x + target->originX(), ty = y + target->originY();
    int32_t sx = sourceX + from->originX(), sy = sourceY + from->originY();
    DeviceRect area = DeviceRect{tx, ty, tx + width, ty + height}.Intersect(target->clip());
    // Shifts the source's clip into target coordinates. With tx 10, sx -3 and width 8 the shift is
    // 13, so a source clip starting at 0 cuts the area from 10..18 to 13..18, and the copy reads
    // from source column 13 - 13 = 0.
    area = area.Intersect(from->clip().Offset(tx - sx, ty - sy));
    if (area.isEmpty())
        return TRUE;
    Surface targetPixels = target->target();
    Surface sourcePixels = from->target();
    CopyColors colors{PixelFromColor(from->backgroundColor), PixelFor(target->textColor, false),
                      PixelFor(target->backgroundColor, false)};
    RasterCopy(targetPixels, area.left, area.top, sourcePixels, area.left - (tx - sx), area.top - (ty - sy),
               area.right - area.left, area.bottom - area.top, colors);
    return TRUE;
}

BOOL GdiDrawRgbPixels(HDC dc, int16_t x, int16_t y, int16_t width, int16_t height, const BYTE* rgb,
                      int32_t rowBytes) {
    DeviceContext* context = DeviceContext::Find(dc);
    if (!context || !rgb || width < 0 || height < 0)
        return FALSE;
    if (width == 0 || height == 0)
        return TRUE;
    // A shorter row, or a negative rowBytes, is refused; a longer one is padded: width 5 needs 15
    // bytes, and 16 leaves one unused.
    if (rowBytes < 3 * width)
        return FALSE;
    int32_t tx = x + context->originX(), ty = y + context->originY();
    DeviceRect area = DeviceRect{tx, ty, tx + width, ty + height}.Intersect(context->clip());
    if (area.isEmpty())
        return TRUE;
    // Skips what the clip cut off: two rows of 16 bytes and one column give 2 * 16 + 3 = 35 bytes.
    // The row offset is widened to pointer size before multiplying.
    const BYTE* first = rgb + static_cast<intptr_t>(area.top - ty) * rowBytes + 3 * (area.left - tx);
    RasterRgb(context->target(), area.left, area.top, first, rowBytes, area.right - area.left,
              area.bottom - area.top);
    return TRUE;
}

} // extern "C"
