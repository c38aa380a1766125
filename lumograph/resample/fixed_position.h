// Reading the plug-in's Fixed positions and clamping them to the source bounds.
#pragma once
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "positions are read as native little-endian");

inline int32_t ReadFixed(const uint8_t* bytes) {
    int32_t value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

// A Fixed position clamped to first..last (whole pixels), widened so nothing overflows.
inline int64_t ClampPosition(int32_t position, int32_t first, int32_t last) {
    return std::clamp<int64_t>(position, int64_t{first} * 65536, int64_t{last} * 65536);
}

// Integer and fractional part (of 256) of a clamped position on an axis of first..last;
// the last pixel is reached as full weight on the one before it, so that the neighbour
// read is always inside the bounds. A one-pixel axis keeps weight 0.
inline void SplitPosition(int64_t position, int32_t last, bool hasNeighbour, int32_t& whole,
                          uint32_t& weight) {
    whole = static_cast<int32_t>(position >> 16);
    weight = static_cast<uint32_t>((position >> 8) & 255);
    if (hasNeighbour && whole == last) {
        whole = last - 1;
        weight = 256;
    }
}
