// Reading back what an SDL2 window shows, for the window tests.
#pragma once
#include <SDL2/SDL.h>
#include <cstdint>
#include <cstring>

// The colour (0xRRGGBB) of pixel (x, y) of a locked surface, whatever its pixel format.
inline uint32_t SurfacePixel(const SDL_Surface* surface, int x, int y) {
    const auto* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
    uint32_t value = 0;
    std::memcpy(&value, row + x * surface->format->BytesPerPixel, surface->format->BytesPerPixel);
    uint8_t r, g, b;
    SDL_GetRGB(value, surface->format, &r, &g, &b);
    return uint32_t(r) << 16 | uint32_t(g) << 8 | b;
}
