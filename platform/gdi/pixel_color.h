// Colour conversions between COLORREF (0x00BBGGRR) and surface pixels (0x00RRGGBB).
#pragma once
#include "platform/gdi.h"

#define PIXEL_BLACK 0x000000u
#define PIXEL_WHITE 0xFFFFFFu

inline uint32_t PixelFromRgb(BYTE r, BYTE g, BYTE b) {
    return (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | b;
}

inline uint32_t PixelFromColor(COLORREF color) {
    return PixelFromRgb(GetRValue(color), GetGValue(color), GetBValue(color));
}

inline COLORREF ColorFromPixel(uint32_t pixel) {
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

// A colour on a monochrome surface: white when its brightness (weights 30:59:11) is at
// least half, black otherwise.
inline uint32_t MonochromeFromRgb(BYTE r, BYTE g, BYTE b) {
    return 30 * r + 59 * g + 11 * b >= 100 * 128 ? PIXEL_WHITE : PIXEL_BLACK;
}

// The pixel that stands for `color` on a surface of the given kind.
inline uint32_t PixelFor(COLORREF color, bool monochrome) {
    if (monochrome)
        return MonochromeFromRgb(GetRValue(color), GetGValue(color), GetBValue(color));
    return PixelFromColor(color);
}
