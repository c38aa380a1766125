/*
 * Turns one pixel into three RGB bytes, choosing the conversion by channel count and, for four
 * channels, by whether the model is CMYK.
 */
#include "lumograph/session/rgb_pixel.h"
#include "lumograph/image/color_model.h"

namespace {
uint8_t OverWhite(uint8_t value, uint8_t alpha) {
    // Adding 127 rounds to the nearest value: 0 at alpha 128 gives (0 + 32385 + 127) / 255 = 127.
    return static_cast<uint8_t>((value * alpha + 255 * (255 - alpha) + 127) / 255);
}
} // namespace

void PixelToRgb(const uint8_t* pixel, int32_t channels, int32_t planeBytes, int32_t colorModel,
                uint8_t* rgb) {
    auto at = [&](int k) { return pixel[k * planeBytes]; };
    if (channels == 1 || channels == 2) {
        uint8_t gray = channels == 2 ? OverWhite(at(0), at(1)) : at(0);
        rgb[0] = rgb[1] = rgb[2] = gray;
    } else if (channels == 4 && colorModel == COLOR_CMYK) {
        int32_t white = 255 - at(3);
        // Ink and black multiply: ink 55 with black 155 gives 200 * 100 / 255 = 78, rounded down.
        for (int k = 0; k < 3; ++k)
            rgb[k] = static_cast<uint8_t>((255 - at(k)) * white / 255);
    } else if (channels == 4) {
        for (int k = 0; k < 3; ++k)
            rgb[k] = OverWhite(at(k), at(3));
    } else {
        for (int k = 0; k < 3; ++k)
            rgb[k] = at(k);
    }
}
