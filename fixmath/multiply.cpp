// FIXMUL and FRACMUL: one signed multiplication with scale s (16 or 30). The exact
// 64-bit product is divided by 2^s truncating toward zero; the result keeps the sign in
// bit 31 and the low 31 bits of the quotient (no saturation).
#include "fixmath/fixmath_inline.h"

int32_t MulScaled32(int32_t a, int32_t b, int scale) {
    return MulScaledInline32(a, b, scale);
}

int32_t MulScaled16(int32_t a, int32_t b, int scale) {
    uint16_t product[4];
    MultiplyMagnitudeWords(Magnitude(a), Magnitude(b), product);
    // T = bits s..s+31 of the magnitude product: the truncated quotient modulo 2^32.
    uint32_t truncated = ExtractWords(product, scale);
    if (truncated == 0) // also when the magnitude is a non-zero multiple of 2^32
        return 0;
    uint16_t words[2] = {LowWord(truncated), static_cast<uint16_t>(HighWord(truncated) & 0x7FFF)};
    if ((a < 0) != (b < 0)) {
        NegateWords(words, 2);
        words[1] = static_cast<uint16_t>(words[1] | 0x8000);
    }
    return static_cast<int32_t>(JoinWords(words[1], words[0]));
}

// Fixed x Fixed -> Fixed (16.16), truncated toward zero, wrapping under the kept sign.
Fixed FIXMUL(Fixed a, Fixed b) {
    return MulScaled(a, b, 16);
}

// Frac x Frac -> Frac (2.30), truncated toward zero, wrapping under the kept sign.
Frac FRACMUL(Frac a, Frac b) {
    return MulScaled(a, b, 30);
}
