// The host's interpolation codes. The host answers service 2 with the code + 1 and the
// plug-in hands the code back in every resampling request.
#pragma once
#include <cstdint>

enum : int16_t {
    INTERP_NEAREST = 0,  // the pixel nearest the position, halves rounded up
    INTERP_BILINEAR = 1, // the default
    INTERP_BICUBIC = 2,  // Catmull-Rom over 4 x 4 pixels
};

inline bool IsInterpolationCode(int16_t code) {
    return code >= INTERP_NEAREST && code <= INTERP_BICUBIC;
}
