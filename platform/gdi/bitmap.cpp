/*
 * Makes zero-filled pixel buffers for bitmaps, answering null instead of throwing when one is too
 * large or memory runs out.
 */
#include "platform/gdi/bitmap.h"
#include "platform/gdi/gdi_assert.h"
#include <new>

std::unique_ptr<Bitmap> Bitmap::Create(int32_t width, int32_t height, bool monochrome) {
    GDI_ASSERT(width > 0 && height > 0);
    // Widened before multiplying: 65536 x 65536 would overflow 32 bits and could slip under the
    // limit below.
    size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (count > BITMAP_MAX_PIXELS)
        return nullptr;
    std::unique_ptr<uint32_t[]> pixels(new (std::nothrow) uint32_t[count]());
    if (!pixels)
        return nullptr;
    return std::unique_ptr<Bitmap>(new (std::nothrow) Bitmap(width, height, monochrome, std::move(pixels)));
}

Bitmap::Bitmap(int32_t width, int32_t height, bool monochrome, std::unique_ptr<uint32_t[]> pixels)
    : GdiObject(GdiKind::Bitmap), bitmapWidth(width), bitmapHeight(height), monochrome(monochrome),
      storage(std::move(pixels)) {}
