// FIXMUL, FRACMUL, SHORTMUL and the LONGMUL product: documented cases, the one corner
// where the paths differ, and differential runs against the wide-integer reference.
#include "fixmath/fixmath.h"
#include "fixmath/fixmath_inline.h"
#include "tests/fixmath/operands.h"
#include "tests/fixmath/path_fixture.h"
#include "tests/fixmath/reference.h"

namespace {

class Multiply : public OnEachPath {};
INSTANTIATE_ON_BOTH_PATHS(Multiply);

TEST_P(Multiply, DocumentedCases) {
    // The product is shifted right by 16 with its magnitude cut toward zero: -3 x 0.5 in raw units
    // is -1.5 and gives -1, not -2. On overflow the low 31 bits and the sign of the product
    // remain: 0x7FFFFFFF x 2.0 is 0xFFFFFFFE after the shift, and being positive it becomes
    // 0x7FFFFFFE.
    ExpectPairTable("FIXMUL", FIXMUL,
                    {{0x00010000, 0x00010000, 0x00010000},
                     {0xFFFF0000, 0xFFFF0000, 0x00010000},
                     {0xFFFF0000, 0x00008000, 0xFFFF8000},
                     {0x00018000, 0xFFFF8000, 0xFFFF4000},
                     {3, 0x00008000, 1},
                     {0xFFFFFFFD, 0x00008000, 0xFFFFFFFF},
                     {0xFFFFFFFF, 1, 0},
                     {0x80000000, 0x00010000, 0x80000000},
                     {0x7FFFFFFF, 0x00020000, 0x7FFFFFFE},
                     {0x80000000, 0x80000000, 0}});
    // Same rules with a shift of 30, where 1.0 is 0x40000000. The square of 0x80000000 is 2^62,
    // which shifts to 2^32, so its low bits are all zero and the positive result is 0.
    ExpectPairTable("FRACMUL", FRACMUL,
                    {{0x40000000, 0x40000000, 0x40000000},
                     {0x40000000, 0xC0000000, 0xC0000000},
                     {0x20000000, 0x20000000, 0x10000000},
                     {0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFC},
                     {0x80000000, 0x80000000, 0},
                     {0xFFFFFFFD, 0x20000000, 0xFFFFFFFF}});
    // Two 16-bit operands give a magnitude of at most 2^30, reached by -32768 squared, so the
    // result always fits in 32 bits.
    EXPECT_EQ(static_cast<uint32_t>(SHORTMUL(-32768, 32767)), 0xC0008000u);
    EXPECT_EQ(SHORTMUL(-32768, -32768), 0x40000000);
    EXPECT_EQ(SHORTMUL(-3, 7), -21);
}

// A truncated magnitude that is a non-zero multiple of 2^32: 65536.0 x -1.0 does not fit,
// the 32-bit path keeps the sign (0x80000000), the 16-bit path gives 0. Every other
// overflowing product agrees.
TEST_P(Multiply, OverflowCornerWhereThePathsDiffer) {
    // For -32768.0 x 2.0 the magnitudes are 2^31 and 2^17, their product 2^48, and the shift by 16
    // leaves 2^32. Its low 32 bits are zero, so only the sign can tell the paths apart.
    uint32_t corner = SixteenBitPath() ? 0u : 0x80000000u;
    ExpectPairTable("FIXMUL", FIXMUL,
                    {{0x40000000, 0xFFFC0000, corner},       // 16384.0 x -4.0 = -65536.0
                     {0x80000000, 0x00020000, corner},       // -32768.0 x 2.0
                     {0x40000000, 0x00040000, 0},            // positive: 0 on both
                     {0x80000000, 0x00020001, 0xFFFF8000}}); // -65536.5: low bits survive
    // Calls both bodies by name, so the difference is checked whichever path the parameter has
    // selected.
    EXPECT_EQ(static_cast<uint32_t>(MulScaled32(0x80000000, 0x00020000, 16)), 0x80000000u);
    EXPECT_EQ(MulScaled16(0x80000000, 0x00020000, 16), 0);
}

TEST_P(Multiply, MatchReferenceOnBoundaryPairs) {
    std::vector<int32_t> operands = BoundaryOperands();
    Mismatches fixmul, fracmul;
    for (int32_t a : operands)
        for (int32_t b : operands) {
            auto describe = [a, b] {
                return Hex(static_cast<uint32_t>(a)) + " x " + Hex(static_cast<uint32_t>(b));
            };
            // The last argument tells the reference which path's corner rule to apply. Without it
            // the overflowing boundary pairs would be reported as mismatches on one of the paths.
            fixmul.Check(FIXMUL(a, b), ref::MulScaled(a, b, 16, SixteenBitPath()), describe);
            fracmul.Check(FRACMUL(a, b), ref::MulScaled(a, b, 30, SixteenBitPath()), describe);
        }
    EXPECT_TRUE(fixmul.None()) << "FIXMUL";
    EXPECT_TRUE(fracmul.None()) << "FRACMUL";
}

TEST_P(Multiply, MatchReferenceOnRandomOperands) {
    OperandStream stream(0x5EED01);
    Mismatches fixmul, fracmul, longmul, inlineFixmul;
    for (int i = 0; i < 300000; ++i) {
        int32_t a = stream.Next32(), b = stream.Next32();
        auto describe = [a, b] {
            return Hex(static_cast<uint32_t>(a)) + " x " + Hex(static_cast<uint32_t>(b));
        };
        fixmul.Check(FIXMUL(a, b), ref::MulScaled(a, b, 16, SixteenBitPath()), describe);
        fracmul.Check(FRACMUL(a, b), ref::MulScaled(a, b, 30, SixteenBitPath()), describe);
        // The full 64-bit product cannot overflow, since the largest magnitude is 2^62. Its
        // reference therefore needs no path argument.
        longmul.Check(SixteenBitPath() ? LongMul16(a, b) : LongMul32(a, b), ref::LongMul(a, b), describe);
        // The inline version is held to the same path-dependent reference as FIXMUL, corner
        // included, so the two have to stay in step.
        inlineFixmul.Check(FixMulInline(a, b), ref::MulScaled(a, b, 16, SixteenBitPath()), describe);
    }
    EXPECT_TRUE(fixmul.None()) << "FIXMUL";
    EXPECT_TRUE(inlineFixmul.None()) << "the engine's inline FIXMUL";
    EXPECT_TRUE(fracmul.None()) << "FRACMUL";
    EXPECT_TRUE(longmul.None()) << "LONGMUL";
}

// A plain TEST that runs once, not once per path. The reference is the 64-bit product, so a
// SHORTMUL result that lost high bits would differ from it.
TEST(ShortMul, EveryBoundaryPairIsExact) {
    Mismatches m;
    for (int16_t a : BoundaryShorts())
        for (int16_t b : BoundaryShorts())
            m.Check(SHORTMUL(a, b), ref::LongMul(a, b),
                    [a, b] { return std::to_string(a) + " x " + std::to_string(b); });
    EXPECT_TRUE(m.None());
}

// Calls both bodies directly and so needs no path fixture. Separate collectors show which body
// failed.
TEST(LongMulBodies, BoundaryPairsAgreeWithReference) {
    Mismatches m32, m16;
    for (int32_t a : BoundaryOperands())
        for (int32_t b : BoundaryOperands()) {
            auto describe = [a, b] {
                return Hex(static_cast<uint32_t>(a)) + " x " + Hex(static_cast<uint32_t>(b));
            };
            m32.Check(LongMul32(a, b), ref::LongMul(a, b), describe);
            m16.Check(LongMul16(a, b), ref::LongMul(a, b), describe);
        }
    EXPECT_TRUE(m32.None()) << "32-bit path";
    EXPECT_TRUE(m16.None()) << "16-bit path";
}

} // namespace
