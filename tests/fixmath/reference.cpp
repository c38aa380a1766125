/*
 * Computes the expected results for the tests by widening each operand, working out the exact
 * value and only then applying the truncation, wrap or saturation that the routine defines. The
 * integer conversions, products and quotients rest on FloorDivide, Low32 and Saturate, while the
 * conversions from doubles scale with ldexp and clamp before they cast. Roots have two forms:
 * FloorSqrt is the mathematical answer, and RootSteps replays the bit-by-bit procedure, which
 * LongHypot needs for large sums. The functions keep no state, so they can be called in any order.
 */
#include "tests/fixmath/reference.h"
#include <bit>
#include <cmath>
#include <limits>

namespace ref {

using Wide = __int128;

static int64_t FloorDivide(int64_t a, int64_t b) {
    int64_t q = a / b; // truncates toward zero
    // Truncation is already the floor unless the quotient is negative and inexact: -1 / 16384
    // gives 0 with a remainder, which becomes -1.
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// The two's-complement low 32 bits of a wide value.
static uint32_t Low32(Wide v) {
    return static_cast<uint32_t>(static_cast<unsigned __int128>(v));
}

int32_t Fix2Frac(int32_t x) {
    // The exact value x * 16384 reduced to 31 bits, under the argument's sign.
    Wide scaled = Wide(x) * 16384;
    // Bits above the low 31 are lost and the sign is put back separately: 2.0 (0x00020000) scales
    // to 2^31 and gives 0, while -2.0 gives 0x80000000.
    return static_cast<int32_t>((Low32(scaled) & 0x7FFFFFFFu) | (x < 0 ? 0x80000000u : 0));
}

int32_t Frac2Fix(int32_t x) {
    return static_cast<int32_t>(FloorDivide(x, 16384));
}

int32_t Fix2Long(int32_t x) {
    return static_cast<int32_t>(FloorDivide(x, 65536));
}

int32_t Long2Fix(int32_t n) {
    // The second remainder makes a negative one positive: -1 becomes 65535 and, after the step
    // below, -1 again, while 40000 wraps to -25536.
    int64_t wrapped = ((int64_t(n) % 65536) + 65536) % 65536; // 0..65535
    if (wrapped >= 32768)
        wrapped -= 65536;
    return static_cast<int32_t>(wrapped * 65536);
}

int16_t FixRound(int32_t x) {
    int64_t v = x;
    if (v >= 0) {
        int64_t r = FloorDivide(v + 32768, 65536);
        return static_cast<int16_t>(r > 32767 ? 32767 : r);
    }
    // Rounding the magnitude sends halves away from zero, so -0.5 gives -1. No clamp is needed on
    // this side, as the largest magnitude, 32768, fits once negated.
    return static_cast<int16_t>(-FloorDivide(-v + 32768, 65536));
}

int32_t MulScaled(int32_t a, int32_t b, int scale, bool sixteenBitPath) {
    Wide t = (Wide(a) * b) / (Wide(1) << scale); // C++ division truncates toward zero
    Wide magnitude = t < 0 ? -t : t;
    if (sixteenBitPath && magnitude != 0 && (magnitude % (Wide(1) << 32)) == 0)
        return 0;
    // The sign comes from the truncated value, not from the operands, so a tiny negative product
    // that truncates to 0 stays 0.
    return static_cast<int32_t>((Low32(t) & 0x7FFFFFFFu) | (t < 0 ? 0x80000000u : 0));
}

static int32_t Saturate(bool negative) {
    return negative ? std::numeric_limits<int32_t>::min() : 0x7FFFFFFF;
}

int32_t DivideScaled(int32_t a, int32_t b, int scale) {
    // Only the numerator's sign counts for a zero divisor, so 0 / 0 gives 0x7FFFFFFF.
    if (b == 0)
        return Saturate(a < 0);
    Wide A = a < 0 ? -Wide(a) : Wide(a), B = b < 0 ? -Wide(b) : Wide(b);
    Wide q = (A << scale) / B;
    bool negative = (a < 0) != (b < 0);
    if (q >= (Wide(1) << 31))
        return Saturate(negative);
    return static_cast<int32_t>(negative ? -q : q);
}

int32_t FixRatio(int16_t n, int16_t d) {
    if (d == 0)
        return Saturate(n < 0);
    int64_t q = (int64_t(n) * 65536) / d;
    if (q > 0x7FFFFFFF) // -32768 / -1: the documented choice
        return 0x7FFFFFFF;
    return static_cast<int32_t>(q);
}

int64_t LongMul(int32_t a, int32_t b) {
    return static_cast<int64_t>(Wide(a) * b);
}

uint32_t FloorSqrt(uint64_t n) {
    // Each step keeps low * low <= n < high * high, and the start holds because n is below 2^64.
    // The interval halves from 2^32 to 1, so low ends as the floor.
    unsigned __int128 low = 0, high = uint64_t(1) << 32; // root in [low, high)
    while (high - low > 1) {
        unsigned __int128 middle = (low + high) / 2;
        if (middle * middle <= n)
            low = middle;
        else
            high = middle;
    }
    return static_cast<uint32_t>(low);
}

uint32_t RootSteps(uint64_t n) {
    // R:L as one 64-bit window; only the top 32 bits are R, whose overflow is lost.
    uint64_t window = n;
    uint32_t b = uint32_t(1) << 30;
    int zeroBytes = 0;
    // Each leading zero byte of n means four leading zero bits in the root, so the window moves up
    // 4 and the first trial bit moves down 4.
    while (zeroBytes < 8 && ((n >> (56 - 8 * zeroBytes)) & 0xFF) == 0) {
        window <<= 4;
        b >>= 4;
        ++zeroBytes;
    }
    // For n = 0 the eighth shift has turned b into 0, and the loop below would never reach c == 1.
    if (zeroBytes == 8)
        return 0;
    uint32_t c = b, t = 2 * b;
    while (true) {
        uint32_t r = static_cast<uint32_t>(window >> 32);
        t -= c;
        if (r >= t) {
            r -= t;
            t += 2 * c;
        }
        window = (uint64_t(r) << 32 | (window & 0xFFFFFFFFu)) << 1;
        if (c == 1)
            break;
        c /= 2;
    }
    // The last root bit would need a trial bit of one half, so the next bit of the window stands
    // in for the fraction. For n = 1 the loop leaves t = 1 and a window of 2^31; t drops to 0, r
    // is 0 and nextBit is 1, so the test passes and the root is 1.
    t -= 1;
    uint32_t r = static_cast<uint32_t>(window >> 32);
    uint32_t nextBit = static_cast<uint32_t>(window >> 31) & 1;
    if (r >= t + 1 - nextBit)
        t += 1;
    return t;
}

int32_t LongHypot(int32_t a, int32_t b) {
    uint64_t ma = static_cast<uint64_t>(a < 0 ? -int64_t(a) : a),
             mb = static_cast<uint64_t>(b < 0 ? -int64_t(b) : b);
    // Widening before the negation lets INT32_MIN have magnitude 2^31, so the sum is at most 2^63
    // and fits.
    uint64_t n = ma * ma + mb * mb;
    return static_cast<int32_t>(n < (uint64_t(1) << 62) ? FloorSqrt(n) : RootSteps(n));
}

int32_t ShortHypot(int16_t a, int16_t b) {
    return static_cast<int32_t>(FloorSqrt(int64_t(a) * a + int64_t(b) * b));
}

uint64_t ScaledToDouble(int32_t x, int scale) {
    return std::bit_cast<uint64_t>(std::ldexp(double(x), -scale));
}

int32_t DoubleToScaled(uint64_t bits, int scale) {
    double d = std::bit_cast<double>(bits);
    bool negative = (bits >> 63) != 0;
    // NaN must go first: it fails both range comparisons below, and casting it to an integer is
    // undefined.
    if (std::isnan(d))
        return Saturate(negative);
    double v = std::ldexp(d, scale); // exact, or an infinity
    if (v >= 2147483648.0)
        return 0x7FFFFFFF;
    if (v <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(std::trunc(v));
}

int64_t DoubleToComp(uint64_t bits) {
    double d = std::bit_cast<double>(bits);
    bool negative = (bits >> 63) != 0;
    if (std::isnan(d))
        return negative ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    // The bound is written as 2^63 because the largest int64_t has no exact double; every double
    // below it can be cast.
    if (d >= 9223372036854775808.0)
        return std::numeric_limits<int64_t>::max();
    if (d <= -9223372036854775808.0)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(std::trunc(d));
}

} // namespace ref
