// A bitmap: colour (0x00RRGGBB) or monochrome, zero-filled (black) when created.
#pragma once
#include "platform/gdi/gdi_object.h"
#include "platform/gdi/surface.h"
#include <memory>

// The most pixels one bitmap may hold (64 MB of them), far above any screen-sized
// bitmap, so that a wild size fails cleanly instead of exhausting memory.
#define BITMAP_MAX_PIXELS (4096 * 4096)

class Bitmap : public GdiObject {
  public:
    // Null when the size exceeds BITMAP_MAX_PIXELS or the pixels cannot be allocated.
    static std::unique_ptr<Bitmap> Create(int32_t width, int32_t height, bool monochrome);

    int32_t width() const { return bitmapWidth; }
    int32_t height() const { return bitmapHeight; }
    bool isMonochrome() const { return monochrome; }
    Surface pixels() const { return {storage.get(), bitmapWidth, bitmapHeight, bitmapWidth, monochrome}; }

  private:
    Bitmap(int32_t width, int32_t height, bool monochrome, std::unique_ptr<uint32_t[]> pixels);

    int32_t bitmapWidth;
    int32_t bitmapHeight;
    bool monochrome;
    std::unique_ptr<uint32_t[]> storage;
};
