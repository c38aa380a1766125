// The 8-bit bilinear blend of 2 x 2 neighbours, shared by every scalar loop.
#pragma once
#include <cstddef>
#include <cstdint>

// `weights`: horizontal weight | vertical weight << 16, each of 256. Equal neighbours
// give the value back exactly.
inline uint8_t BlendBilinear(const uint8_t* p, ptrdiff_t right, ptrdiff_t down, uint32_t weights) {
    int32_t fx = static_cast<int32_t>(weights & 0xFFFF);
    int32_t fy = static_cast<int32_t>(weights >> 16);
    int32_t a = p[0], b = p[right], c = p[down], d = p[down + right];
    int32_t upper = (a << 8) + (b - a) * fx;
    int32_t lower = (c << 8) + (d - c) * fx;
    return static_cast<uint8_t>(((upper << 8) + (lower - upper) * fy + 32768) >> 16);
}
