// The five simple conversions between Fixed (16.16), Frac (2.30) and plain integers.
#include "fixmath/fixmath_internal.h"

// Fixed -> Frac: bits 0..30 move left by 14, bit 31 keeps the sign; exact for
// -2.0 <= x < 2.0, otherwise the integer part wraps under the kept sign.
Frac Fix2Frac32(Fixed x) {
    uint32_t bits = static_cast<uint32_t>(x);
    return static_cast<Frac>((bits & 0x80000000u) | ((bits << 14) & 0x7FFFFFFFu));
}

Frac Fix2Frac16(Fixed x) {
    uint16_t high = HighWord(static_cast<uint32_t>(x)), low = LowWord(static_cast<uint32_t>(x));
    // The double-width shift by 14: two bits of the low word climb into the high word.
    uint16_t newHigh = static_cast<uint16_t>((high << 14) | (low >> 2));
    uint16_t newLow = static_cast<uint16_t>(low << 14);
    newHigh = static_cast<uint16_t>((newHigh & 0x7FFF) | (high & 0x8000));
    return static_cast<Frac>(JoinWords(newHigh, newLow));
}

Frac FIX2FRAC(Fixed x) {
    return OnPath<Fix2Frac32, Fix2Frac16>(x);
}

// Frac -> Fixed: arithmetic shift right by 14, rounding toward minus infinity; every
// Frac has a Fixed image.
Fixed Frac2Fix32(Frac x) {
    return x >> 14;
}

Fixed Frac2Fix16(Frac x) {
    uint16_t high = HighWord(static_cast<uint32_t>(x)), low = LowWord(static_cast<uint32_t>(x));
    uint16_t newLow = static_cast<uint16_t>((low >> 14) | (high << 2));
    // Sign bits enter the high word from the left.
    uint16_t newHigh = static_cast<uint16_t>(static_cast<int16_t>(high) >> 14);
    return static_cast<Fixed>(JoinWords(newHigh, newLow));
}

Fixed FRAC2FIX(Frac x) {
    return OnPath<Frac2Fix32, Frac2Fix16>(x);
}

// Fixed -> long: the high word sign-extended, the integer part rounded toward minus
// infinity.
int32_t FIX2LONG(Fixed x) {
    return static_cast<int16_t>(HighWord(static_cast<uint32_t>(x)));
}

// long -> Fixed: the low word becomes the integer part; no saturation, values outside
// -32768..32767 wrap.
Fixed LONG2FIX(int32_t n) {
    return static_cast<Fixed>(JoinWords(LowWord(static_cast<uint32_t>(n)), 0));
}

// Fixed -> short: nearest integer, halves away from zero; 32767 from 32767.5 up.
int16_t FIXROUND(Fixed x) {
    uint32_t bits = static_cast<uint32_t>(x);
    if (x >= 0) {
        if (bits >= 0x7FFF8000u) // adding one half would leave the signed range
            return 32767;
        return static_cast<int16_t>(HighWord(bits + 0x8000u));
    }
    // -x as unsigned, so -32768.0 has the magnitude 0x80000000; the high word of the
    // rounded magnitude is at most 0x8000, whose negation is -32768.
    uint32_t rounded = (0u - bits) + 0x8000u;
    return static_cast<int16_t>(static_cast<uint16_t>(0u - HighWord(rounded)));
}
