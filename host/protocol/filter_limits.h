// The filter's parameters and limits, shared by plug-in and host and declared once: the
// settings block, the dialog, the run's steps, the engine, the host and the command's
// help and messages all take them from here.
#pragma once
#include <cstdint>

// The amount: a percentage of the full effect, below 0 pinching, above 0 bulging.
enum : int16_t {
    AMOUNT_MIN = -100,
    AMOUNT_MAX = 100,
    AMOUNT_DEFAULT = 100,
};

// The largest side of the filtered area: the profile table's radius, derived from the
// side, must still fit its signed 16-bit field.
inline constexpr int32_t FILTER_MAX_SIDE = 11585;

// The largest tile a continue step fills; the coordinate buffer is sized for it.
inline constexpr int32_t TILE_MAX_WIDTH = 128;
inline constexpr int32_t TILE_MAX_HEIGHT = 64;
