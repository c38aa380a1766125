// FIX2FRAC, FRAC2FIX, FIX2LONG, LONG2FIX and FIXROUND: the documented cases and a
// differential run against the reference, on both paths.
#include "fixmath/fixmath.h"
#include "tests/fixmath/operands.h"
#include "tests/fixmath/path_fixture.h"
#include "tests/fixmath/reference.h"

namespace {

// The tests take the path as their parameter, so each of them runs once for each path.
class Conversions : public OnEachPath {};
INSTANTIATE_ON_BOTH_PATHS(Conversions);

TEST_P(Conversions, DocumentedCases) {
    // The tables pair bit patterns. The sign bit stays and the 31 bits below it move left by 14,
    // with the overflow dropped: 3.0 becomes 0x40000000, which is 1.0 as a Frac, and 0x7FFFFFFF
    // becomes 0x7FFFC000.
    ExpectTable("FIX2FRAC", FIX2FRAC,
                {{0x00010000, 0x40000000},
                 {0xFFFF0000, 0xC0000000},
                 {0x7FFFFFFF, 0x7FFFC000},
                 {0x80000000, 0x80000000},
                 {0xFFFFFFFF, 0xFFFFC000},
                 {0x00020000, 0}, // 2.0 wraps
                 {0x00030000, 0x40000000},
                 {0xFFFD0000, 0xC0000000},
                 {0xFFFD8000, 0xE0000000}});
    // A shift right by 14 that rounds down: the smallest negative value stays -1 and does not
    // become 0.
    ExpectTable("FRAC2FIX", FRAC2FIX,
                {{0x40000000, 0x00010000},
                 {0xC0000000, 0xFFFF0000},
                 {0x7FFFFFFF, 0x0001FFFF},
                 {0x80000000, 0xFFFE0000},
                 {0xFFFFFFFF, 0xFFFFFFFF},
                 {0x3FFF, 0}});
    // The fraction is dropped downwards, so -0.5 (0xFFFF8000) gives -1 while 0x0001FFFF gives 1.
    ExpectTable("FIX2LONG", FIX2LONG,
                {{0x80000000, 0xFFFF8000},
                 {0x7FFFFFFF, 32767},
                 {0xFFFF8000, 0xFFFFFFFF},
                 {0x0001FFFF, 1},
                 {0xFFFF0000, 0xFFFFFFFF}});
    // Only the low 16 bits survive: 32768 turns negative and 65536 becomes 0.
    ExpectTable("LONG2FIX", LONG2FIX,
                {{0xFFFFFFFF, 0xFFFF0000}, {32768, 0x80000000}, {40000, 0x9C400000}, {65536, 0}});
    // Halves go away from zero: 1.5 gives 2 and -1.5 gives -2. The top is held at 32767, since
    // 32767.5 would otherwise round to 32768. The lambda widens the result to the table's 32 bits.
    ExpectTable("FIXROUND", [](int32_t x) { return static_cast<int32_t>(FIXROUND(x)); },
                {{0x7FFF7FFF, 32767},
                 {0x7FFF8000, 32767},
                 {0x7FFFFFFF, 32767},
                 {0x80000000, 0xFFFF8000},
                 {0x80008000, 0xFFFF8000},
                 {0x80008001, 0xFFFF8001},
                 {0xFFFF0000, 0xFFFFFFFF},
                 {0xFFFFFFFF, 0},
                 {0x00007FFF, 0},
                 {0x00008000, 1},
                 {0x00018000, 2},
                 {0xFFFF8001, 0},
                 {0xFFFF8000, 0xFFFFFFFF},
                 {0xFFFE999A, 0xFFFFFFFF},
                 {0xFFFE8000, 0xFFFFFFFE}});
}

TEST_P(Conversions, MatchReferenceOnBoundaryAndRandomOperands) {
    std::vector<int32_t> operands = BoundaryOperands();
    OperandStream stream(0xF1C0);
    for (int i = 0; i < 300000; ++i)
        operands.push_back(stream.Next32());
    // One collector for each function, so that a failure names the function it belongs to.
    Mismatches fix2frac, frac2fix, fix2long, long2fix, fixround;
    for (int32_t x : operands) {
        auto describe = [x] { return Hex(static_cast<uint32_t>(x)); };
        fix2frac.Check(FIX2FRAC(x), ref::Fix2Frac(x), describe);
        frac2fix.Check(FRAC2FIX(x), ref::Frac2Fix(x), describe);
        fix2long.Check(FIX2LONG(x), ref::Fix2Long(x), describe);
        long2fix.Check(LONG2FIX(x), ref::Long2Fix(x), describe);
        fixround.Check(FIXROUND(x), ref::FixRound(x), describe);
    }
    EXPECT_TRUE(fix2frac.None()) << "FIX2FRAC";
    EXPECT_TRUE(frac2fix.None()) << "FRAC2FIX";
    EXPECT_TRUE(fix2long.None()) << "FIX2LONG";
    EXPECT_TRUE(long2fix.None()) << "LONG2FIX";
    EXPECT_TRUE(fixround.None()) << "FIXROUND";
}

// Every rounding boundary of FIXROUND: each half and its two neighbours.
TEST_P(Conversions, FixRoundAtEveryHalf) {
    Mismatches m;
    for (int64_t n = -32768; n <= 32767; ++n)
        for (int64_t delta : {-1, 0, 1}) {
            // For n = 0 the operands are 0x7FFF, 0x8000 and 0x8001; for n = -1 the middle one is
            // 0xFFFF8000, or -0.5. The sum is taken in 64 bits and fits into 32 for every n.
            int32_t x = static_cast<int32_t>(static_cast<uint32_t>(n * 65536 + 32768 + delta));
            m.Check(FIXROUND(x), ref::FixRound(x), [x] { return Hex(static_cast<uint32_t>(x)); });
        }
    EXPECT_TRUE(m.None());
}

} // namespace
