// FIXDIV and FRACDIV: one signed division with scale s (16 or 30). The quotient
// |a| * 2^s / |b| is exact and truncated toward zero; a quotient of 2^31 or more and a
// zero divisor saturate to 0x7FFFFFFF or 0x80000000 by the sign of the result (of a
// alone for a zero divisor).
#include "fixmath/fixmath_internal.h"

static int32_t Saturated(bool negative) {
    return negative ? static_cast<int32_t>(0x80000000u) : 0x7FFFFFFF;
}

int32_t DivideScaled32(int32_t a, int32_t b, int scale) {
    if (b == 0)
        return Saturated(a < 0);
    bool negative = (a < 0) != (b < 0);
    uint32_t divisor = Magnitude(b);
    uint64_t dividend = static_cast<uint64_t>(Magnitude(a)) << scale; // at most 62 bits
    // A high half not below the divisor means a quotient of 2^32 or more, which the
    // 64/32 division could not hold.
    if ((dividend >> 32) >= divisor)
        return Saturated(negative);
    uint32_t quotient = static_cast<uint32_t>(dividend / divisor);
    if (quotient & 0x80000000u)
        return Saturated(negative);
    return negative ? static_cast<int32_t>(0u - quotient) : static_cast<int32_t>(quotient);
}

// The 16-bit long division of a four-word dividend by a 32-bit divisor whose quotient
// is known to fit 32 bits (the high half of the dividend is below the divisor).
static uint32_t DivideWordsLong(const uint16_t dividend[4], uint32_t divisor) {
    uint16_t divisorHigh = HighWord(divisor), divisorLow = LowWord(divisor);
    uint16_t quotient[2];
    if (divisorHigh == 0) {
        // Schoolbook division by one word: each remainder is below the divisor, so
        // every 32/16 step fits. The high half below the divisor means dividend[3] = 0
        // and dividend[2] < divisor.
        uint16_t remainder;
        DivideWords(dividend[2], dividend[1], divisorLow, quotient[1], remainder);
        DivideWords(remainder, dividend[0], divisorLow, quotient[0], remainder);
        return JoinWords(quotient[1], quotient[0]);
    }
    // Two-word divisor: normalise it so its top bit is set, then estimate each quotient
    // word from the top two dividend words and the divisor's high word, and correct the
    // estimate with the low word (for a two-word divisor that test is exact).
    int shift = __builtin_clz(divisorHigh) - 16;
    uint32_t normalised = divisor << shift;
    uint16_t vHigh = HighWord(normalised), vLow = LowWord(normalised);
    uint16_t u[5] = {dividend[0], dividend[1], dividend[2], dividend[3], 0};
    ShiftWordsLeft(u, 5, shift);
    for (int j = 1; j >= 0; --j) {
        // Invariant: u[j+2]:u[j+1] < vHigh:vLow, so u[j+2] <= vHigh.
        uint16_t estimate, rest;
        bool restFitsWord = true;
        if (u[j + 2] >= vHigh) {
            // The 32/16 division would overflow; the quotient word is at most 0xFFFF
            // and the rest is u[j+2]:u[j+1] - 0xFFFF * vHigh = vHigh + u[j+1].
            estimate = 0xFFFF;
            uint32_t wide = static_cast<uint32_t>(vHigh) + u[j + 1];
            rest = LowWord(wide);
            restFitsWord = HighWord(wide) == 0;
        } else {
            DivideWords(u[j + 2], u[j + 1], vHigh, estimate, rest);
        }
        while (restFitsWord && MulWords(estimate, vLow) > JoinWords(rest, u[j])) {
            --estimate;
            uint32_t wide = static_cast<uint32_t>(rest) + vHigh;
            rest = LowWord(wide);
            restFitsWord = HighWord(wide) == 0;
        }
        // u[j+2..j] -= estimate * v, word by word.
        uint32_t low = MulWords(estimate, vLow), high = MulWords(estimate, vHigh);
        uint16_t productWords[3] = {0, 0, 0};
        AccumulateWords(productWords, 0, 3, low);
        AccumulateWords(productWords, 1, 3, high);
        uint16_t borrow = 0;
        for (int i = 0; i < 3; ++i)
            u[j + i] = SubtractWithBorrow(u[j + i], productWords[i], borrow);
        FIXMATH_ASSERT(borrow == 0 && u[j + 2] == 0);
        quotient[j] = estimate;
    }
    return JoinWords(quotient[1], quotient[0]);
}

int32_t DivideScaled16(int32_t a, int32_t b, int scale) {
    if (b == 0)
        return Saturated(a < 0);
    bool negative = (a < 0) != (b < 0);
    uint32_t divisor = Magnitude(b);
    uint16_t dividend[4];
    ShiftIntoWords(Magnitude(a), scale, dividend);
    // Quotient of 2^32 or more: the high half of the dividend is not below the divisor.
    uint16_t dh = HighWord(divisor), dl = LowWord(divisor);
    if (dividend[3] > dh || (dividend[3] == dh && dividend[2] >= dl))
        return Saturated(negative);
    uint32_t quotient = DivideWordsLong(dividend, divisor);
    if (HighWord(quotient) & 0x8000)
        return Saturated(negative);
    uint16_t words[2] = {LowWord(quotient), HighWord(quotient)};
    if (negative)
        NegateWords(words, 2);
    return static_cast<int32_t>(JoinWords(words[1], words[0]));
}

// Fixed / Fixed -> Fixed, truncated toward zero, saturating.
Fixed FIXDIV(Fixed a, Fixed b) {
    return DivideScaled(a, b, 16);
}

// Frac / Frac -> Frac, truncated toward zero, saturating; the 16-bit path shares
// FIXDIV's long division.
Frac FRACDIV(Frac a, Frac b) {
    return DivideScaled(a, b, 30);
}
