/*
 * Builds the operands for the conversion and arithmetic tests: boundary lists and pseudo-random
 * streams. Each list starts from hand-picked values, adds powers of two with their neighbours in
 * both signs, and is then sorted and stripped of duplicates. The stream methods share one engine
 * and each call advances it, so the values depend on the order of the calls. They favour operands
 * of varied size, since uniformly drawn bits would rarely give small ones.
 */
#include "tests/fixmath/operands.h"
#include <algorithm>

std::vector<int32_t> BoundaryOperands() {
    // Held as unsigned so that the negations and the p - 1 and p + 1 steps below wrap instead of
    // overflowing.
    std::vector<uint32_t> values = {0,          1,          0xFFFFFFFF, 0x7FFFFFFF, 0x80000000, 0x7FFFFFFE,
                                    0x80000001, 0x00010000, 0xFFFF0000, 0x00008000, 0xFFFF8000, 0x00018000,
                                    0x7FFF8000, 0x7FFF7FFF, 0x80008000, 0x80008001, 0x40000000, 0xC0000000,
                                    0x3FFF,     0x4000,     0xFFFFC000, 0x0000C910, 0x00019220, 0x00032440,
                                    0x1A82799A, 0x1A82799B, 0x20000000, 0x7FFF0000, 0x80010000, 0x00005555};
    for (int k = 0; k < 32; ++k) {
        uint32_t p = uint32_t(1) << k;
        for (uint32_t v : {p, p - 1, p + 1})
            for (uint32_t signedV : {v, 0u - v})
                values.push_back(signedV);
    }
    // std::unique removes only adjacent duplicates, so the sort has to come first. The order is
    // unsigned: negative values end up after the positive ones in the result.
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return std::vector<int32_t>(values.begin(), values.end());
}

std::vector<int16_t> BoundaryShorts() {
    std::vector<int16_t> values = {0,  1,     -1,     2,      -2,    3,   -3,   7,
                                   -7, 32767, -32767, -32768, 32766, 181, -181, 182};
    for (int k = 0; k < 15; ++k) {
        // Computed in int, where even -16384 - 1 is in range. The loop stops at 2^14 because 2^15
        // does not fit an int16_t; the extremes are in the list above.
        int v = 1 << k;
        for (int w : {v, v - 1, v + 1, -v, -v + 1, -v - 1})
            values.push_back(static_cast<int16_t>(w));
    }
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

std::vector<uint64_t> BoundaryDoubles() {
    std::vector<uint64_t> values = {0,
                                    0x8000000000000000ull,
                                    1,
                                    0x800FFFFFFFFFFFFFull, // subnormals
                                    0x7FF0000000000000ull,
                                    0xFFF0000000000000ull, // infinities
                                    0x7FF8000000000000ull,
                                    0xFFF8000000000000ull,
                                    0x7FF0000000000001ull,
                                    0xFFF4000000000000ull, // NaNs
                                    0x7FEFFFFFFFFFFFFFull,
                                    0xFFEFFFFFFFFFFFFFull};
    // +-2^k and its neighbours for every exponent that reaches a threshold of some
    // conversion (the scales move 1.0 from exponent 993 to 1086).
    for (uint64_t e = 960; e <= 1100; ++e)
        for (uint64_t fraction : {0ull, 1ull, 0x000FFFFFFFFFFFFFull, 0x0008000000000000ull,
                                  0x0000000000200000ull, 0x00000000001FFFFFull})
            for (uint64_t sign : {0ull, 0x8000000000000000ull}) {
                // Joins the sign in bit 63, the exponent from bit 52 and the fraction below. With
                // e = 1053 and the fraction 0x200000 the value is 2^30 + 0.5, which a conversion
                // to long has to cut to 2^30.
                values.push_back(sign | (e << 52) | fraction);
                // The neighbour just below a power of two has the next lower exponent and a
                // fraction of all ones: for 1.0 it is 0x3FEFFFFFFFFFFFFF.
                if (fraction == 0)
                    values.push_back(sign | ((e - 1) << 52) | 0x000FFFFFFFFFFFFFull);
            }
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

int32_t OperandStream::Next32() {
    // One draw serves for everything, from separate bits: 0-31 the value, 32-33 the choice, 34-38
    // the shift, 40 the sign. One choice in four returns the raw bits; the others shift them right
    // by 0 to 31, so 0x80000000 shifted by 31 becomes 1 or -1.
    uint64_t r = engine();
    uint32_t bits = static_cast<uint32_t>(r);
    switch ((r >> 32) & 3) {
    case 0:
        return static_cast<int32_t>(bits);
    default: {
        uint32_t magnitude = bits >> ((r >> 34) % 32);
        return static_cast<int32_t>((r >> 40) & 1 ? 0u - magnitude : magnitude);
    }
    }
}

uint64_t OperandStream::Next64() {
    uint64_t r = engine();
    // The remainder keeps the shift at 63 or less, as a shift by 64 would be undefined. This takes
    // two or three draws, depending on the branch.
    return (engine() & 1) ? r : r >> (engine() % 64);
}

uint64_t OperandStream::NextDouble() {
    uint64_t r = engine();
    // One draw in sixteen returns an arbitrary pattern, which can also be a NaN, an infinity or a
    // subnormal.
    if ((r & 15) == 0)
        return engine();
    // Exponent fields 960 to 1099 mean magnitudes from 2^-63 to just below 2^77, so values too
    // small for a scale and values too large for 64 bits both occur.
    uint64_t exponent = 960 + (r >> 4) % 140;
    uint64_t sign = (r >> 20) & 1 ? 0x8000000000000000ull : 0;
    return sign | (exponent << 52) | (engine() & 0x000FFFFFFFFFFFFFull);
}
