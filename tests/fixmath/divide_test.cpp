// FIXDIV, FRACDIV and FIXRATIO: documented cases, exact quotients at every truncation
// boundary, and differential runs against the wide-integer reference, on both paths.
#include "fixmath/fixmath.h"
#include "tests/fixmath/operands.h"
#include "tests/fixmath/path_fixture.h"
#include "tests/fixmath/reference.h"

namespace {

class Divide : public OnEachPath {};
INSTANTIATE_ON_BOTH_PATHS(Divide);

// The tables hold 32-bit patterns while FIXRATIO takes 16-bit arguments, so 0xFFFF8000 arrives as
// -32768.
Fixed Ratio(int32_t n, int32_t d) {
    return FIXRATIO(static_cast<int16_t>(n), static_cast<int16_t>(d));
}

TEST_P(Divide, DocumentedCases) {
    // Quotients are cut towards zero: -1.0 / 3.0 is 0xFFFFAAAB, the negative of 0x5555. Those too
    // large are held at the limits, and a zero divisor gives the limit with the dividend's sign,
    // where 0 / 0 counts as positive.
    ExpectPairTable("FIXDIV", FIXDIV,
                    {{0x00010000, 0x00030000, 0x00005555},
                     {0xFFFF0000, 0x00030000, 0xFFFFAAAB},
                     {1, 2, 0x00008000},
                     {0x7FFFFFFF, 0x00008000, 0x7FFFFFFF},
                     {0x7FFFFFFF, 0xFFFF8000, 0x80000000},
                     {5, 0, 0x7FFFFFFF},
                     {0xFFFFFFFB, 0, 0x80000000},
                     {0, 0, 0x7FFFFFFF},
                     {0, 0xFFFFFFFB, 0},
                     {0x80000000, 0x00010000, 0x80000000},
                     {0x80000000, 0xFFFF0000, 0x7FFFFFFF},
                     {0x00010000, 0x80000000, 0xFFFFFFFE}});
    // The quotient is scaled by 2^30, so 1 / 3 is 0x15555555. A quotient of 2.0 has no Frac value
    // and is held at 0x7FFFFFFF.
    ExpectPairTable("FRACDIV", FRACDIV,
                    {{0x20000000, 0x40000000, 0x20000000},
                     {0x40000000, 0x40000000, 0x40000000},
                     {0x40000000, 0x20000000, 0x7FFFFFFF},
                     {0xC0000000, 0x20000000, 0x80000000},
                     {1, 3, 0x15555555},
                     {0, 0, 0x7FFFFFFF},
                     {0xFFFFFFFF, 0, 0x80000000}});
    // -32768 / 32767 lies just beyond -65538 in units of 1/65536 and is cut to 0xFFFEFFFE.
    ExpectPairTable("FIXRATIO", Ratio,
                    {{1, 3, 0x00005555},
                     {0xFFFFFFFF, 3, 0xFFFFAAAB},
                     {32767, 1, 0x7FFF0000},
                     {0xFFFF8000, 1, 0x80000000},
                     {1, 0xFFFF8000, 0xFFFFFFFE},
                     {0xFFFF8000, 32767, 0xFFFEFFFE},
                     {7, 0, 0x7FFFFFFF},
                     {0xFFFFFFF9, 0, 0x80000000},
                     {0, 0, 0x7FFFFFFF},
                     {0xFFFF8000, 0xFFFFFFFF, 0x7FFFFFFF}}); // +32768.0 has no Fixed value
}

// Divisors of 65536 and more take the two-word long division on the 16-bit path; the
// quotient is checked exactly where it steps: at q*b, q*b - 1 and q*b + 1.
TEST_P(Divide, ExactAtEveryTruncationStep) {
    OperandStream stream(0xD1DE);
    Mismatches fixdiv, fracdiv;
    for (int i = 0; i < 100000; ++i) {
        int32_t b = stream.Next32();
        // A zero divisor has no quotient steps; the documented cases cover it.
        if (b == 0)
            continue;
        // Odd rounds test FRACDIV with a scale of 2^30, even rounds FIXDIV with 2^16.
        int scale = (i & 1) ? 30 : 16;
        // A dividend a with a * 2^scale near a multiple of b: a = floor(q * b / 2^scale).
        int64_t q = static_cast<int64_t>(stream.Next64() % (uint64_t(1) << 31));
        // Widened before the sign change, since 0x80000000 has no positive counterpart in 32 bits.
        // With b = 0x00030000, q = 0x5555 and scale 16 the target is 0xFFFF: its quotient is
        // exactly 0x5555, while 0xFFFE gives 0x5554.
        __int128 target = (static_cast<__int128>(q) * (b < 0 ? -int64_t(b) : b)) >> scale;
        // Such a dividend does not fit into 32 bits, so the round is skipped.
        if (target > 0x7FFFFFFF)
            continue;
        for (int delta : {-1, 0, 1}) {
            int32_t a = static_cast<int32_t>(static_cast<int64_t>(target) + delta);
            // Each dividend is tried with both signs. The negation is unsigned, because 0x80000000
            // cannot be negated as a signed value; it stays the same here.
            for (int32_t signedA : {a, static_cast<int32_t>(0u - static_cast<uint32_t>(a))}) {
                auto describe = [signedA, b] {
                    return Hex(static_cast<uint32_t>(signedA)) + " / " + Hex(static_cast<uint32_t>(b));
                };
                if (scale == 16)
                    fixdiv.Check(FIXDIV(signedA, b), ref::DivideScaled(signedA, b, 16), describe);
                else
                    fracdiv.Check(FRACDIV(signedA, b), ref::DivideScaled(signedA, b, 30), describe);
            }
        }
    }
    EXPECT_TRUE(fixdiv.None()) << "FIXDIV";
    EXPECT_TRUE(fracdiv.None()) << "FRACDIV";
}

TEST_P(Divide, MatchReferenceOnBoundaryPairs) {
    std::vector<int32_t> operands = BoundaryOperands();
    Mismatches fixdiv, fracdiv;
    // Each operand meets each other one and itself, in both roles.
    for (int32_t a : operands)
        for (int32_t b : operands) {
            auto describe = [a, b] {
                return Hex(static_cast<uint32_t>(a)) + " / " + Hex(static_cast<uint32_t>(b));
            };
            fixdiv.Check(FIXDIV(a, b), ref::DivideScaled(a, b, 16), describe);
            fracdiv.Check(FRACDIV(a, b), ref::DivideScaled(a, b, 30), describe);
        }
    EXPECT_TRUE(fixdiv.None()) << "FIXDIV";
    EXPECT_TRUE(fracdiv.None()) << "FRACDIV";
}

TEST_P(Divide, MatchReferenceOnRandomOperands) {
    OperandStream stream(0xD1F0);
    Mismatches fixdiv, fracdiv;
    for (int i = 0; i < 300000; ++i) {
        int32_t a = stream.Next32(), b = stream.Next32();
        auto describe = [a, b] {
            return Hex(static_cast<uint32_t>(a)) + " / " + Hex(static_cast<uint32_t>(b));
        };
        fixdiv.Check(FIXDIV(a, b), ref::DivideScaled(a, b, 16), describe);
        fracdiv.Check(FRACDIV(a, b), ref::DivideScaled(a, b, 30), describe);
    }
    EXPECT_TRUE(fixdiv.None()) << "FIXDIV";
    EXPECT_TRUE(fracdiv.None()) << "FRACDIV";
}

// FIXRATIO has only 2^32 argument pairs; every numerator against a spread of divisors.
TEST_P(Divide, FixRatioMatchesReference) {
    Mismatches m;
    std::vector<int16_t> divisors = BoundaryShorts();
    // The small divisors include 0, so the results for division by zero are compared for many
    // numerators.
    for (int d = -300; d <= 300; ++d)
        divisors.push_back(static_cast<int16_t>(d));
    // The numerators go in steps of 7, 9363 values from -32768 to 32766, which keeps the run
    // short. The step passes over 0 and 32767.
    for (int n = -32768; n <= 32767; n += 7)
        for (int16_t d : divisors)
            m.Check(Ratio(n, d), ref::FixRatio(static_cast<int16_t>(n), d),
                    [n, d] { return std::to_string(n) + " / " + std::to_string(d); });
    // Pairs the boundary values with each other, so that they are tested even where the step of 7
    // misses them as numerators.
    for (int16_t n : BoundaryShorts())
        for (int16_t d : BoundaryShorts())
            m.Check(Ratio(n, d), ref::FixRatio(n, d),
                    [n, d] { return std::to_string(n) + " / " + std::to_string(d); });
    EXPECT_TRUE(m.None());
}

} // namespace
