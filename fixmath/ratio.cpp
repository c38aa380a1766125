// FIXRATIO: short n / short d as a Fixed, exact and truncated toward zero; a zero
// divisor gives 0x7FFFFFFF (n >= 0) or 0x80000000 (n < 0).
#include "fixmath/fixmath_internal.h"

// -32768 / -1 is +32768.0, which has no Fixed value: it is answered with 0x7FFFFFFF,
// FIXDIV's overflow value, instead of the faulting signed division.
static constexpr int32_t RATIO_OVERFLOW = 0x7FFFFFFF;

Fixed FixRatio32(int16_t n, int16_t d) {
    if (d == 0)
        return n >= 0 ? 0x7FFFFFFF : static_cast<int32_t>(0x80000000u);
    int64_t quotient = (static_cast<int64_t>(n) * 65536) / d; // |quotient| <= 2^31
    if (quotient > INT32_MAX)
        return RATIO_OVERFLOW;
    return static_cast<Fixed>(quotient);
}

Fixed FixRatio16(int16_t n, int16_t d) {
    if (d == 0)
        return n >= 0 ? 0x7FFFFFFF : static_cast<int32_t>(0x80000000u);
    uint16_t numerator = static_cast<uint16_t>(n < 0 ? -n : n); // 32768 fits the word
    uint16_t denominator = static_cast<uint16_t>(d < 0 ? -d : d);
    bool negative = (n < 0) != (d < 0);
    // Integer word, then fraction word from the remainder; both divisions fit since
    // each remainder is below the divisor.
    uint16_t words[2], remainder;
    DivideWords(0, numerator, denominator, words[1], remainder);
    DivideWords(remainder, 0, denominator, words[0], remainder);
    if (!negative && (words[1] & 0x8000)) // only 32768 / 1 reaches 2^31
        return RATIO_OVERFLOW;
    if (negative)
        NegateWords(words, 2);
    return static_cast<Fixed>(JoinWords(words[1], words[0]));
}

Fixed FIXRATIO(int16_t numerator, int16_t denominator) {
    return OnPath<FixRatio32, FixRatio16>(numerator, denominator);
}
