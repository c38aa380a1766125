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
    if (width <= 0 || height <= 0)
        return TRUE;
    // Both rectangles in device pixels; a pixel is copied only when it is inside the
    // source's clip and its place inside the target's.
    int32_t tx = x + target->OriginX(), ty = y + target->OriginY();
    int32_t sx = sourceX + from->OriginX(), sy = sourceY + from->OriginY();
    DeviceRect area = DeviceRect{tx, ty, tx + width, ty + height}.Intersect(target->Clip());
    area = area.Intersect(from->Clip().Offset(tx - sx, ty - sy));
    if (area.IsEmpty())
        return TRUE;
    Surface targetPixels = target->Target();
    Surface sourcePixels = from->Target();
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
    if (rowBytes < 3 * width)
        return FALSE;
    int32_t tx = x + context->OriginX(), ty = y + context->OriginY();
    DeviceRect area = DeviceRect{tx, ty, tx + width, ty + height}.Intersect(context->Clip());
    if (area.IsEmpty())
        return TRUE;
    const BYTE* first = rgb + static_cast<intptr_t>(area.top - ty) * rowBytes + 3 * (area.left - tx);
    RasterRgb(context->Target(), area.left, area.top, first, rowBytes, area.right - area.left,
              area.bottom - area.top);
    return TRUE;
}

} // extern "C"
