#include "lumograph/image/orientation.h"
#include <cstring>

namespace {
// How the stored pixel shown at (x, y) is found: swap the axes first (5 to 8, a quarter
// turn or a transposition), then mirror along either axis of the stored image.
struct OrientationSteps {
    bool swapAxes, mirrorColumns, mirrorRows;
};

constexpr OrientationSteps STEPS[9] = {
    {false, false, false}, // (no orientation 0)
    {false, false, false}, // 1: as stored
    {false, true, false},  // 2: mirrored left to right
    {false, true, true},   // 3: a half turn
    {false, false, true},  // 4: mirrored top to bottom
    {true, false, false},  // 5: transposed
    {true, false, true},   // 6: a quarter turn clockwise to show it
    {true, true, true},    // 7: transverse
    {true, true, false},   // 8: a quarter turn anticlockwise to show it
};
} // namespace

Outcome<Image> OrientUpright(const Image& stored, int orientation, const PixelStorageFactory& factory) {
    OrientationSteps steps = orientation >= 1 && orientation <= 8 ? STEPS[orientation] : STEPS[1];
    const int32_t w = stored.width(), h = stored.height();
    Outcome<Image> made = Image::Allocate(steps.swapAxes ? h : w, steps.swapAxes ? w : h, stored.colorModel(),
                                          factory, stored.bytesPerSample());
    if (!made.ok())
        return made;
    Image& upright = made.value();
    const size_t bytes = stored.pixelBytes();
    for (int32_t y = 0; y < upright.height(); ++y) {
        uint8_t* out = upright.Row(y);
        for (int32_t x = 0; x < upright.width(); ++x, out += bytes) {
            int32_t column = steps.swapAxes ? y : x, row = steps.swapAxes ? x : y;
            if (steps.mirrorColumns)
                column = w - 1 - column;
            if (steps.mirrorRows)
                row = h - 1 - row;
            std::memcpy(out, stored.Row(row) + static_cast<size_t>(column) * bytes, bytes);
        }
    }
    return made;
}
