// ISqrt64 and the roots and hypotenuses built on it: documented cases, every perfect
// square's neighbourhood, the region from 2^62 where the steps lose a bit, and random
// radicands, on both paths.
#include "fixmath/fixmath.h"
#include "fixmath/fixmath_inline.h"
#include "tests/fixmath/operands.h"
#include "tests/fixmath/path_fixture.h"
#include "tests/fixmath/reference.h"

namespace {

class Roots : public OnEachPath {
  protected:
    // Calls the path's body directly, while the public routines in these tests pick theirs through
    // the flag set by the fixture.
    uint32_t Root(uint64_t n) const { return SixteenBitPath() ? ISqrt64Path16(n) : ISqrt64Path32(n); }
};
INSTANTIATE_ON_BOTH_PATHS(Roots);

constexpr uint64_t TWO_62 = uint64_t(1) << 62;

TEST_P(Roots, DocumentedCases) {
    EXPECT_EQ(Root(0), 0u);
    EXPECT_EQ(Root(1), 1u);
    EXPECT_EQ(Root(3), 1u);
    EXPECT_EQ(Root(4), 2u);
    // The largest radicand with an exact floor root from the steps: 2^62 is the square of 2^31, so
    // one less gives 2^31 - 1.
    EXPECT_EQ(Root(TWO_62 - 1), 0x7FFFFFFFu);
    EXPECT_EQ(Root(TWO_62), 0x80000000u);
    // The argument is taken as unsigned, 0xFFFFFFFF, which is one short of 65536 squared.
    EXPECT_EQ(LONGSQRT(-1), 65535);
    EXPECT_EQ(FIXSQRT(0x00040000), 0x00020000);
    // The root of 2.0 is the root of 2^17 * 2^16 = 2^33, about 92681.9, cut down to 92681 or
    // 0x16A09.
    EXPECT_EQ(FIXSQRT(0x00020000), 0x00016A09);
    EXPECT_EQ(FRACSQRT(0x40000000), 0x40000000);
    EXPECT_EQ(FRACSQRT(0x10000000), 0x20000000);
    // A Frac with the top bit set is read as unsigned here: 0xC0000000 counts as 3.0, and the
    // result is the root of 3 in 30 fraction bits.
    EXPECT_EQ(static_cast<uint32_t>(FRACSQRT(static_cast<Frac>(0xC0000000u))), 0x6ED9EBA1u);
    EXPECT_EQ(SHORTHYPOT(3, 4), 5);
    EXPECT_EQ(SHORTHYPOT(-32768, -32768), 46340);
    // The result can exceed the range of its int16_t operands, so it must be held in a wider type.
    EXPECT_EQ(SHORTHYPOT(0, -32768), 32768);
    EXPECT_EQ(static_cast<uint32_t>(LONGHYPOT(INT32_MIN, 0)), 0x80000000u);
}

// s^2 - 1, s^2, s^2 + s and s^2 + 2s for s spread over every bit length below 2^31.
TEST_P(Roots, ExactAroundEverySquare) {
    OperandStream stream(0x5041);
    Mismatches m;
    std::vector<uint64_t> roots;
    for (uint64_t s = 1; s < 70000; ++s)
        roots.push_back(s);
    // The remainder plus one lies in 1..2^31 - 1. With s below 2^31, the largest radicand tested,
    // s^2 + 2s = (s + 1)^2 - 1, stays below 2^62, where the floor root is still the right
    // expectation.
    for (int i = 0; i < 100000; ++i)
        roots.push_back(1 + (stream.Next64() % ((uint64_t(1) << 31) - 1)));
    // At k = 31 the filter lets only 2^31 - 1 through.
    for (int k = 16; k <= 31; ++k)
        for (uint64_t s : {(uint64_t(1) << k) - 1, uint64_t(1) << k, (uint64_t(1) << k) + 1})
            if (s < (uint64_t(1) << 31))
                roots.push_back(s);
    for (uint64_t s : roots)
        for (uint64_t n : {s * s - 1, s * s, s * s + s, s * s + 2 * s}) {
            // Only s^2 - 1 belongs to the previous root; the other three run up to the last value
            // before (s + 1)^2. For s = 1 this covers a radicand of 0 with root 0.
            uint32_t expected = n == s * s - 1 ? static_cast<uint32_t>(s - 1) : static_cast<uint32_t>(s);
            m.Check(Root(n), expected, [n] { return Hex(n); });
        }
    EXPECT_TRUE(m.None());
}

TEST_P(Roots, RandomRadicandsBelowAndAbove2To62) {
    OperandStream stream(0x5042);
    Mismatches below, above;
    // The expectation changes at 2^62: below it the floor root, from there on whatever the steps
    // yield. Two collectors keep a failure in one region from filling the other's report.
    for (int i = 0; i < 200000; ++i) {
        uint64_t n = stream.Next64();
        if (n < TWO_62)
            below.Check(Root(n), ref::FloorSqrt(n), [n] { return Hex(n); });
        else
            above.Check(Root(n), ref::RootSteps(n), [n] { return Hex(n); });
    }
    // The definition's own region above 2^62, densely: LONGHYPOT reaches up to 2^63.
    for (int i = 0; i < 100000; ++i) {
        // The offset is below 3 * 2^62, so the sum covers 2^62 to 2^64 - 1 without wrapping.
        uint64_t n = TWO_62 + (stream.Next64() % (uint64_t(3) << 62));
        above.Check(Root(n), ref::RootSteps(n), [n] { return Hex(n); });
    }
    for (uint64_t n : {TWO_62, TWO_62 + 1, uint64_t(1) << 63, (uint64_t(1) << 63) - 1, ~uint64_t(0)})
        above.Check(Root(n), ref::RootSteps(n), [n] { return Hex(n); });
    EXPECT_TRUE(below.None()) << "below 2^62";
    EXPECT_TRUE(above.None()) << "from 2^62";
}

// The reference's two halves agree where both apply: the steps are the floor root below 2^62.
TEST(RootReference, StepsAreTheFloorRootBelow2To62) {
    OperandStream stream(0x5043);
    Mismatches m;
    for (int i = 0; i < 50000; ++i) {
        // Dropping two bits keeps every radicand below 2^62, the range where both forms must
        // agree.
        uint64_t n = stream.Next64() >> 2;
        m.Check(ref::RootSteps(n), ref::FloorSqrt(n), [n] { return Hex(n); });
    }
    EXPECT_TRUE(m.None());
}

TEST_P(Roots, ScaledRootsMatchReference) {
    std::vector<int32_t> operands = BoundaryOperands();
    OperandStream stream(0x5044);
    for (int i = 0; i < 200000; ++i)
        operands.push_back(stream.Next32());
    Mismatches longsqrt, fixsqrt, fracsqrt;
    for (int32_t x : operands) {
        // Going through uint32_t prevents sign extension: -1 must become 0xFFFFFFFF, not a 64-bit
        // word of ones.
        uint64_t u = static_cast<uint32_t>(x);
        auto describe = [x] { return Hex(static_cast<uint32_t>(x)); };
        longsqrt.Check(LONGSQRT(x), ref::FloorSqrt(u), describe);
        // The root of x / 2^16, scaled by 2^16 again, equals the root of x * 2^16; a Frac needs 30
        // in the same way. Even the larger shift stays below 2^62, so the floor root is the right
        // reference for all three.
        fixsqrt.Check(FIXSQRT(x), ref::FloorSqrt(u << 16), describe);
        fracsqrt.Check(FRACSQRT(x), ref::FloorSqrt(u << 30), describe);
    }
    EXPECT_TRUE(longsqrt.None()) << "LONGSQRT";
    EXPECT_TRUE(fixsqrt.None()) << "FIXSQRT";
    EXPECT_TRUE(fracsqrt.None()) << "FRACSQRT";
}

TEST_P(Roots, HypotenusesMatchReference) {
    Mismatches longhypot, shorthypot;
    std::vector<int32_t> operands = BoundaryOperands();
    for (int32_t a : operands)
        for (int32_t b : operands)
            longhypot.Check(LONGHYPOT(a, b), ref::LongHypot(a, b), [a, b] {
                return Hex(static_cast<uint32_t>(a)) + ", " + Hex(static_cast<uint32_t>(b));
            });
    OperandStream stream(0x5045);
    for (int i = 0; i < 200000; ++i) {
        int32_t a = stream.Next32(), b = stream.Next32();
        auto describe = [a, b] {
            return Hex(static_cast<uint32_t>(a)) + ", " + Hex(static_cast<uint32_t>(b));
        };
        longhypot.Check(LONGHYPOT(a, b), ref::LongHypot(a, b), describe);
        // The shorts come from the low half of a and the high half of b. A failure prints the full
        // a and b, so the same halves must be taken from the report to repeat the case.
        int16_t sa = static_cast<int16_t>(a), sb = static_cast<int16_t>(b >> 16);
        shorthypot.Check(SHORTHYPOT(sa, sb), ref::ShortHypot(sa, sb), describe);
        // The inline form shares the collector with the exported routine, so a mismatch reported
        // as SHORTHYPOT may come from either.
        shorthypot.Check(ShortHypotInline(sa, sb), ref::ShortHypot(sa, sb), describe);
    }
    for (int16_t a : BoundaryShorts())
        for (int16_t b : BoundaryShorts())
            shorthypot.Check(SHORTHYPOT(a, b), ref::ShortHypot(a, b),
                             [a, b] { return std::to_string(a) + ", " + std::to_string(b); });
    EXPECT_TRUE(longhypot.None()) << "LONGHYPOT";
    EXPECT_TRUE(shorthypot.None()) << "SHORTHYPOT";
}

// Calls both bodies by name without touching the path flag, so it needs no fixture and one run
// covers both.
TEST(HypotBodies, BothPathsOfLongHypotAgreeWithReference) {
    Mismatches m32, m16;
    OperandStream stream(0x5046);
    for (int i = 0; i < 100000; ++i) {
        int32_t a = stream.Next32(), b = stream.Next32();
        auto describe = [a, b] {
            return Hex(static_cast<uint32_t>(a)) + ", " + Hex(static_cast<uint32_t>(b));
        };
        m32.Check(LongHypot32(a, b), ref::LongHypot(a, b), describe);
        m16.Check(LongHypot16(a, b), ref::LongHypot(a, b), describe);
    }
    EXPECT_TRUE(m32.None()) << "32-bit path";
    EXPECT_TRUE(m16.None()) << "16-bit path";
}

} // namespace
