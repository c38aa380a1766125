// FIXATAN2(x, y): the Fixed angle of the point (x, y) in radians, -pi..pi, from the
// arctangent series on the ratio of the smaller to the larger magnitude, the angle halved
// first above tan(pi/8); within about 2.5e-5 of the true angle above -2^31.
#include "fixmath/fixmath_internal.h"

// The first five terms of the arctangent series divided by z, Frac, highest power first.
static constexpr Frac ArctanTable[5] = {0x071C71C7, static_cast<Frac>(0xF6DB6DB7u), 0x0CCCCCCD,
                                        static_cast<Frac>(0xEAAAAAABu), 0x40000000};

Fixed FIXATAN2(Fixed x, Fixed y) {
    uint32_t magnitudeX = Magnitude(x), magnitudeY = Magnitude(y);
    bool swapped = magnitudeY > magnitudeX; // ties are not swapped
    uint32_t numerator = swapped ? magnitudeX : magnitudeY;
    uint32_t denominator = swapped ? magnitudeY : magnitudeX;
    // A Frac ratio in 0..1.0; 0/0 gives 0x7FFFFFFF. A magnitude of 2^31 reads as -2.0
    // here, and the steps below define the result.
    Frac z = DivideScaled(static_cast<int32_t>(numerator), static_cast<int32_t>(denominator), 30);
    bool halved = static_cast<uint32_t>(z) > TAN_EIGHTH_PI_FRAC;
    if (halved) {
        // tan of half the angle: (sqrt(1 + z^2) - 1) / z.
        Frac onePlusSquare = WrapAdd(MulScaled(z, z, 30), 0x40000000);
        Frac root = FRACSQRT(onePlusSquare);
        z = DivideScaled(WrapAdd(root, -0x40000000), z, 30);
    }
    Frac u = MulScaled(z, z, 30);
    Frac p = MulScaled(HornerFrac(ArctanTable, u), z, 30);
    p = MulScaled(p, ATAN_GAIN_FRAC, 30);
    if (halved)
        p = WrapAdd(p, p);
    // Frac -> Fixed, truncated: the upper half of 4p, 0 to 0.7854.
    uint32_t angle = (static_cast<uint32_t>(p) << 2) >> 16;
    if (swapped)
        angle = static_cast<uint32_t>(HALF_PI_FIXED) - angle;
    if (x < 0)
        angle = static_cast<uint32_t>(PI_FIXED) - angle;
    if (y < 0)
        angle = 0u - angle;
    return static_cast<Fixed>(angle);
}
