// FRACSIN and FRACCOS: Fixed radians -> Frac. Octant reduction by the rounded pi/4 of
// 51472 Fixed units, then a polynomial in the half angle; within -2pi..2pi the result is
// within 1.8e-5 of the true value, and the phase drifts by ~2.2e-6 per octant beyond.
#include "fixmath/fixmath_internal.h"

// sin(2t)/t and cos(2t) as polynomials in t^2 for 0 <= t <= pi/8, Frac coefficients,
// highest power first.
static constexpr Frac SineTable[5] = {0x00171DBD, static_cast<Frac>(0xFE5FE81Cu), 0x11110135,
                                      static_cast<Frac>(0xAAAADA3Eu), 0x7FFFE836};
static constexpr Frac CosineTable[6] = {static_cast<Frac>(0xFFFB6075u), 0x006805E6,
                                        static_cast<Frac>(0xFA4FAB52u), 0x2AAA8AF3,
                                        static_cast<Frac>(0x80002F94u), 0x40000000};

// octantOffset: 0 or 4 for the sine (by the sign of x), 2 for the cosine.
static Frac SineOfOctant(Fixed x, uint32_t octantOffset) {
    uint32_t magnitude = Magnitude(x);
    uint32_t octant = ((magnitude / QUARTER_PI_FIXED) + octantOffset) % 8; // quotient <= 41721
    uint32_t rest = magnitude % QUARTER_PI_FIXED;
    if (octant & 1)
        rest = QUARTER_PI_FIXED - rest; // 1..51472
    // Half the reduced angle as a Frac: r / 2^16 radians / 2 = r * 2^13 / 2^30, below 0.3927.
    Frac t = static_cast<Frac>(rest << 13);
    Frac u = MulScaled(t, t, 30);
    Frac p;
    if (octant == 0 || octant == 3 || octant == 4 || octant == 7)
        p = MulScaled(HornerFrac(SineTable, u), t, 30);
    else
        p = HornerFrac(CosineTable, u);
    return octant >= 4 ? static_cast<Frac>(0u - static_cast<uint32_t>(p)) : p;
}

// Fixed radians -> Frac sine; octant offset 0, or 4 for a negative argument.
Frac FRACSIN(Fixed x) {
    return SineOfOctant(x, x < 0 ? 4 : 0);
}

// Fixed radians -> Frac cosine: the sine a quarter turn on (octant offset 2).
Frac FRACCOS(Fixed x) {
    return SineOfOctant(x, 2);
}
