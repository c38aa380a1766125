// One pixel of a host colour model as the screen shows it: gray, gray + alpha and RGBA
// over white, CMYK by its inks.
#pragma once
#include <cstdint>

// `channels` bytes of the pixel, `planeBytes` apart; rgb receives three bytes.
void PixelToRgb(const uint8_t* pixel, int32_t channels, int32_t planeBytes, int32_t colorModel, uint8_t* rgb);
