// Where an image's rows can go while the image is still being made: each row handed over
// is written as it stands then, and handed over again if it changes.
#pragma once
#include "lumograph/image/image.h"
#include <cstdint>

class RowSink {
  public:
    virtual ~RowSink() = default;
    // Takes rows top..bottom-1 of `image` as they are now. May be called from several
    // threads at once, for rows that do not overlap.
    virtual void WriteRows(const Image& image, int32_t top, int32_t bottom) = 0;
};
