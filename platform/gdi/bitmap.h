// A bitmap: colour (0x00RRGGBB) or monochrome, zero-filled (black) when created.
#pragma once
#include "platform/gdi/gdi_object.h"
#include "platform/gdi/surface.h"
#include <memory>

class Bitmap : public GdiObject {
  public:
    // Null when the pixels cannot be allocated.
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
