// The part of a host image the plug-in must reach, in far memory. An image that already
// lies there is handed over in place; otherwise only the asked rectangle is copied into
// a far block, so the rest of a large image stays in the host's own memory and the
// plug-in's address space holds just what it works on.
#pragma once
#include "lumograph/image/image.h"
#include "lumograph/parallel/work_pool.h"
#include "lumograph/session/far_block.h"
#include <memory>

class FarImageArea {
  public:
    // Makes the rectangle (top, left, bottom exclusive, right exclusive; inside the
    // image) reachable, keeping the present copy when it already holds it. False when
    // the copy cannot be allocated. A copy is made in bands of rows on `pool` if given.
    bool Cover(const Image& image, int32_t top, int32_t left, int32_t bottom, int32_t right,
               WorkPool* pool = nullptr);
    // Whether Cover would keep the present copy (or the image in place) for this rectangle.
    bool Covers(const Image& image, int32_t top, int32_t left, int32_t bottom, int32_t right) const {
        return source == &image && Holds(top, left, bottom, right);
    }
    // The far address of pixel (top, left) of the image, which must be covered.
    FARPTR AddressOf(int32_t top, int32_t left) const;
    int32_t rowStride() const { return stride; }
    // Where a native address inside what is covered lies in the image: its row and its
    // byte within that row. False when it lies outside.
    bool Locate(const uint8_t* native, int32_t& row, size_t& byteInRow) const;

  private:
    bool Holds(int32_t top, int32_t left, int32_t bottom, int32_t right) const;

    const Image* source = nullptr;
    std::unique_ptr<FarBlock> copy; // null while the image is handed over in place
    int32_t areaTop = 0, areaLeft = 0, areaBottom = 0, areaRight = 0;
    int32_t stride = 0;
};
