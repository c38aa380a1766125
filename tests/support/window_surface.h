// Reading back what an SDL2 window shows, for the window tests.
#pragma once
#include <SDL2/SDL.h>
#include <cstdint>
#include <cstring>
#include <vector>

// The colour (0xRRGGBB) of pixel (x, y) of a locked surface, whatever its pixel format.
inline uint32_t SurfacePixel(const SDL_Surface* surface, int x, int y) {
    const auto* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
    uint32_t value = 0;
    std::memcpy(&value, row + x * surface->format->BytesPerPixel, surface->format->BytesPerPixel);
    uint8_t r, g, b;
    SDL_GetRGB(value, surface->format, &r, &g, &b);
    return uint32_t(r) << 16 | uint32_t(g) << 8 | b;
}

// Every pixel the window of `window` shows (0xRRGGBB, row after row); empty when there
// is no window or surface.
inline std::vector<uint32_t> WindowSurfacePixels(SDL_Window* window) {
    std::vector<uint32_t> pixels;
    SDL_Surface* surface = window != nullptr ? SDL_GetWindowSurface(window) : nullptr;
    if (surface == nullptr)
        return pixels;
    SDL_LockSurface(surface);
    for (int y = 0; y < surface->h; ++y)
        for (int x = 0; x < surface->w; ++x)
            pixels.push_back(SurfacePixel(surface, x, y));
    SDL_UnlockSurface(surface);
    return pixels;
}
