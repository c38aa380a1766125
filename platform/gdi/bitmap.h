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

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    bool IsMonochrome() const { return monochrome_; }
    Surface Pixels() const { return {pixels_.get(), width_, height_, width_, monochrome_}; }

  private:
    Bitmap(int32_t width, int32_t height, bool monochrome, std::unique_ptr<uint32_t[]> pixels);

    int32_t width_;
    int32_t height_;
    bool monochrome_;
    std::unique_ptr<uint32_t[]> pixels_;
};
