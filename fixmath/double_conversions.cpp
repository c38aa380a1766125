// Conversions between the 32-bit formats and IEEE 754 doubles, and from a double to a
// Comp64, done on the double's bits with integer operations only. Scale s: 0 for long,
// 16 for Fixed, 30 for Frac.
#include "fixmath/comp64.h"
#include "fixmath/fixmath_internal.h"
#include "platform/kernel.h"
#include <bit>

static constexpr int DOUBLE_BIAS = 1023;
static constexpr uint64_t DOUBLE_SIGN = 0x8000000000000000ull;

static int ExponentField(uint64_t bits) {
    return static_cast<int>((bits >> 52) & 0x7FF);
}

// ---- To double: exact, no rounding (a 32-bit magnitude fits the 53-bit significand) ----

uint64_t ScaledToDouble32(int32_t x, int scale) {
    if (x == 0)
        return 0; // +0.0
    uint32_t magnitude = Magnitude(x);
    int shifts = __builtin_clz(magnitude); // brings the leading 1 to bit 31, then dropped
    uint64_t fraction = static_cast<uint64_t>((magnitude << shifts) & 0x7FFFFFFFu) << 21;
    uint64_t exponent = static_cast<uint64_t>(DOUBLE_BIAS + 31 - shifts - scale);
    return (x < 0 ? DOUBLE_SIGN : 0) | (exponent << 52) | fraction;
}

uint64_t ScaledToDouble16(int32_t x, int scale) {
    if (x == 0)
        return 0;
    uint16_t words[2] = {LowWord(Magnitude(x)), HighWord(Magnitude(x))};
    int shifts = 0;
    if (words[1] == 0) { // a whole word of leading zeros moves at once
        ShiftWordsLeft(words, 2, 16);
        shifts = 16;
    }
    while ((words[1] & 0x8000) == 0) {
        ShiftWordsLeft(words, 2, 1);
        ++shifts;
    }
    // The 31 bits below the leading 1 are fraction bits 51..21; the double's words, most
    // significant first, are sign:exponent:f51..48, f47..32, f31..16, f15..0.
    uint16_t exponent = static_cast<uint16_t>(DOUBLE_BIAS + 31 - shifts - scale);
    uint16_t doubleWords[4];
    doubleWords[3] = static_cast<uint16_t>((x < 0 ? 0x8000 : 0) | (exponent << 4) | ((words[1] >> 11) & 0xF));
    doubleWords[2] = static_cast<uint16_t>((words[1] << 5) | (words[0] >> 11));
    doubleWords[1] = static_cast<uint16_t>(words[0] << 5);
    doubleWords[0] = 0;
    return JoinFourWords(doubleWords);
}

static double ScaledToDouble(int32_t x, int scale) {
    return std::bit_cast<double>(OnPath<ScaledToDouble32, ScaledToDouble16>(x, scale));
}

// long, Fixed, Frac -> double, exact.
double LONG2X(int32_t n) {
    return ScaledToDouble(n, 0);
}
double FIX2X(Fixed x) {
    return ScaledToDouble(x, 16);
}
double FRAC2X(Frac x) {
    return ScaledToDouble(x, 30);
}

// ---- From double to a 32-bit format: truncated toward zero, saturated by the sign bit ----
// Below one unit (zero and subnormals included) gives 0; 2^31 units and more (infinities
// and NaNs included) give 0x7FFFFFFF or 0x80000000.

static int32_t SaturatedBySign(uint64_t bits) {
    return (bits & DOUBLE_SIGN) ? static_cast<int32_t>(0x80000000u) : 0x7FFFFFFF;
}

int32_t DoubleToScaled32(uint64_t bits, int scale) {
    int exponent = ExponentField(bits) + scale;
    if (exponent < DOUBLE_BIAS)
        return 0;
    if (exponent >= DOUBLE_BIAS + 31)
        return SaturatedBySign(bits);
    int k = exponent - DOUBLE_BIAS; // 0..30 integer bits
    uint64_t significand = (bits & 0x000FFFFFFFFFFFFFull) | (1ull << 52);
    uint32_t magnitude = static_cast<uint32_t>(significand >> (52 - k));
    return (bits & DOUBLE_SIGN) ? static_cast<int32_t>(0u - magnitude) : static_cast<int32_t>(magnitude);
}

int32_t DoubleToScaled16(uint64_t bits, int scale) {
    uint16_t words[4];
    SplitFourWords(bits, words);
    int exponent = ((words[3] >> 4) & 0x7FF) + scale;
    if (exponent < DOUBLE_BIAS)
        return 0;
    if (exponent >= DOUBLE_BIAS + 31)
        return SaturatedBySign(bits);
    int k = exponent - DOUBLE_BIAS;
    // The top 32 bits of the significand 1.f: the hidden 1, then fraction bits 51..21.
    uint16_t top[2];
    top[1] = static_cast<uint16_t>(0x8000 | ((words[3] & 0xF) << 11) | (words[2] >> 5));
    top[0] = static_cast<uint16_t>((words[2] << 11) | (words[1] >> 5));
    ShiftWordsRight(top, 2, 31 - k); // keeps 2^k and the top k fraction bits
    if (words[3] & 0x8000)
        NegateWords(top, 2);
    return static_cast<int32_t>(JoinWords(top[1], top[0]));
}

static int32_t DoubleToScaled(double d, int scale) {
    uint64_t bits = std::bit_cast<uint64_t>(d);
    return OnPath<DoubleToScaled32, DoubleToScaled16>(bits, scale);
}

// double -> long, Fixed, Frac: truncated toward zero, saturated by the sign bit.
int32_t X2LONG(double d) {
    return DoubleToScaled(d, 0);
}
Fixed X2FIX(double d) {
    return DoubleToScaled(d, 16);
}
Frac X2FRAC(double d) {
    return DoubleToScaled(d, 30);
}

// ---- From double to Comp64: truncated toward zero, saturated to 2^63 - 1 or -2^63 ------

static int64_t SaturatedComp(uint64_t bits) {
    return (bits & DOUBLE_SIGN) ? INT64_MIN : INT64_MAX;
}

int64_t DoubleToComp32(uint64_t bits) {
    int exponent = ExponentField(bits);
    if (exponent < DOUBLE_BIAS)
        return 0;
    if (exponent >= DOUBLE_BIAS + 63)
        return SaturatedComp(bits);
    int k = exponent - DOUBLE_BIAS; // 0..62
    uint64_t significand = (bits & 0x000FFFFFFFFFFFFFull) | (1ull << 52);
    uint64_t magnitude = k > 52 ? significand << (k - 52) : significand >> (52 - k); // below 2^63
    return (bits & DOUBLE_SIGN) ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
}

int64_t DoubleToComp16(uint64_t bits) {
    uint16_t words[4];
    SplitFourWords(bits, words);
    int exponent = (words[3] >> 4) & 0x7FF;
    if (exponent < DOUBLE_BIAS)
        return 0;
    if (exponent >= DOUBLE_BIAS + 63)
        return SaturatedComp(bits);
    int k = exponent - DOUBLE_BIAS;
    bool negative = (words[3] & 0x8000) != 0;
    words[3] = static_cast<uint16_t>((words[3] & 0xF) | 0x10); // the hidden 1 at bit 52
    if (k > 52)
        ShiftWordsLeft(words, 4, k - 52);
    else
        ShiftWordsRight(words, 4, 52 - k);
    if (negative)
        NegateWords(words, 4);
    return static_cast<int64_t>(JoinFourWords(words));
}

// Writes d truncated as a Comp64 to the far pointer out and returns out.
uint32_t NUM2COMP(double d, uint32_t out) {
    uint64_t bits = std::bit_cast<uint64_t>(d);
    int64_t value = OnPath<DoubleToComp32, DoubleToComp16>(bits);
    if (auto* record = static_cast<Comp64*>(FarResolve(out, sizeof(Comp64)))) // null once a fault was handled
        StoreComp64(*record, value);
    return out;
}
