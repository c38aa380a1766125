// Hypotenuses: floor(sqrt(a^2 + b^2)) of two longs or two shorts through ISqrt64.
#include "fixmath/fixmath_inline.h"

// long, long -> long: the radicand |a|^2 + |b|^2 is an unsigned 64-bit sum of at most
// 2^63, exact below 2^62 (every result that fits a positive long); above, ISqrt64's steps
// define the result.
int32_t LongHypot32(int32_t a, int32_t b) {
    uint64_t ma = Magnitude(a), mb = Magnitude(b);
    return static_cast<int32_t>(ISqrt64Path32(ma * ma + mb * mb));
}

int32_t LongHypot16(int32_t a, int32_t b) {
    uint16_t square[4], other[4];
    MultiplyMagnitudeWords(Magnitude(a), Magnitude(a), square);
    MultiplyMagnitudeWords(Magnitude(b), Magnitude(b), other);
    uint16_t carry = 0; // each square is at most 2^62, so the sum has no carry out
    for (int i = 0; i < 4; ++i)
        square[i] = AddWithCarry(square[i], other[i], carry);
    return static_cast<int32_t>(ISqrt64Path16(JoinFourWords(square)));
}

int32_t LONGHYPOT(int32_t a, int32_t b) {
    return OnPath<LongHypot32, LongHypot16>(a, b);
}

// short, short -> 0..46340 with the upper half 0 (fixmath_inline.h).
int32_t SHORTHYPOT(int16_t a, int16_t b) {
    return ShortHypotInline(a, b);
}
