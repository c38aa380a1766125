#include "lumograph/image/orientation.h"
#include <cstring>

Outcome<Image> OrientUpright(const Image& stored, int orientation, const PixelStorageFactory& factory) {
    bool swapped = orientation >= 5 && orientation <= 8;
    const int32_t w = stored.width(), h = stored.height();
    Outcome<Image> made = Image::Allocate(swapped ? h : w, swapped ? w : h, stored.colorModel(), factory,
                                          stored.bytesPerSample());
    if (!made.ok())
        return made;
    Image& upright = made.value();
    const size_t bytes = stored.pixelBytes();
    for (int32_t y = 0; y < upright.height(); ++y) {
        uint8_t* out = upright.Row(y);
        for (int32_t x = 0; x < upright.width(); ++x, out += bytes) {
            // The stored pixel shown at (x, y).
            int32_t sx = x, sy = y;
            switch (orientation) {
            case 2:
                sx = w - 1 - x;
                break;
            case 3:
                sx = w - 1 - x;
                sy = h - 1 - y;
                break;
            case 4:
                sy = h - 1 - y;
                break;
            case 5:
                sx = y;
                sy = x;
                break;
            case 6:
                sx = y;
                sy = h - 1 - x;
                break;
            case 7:
                sx = w - 1 - y;
                sy = h - 1 - x;
                break;
            case 8:
                sx = w - 1 - y;
                sy = x;
                break;
            default:
                break;
            }
            std::memcpy(out, stored.Row(sy) + static_cast<size_t>(sx) * bytes, bytes);
        }
    }
    return made;
}
