// LONG2X, FIX2X, FRAC2X, X2LONG, X2FIX, X2FRAC and the Comp64 conversion: documented
// cases (doubles as their 8 bytes) and differential runs against the floating-point
// reference, on both paths.
#include "fixmath/fixmath.h"
#include "tests/fixmath/operands.h"
#include "tests/fixmath/path_fixture.h"
#include "tests/fixmath/reference.h"
#include <bit>
#include <cmath>

namespace {

// Fixture for tests that run once per CPU path. The public routines are called by their plain
// names, but the Comp64 conversion has one body per path, so ToComp picks the body that belongs to
// the path under test. Calling it directly gives the 64-bit value without a far result area.
class DoubleConversions : public OnEachPath {
  protected:
    int64_t ToComp(uint64_t bits) const {
        return SixteenBitPath() ? DoubleToComp16(bits) : DoubleToComp32(bits);
    }
};
INSTANTIATE_ON_BOTH_PATHS(DoubleConversions);

// Results are compared as bit patterns because == on doubles treats 0.0 and -0.0 as equal and a
// NaN as unequal to itself. An exact conversion has to match in the sign bit as well.
uint64_t Bits(double d) {
    return std::bit_cast<uint64_t>(d);
}
double FromBits(uint64_t bits) {
    return std::bit_cast<double>(bits);
}

struct ToDoubleCase {
    double (*routine)(int32_t);
    const char* name;
    // Kept unsigned so the table can hold patterns such as 0xFFFFFFFF, which would be a narrowing
    // error in a braced initializer for int32_t. The test casts back to int32_t for the call, so
    // 0xFFFFFFFF arrives as -1.
    uint32_t argument;
    uint64_t expected;
};
struct FromDoubleCase {
    int32_t (*routine)(double);
    const char* name;
    double argument;
    uint32_t expected;
};

TEST_P(DoubleConversions, DocumentedCases) {
    // Expected values follow from the scale: FIX2X divides by 2^16 and FRAC2X by 2^30. FIX2X(1) is
    // 2^-16, so its exponent field is 1023 - 16 = 1007 = 0x3EF, with a zero fraction.
    // FRAC2X(0xFFFFFFFF) is -2^-30: exponent 993 = 0x3E1, and the sign bit turns the top digits
    // into 0xBE1.
    for (ToDoubleCase c :
         std::initializer_list<ToDoubleCase>{{LONG2X, "LONG2X", 0, 0},
                                             {LONG2X, "LONG2X", 1, 0x3FF0000000000000},
                                             {LONG2X, "LONG2X", 0xFFFFFFFF, 0xBFF0000000000000},
                                             {LONG2X, "LONG2X", 0x80000000, 0xC1E0000000000000},
                                             {LONG2X, "LONG2X", 0x7FFFFFFF, 0x41DFFFFFFFC00000},
                                             {FIX2X, "FIX2X", 0x00018000, 0x3FF8000000000000},
                                             {FIX2X, "FIX2X", 1, 0x3EF0000000000000},
                                             {FIX2X, "FIX2X", 0x80000000, 0xC0E0000000000000},
                                             {FRAC2X, "FRAC2X", 0x40000000, 0x3FF0000000000000},
                                             {FRAC2X, "FRAC2X", 0xFFFFFFFF, 0xBE10000000000000}})
        EXPECT_EQ(Bits(c.routine(static_cast<int32_t>(c.argument))), c.expected)
            << c.name << "(" << Hex(c.argument) << ")";

    const double infinity = HUGE_VAL, quietNaN = FromBits(0x7FF8000000000000);
    // These rows pin down two rules. Fractions are cut toward zero, not floored: -2.5 gives -2,
    // and -1/3 as Fixed is -21845.33, which becomes -21845 = 0xFFFFAAAB. Values out of range
    // saturate instead of wrapping: 32768.0 scaled by 2^16 is 2^31, one more than an int32_t
    // holds, so X2FIX gives 0x7FFFFFFF. A NaN gives the positive limit.
    for (FromDoubleCase c :
         std::initializer_list<FromDoubleCase>{{X2LONG, "X2LONG", 2.5, 2},
                                               {X2LONG, "X2LONG", -2.5, 0xFFFFFFFE},
                                               {X2LONG, "X2LONG", 0.999, 0},
                                               {X2LONG, "X2LONG", 2147483648.0, 0x7FFFFFFF},
                                               {X2LONG, "X2LONG", -2147483648.0, 0x80000000},
                                               {X2LONG, "X2LONG", -1e300, 0x80000000},
                                               {X2LONG, "X2LONG", infinity, 0x7FFFFFFF},
                                               {X2LONG, "X2LONG", quietNaN, 0x7FFFFFFF},
                                               {X2FIX, "X2FIX", 1.0, 0x00010000},
                                               {X2FIX, "X2FIX", -0.5, 0xFFFF8000},
                                               {X2FIX, "X2FIX", 1.0 / 3, 0x00005555},
                                               {X2FIX, "X2FIX", -1.0 / 3, 0xFFFFAAAB},
                                               {X2FIX, "X2FIX", std::ldexp(1.0, -16), 1},
                                               {X2FIX, "X2FIX", -std::ldexp(1.0, -16), 0xFFFFFFFF},
                                               {X2FIX, "X2FIX", std::ldexp(1.0, -17), 0},
                                               {X2FIX, "X2FIX", -std::ldexp(1.0, -17), 0},
                                               {X2FIX, "X2FIX", 32768.0, 0x7FFFFFFF},
                                               {X2FIX, "X2FIX", -32768.0, 0x80000000},
                                               {X2FRAC, "X2FRAC", 1.0, 0x40000000},
                                               {X2FRAC, "X2FRAC", 0.5, 0x20000000},
                                               {X2FRAC, "X2FRAC", -1.0, 0xC0000000},
                                               {X2FRAC, "X2FRAC", 2.0, 0x7FFFFFFF},
                                               {X2FRAC, "X2FRAC", -2.0, 0x80000000}})
        EXPECT_EQ(static_cast<uint32_t>(c.routine(c.argument)), c.expected)
            << c.name << "(" << c.argument << ")";

    struct CompCase {
        double argument;
        uint32_t hi, lo;
    };
    // The 64-bit conversion cuts toward zero and saturates too: -1.5 becomes -1, which is all ones
    // in both halves, and 2^63 becomes the largest int64_t, while -2^63 still fits. Below 2^52
    // neighbouring doubles are 0.5 apart, so 2^52 - 0.5 is exact and has to lose its half, leaving
    // 2^52 - 1.
    for (CompCase c : std::initializer_list<CompCase>{{std::ldexp(1.0, 52) - 0.5, 0x000FFFFF, 0xFFFFFFFF},
                                                      {-1.5, 0xFFFFFFFF, 0xFFFFFFFF},
                                                      {std::ldexp(1.0, 32), 1, 0},
                                                      {std::ldexp(1.0, 63), 0x7FFFFFFF, 0xFFFFFFFF},
                                                      {-std::ldexp(1.0, 63), 0x80000000, 0},
                                                      {-1e300, 0x80000000, 0},
                                                      {0.0, 0, 0},
                                                      {-0.0, 0, 0}}) {
        // Made unsigned so that the shift below fills with zeros. With a signed value the high
        // half of -1 would be sign-extended to 64 ones and would not equal the 32-bit c.hi.
        uint64_t value = static_cast<uint64_t>(ToComp(Bits(c.argument)));
        EXPECT_EQ(value >> 32, c.hi) << "NUM2COMP(" << c.argument << ")";
        EXPECT_EQ(value & 0xFFFFFFFF, c.lo) << "NUM2COMP(" << c.argument << ")";
    }
}

// To double: every result is exact, so the reference is the double arithmetic itself.
TEST_P(DoubleConversions, ToDoubleMatchesReference) {
    std::vector<int32_t> operands = BoundaryOperands();
    // The fixed seed gives both paths the same operands. The random values are added to the
    // boundary ones, so one loop covers both.
    OperandStream stream(0xD0B1);
    for (int i = 0; i < 300000; ++i)
        operands.push_back(stream.Next32());
    // One collector per routine, read only after the loop, so a failure names the routine at fault
    // and a bad operand does not stop the others from being checked.
    Mismatches long2x, fix2x, frac2x;
    for (int32_t x : operands) {
        auto describe = [x] { return Hex(static_cast<uint32_t>(x)); };
        long2x.Check(Bits(LONG2X(x)), ref::ScaledToDouble(x, 0), describe);
        // The second argument of the reference is the number of fraction bits: 0 for a long, 16
        // for Fixed, 30 for Frac. ScaledToDouble returns the bits of the double, hence Bits() on
        // the routine's result.
        fix2x.Check(Bits(FIX2X(x)), ref::ScaledToDouble(x, 16), describe);
        frac2x.Check(Bits(FRAC2X(x)), ref::ScaledToDouble(x, 30), describe);
    }
    EXPECT_TRUE(long2x.None()) << "LONG2X";
    EXPECT_TRUE(fix2x.None()) << "FIX2X";
    EXPECT_TRUE(frac2x.None()) << "FRAC2X";
}

TEST_P(DoubleConversions, FromDoubleMatchesReference) {
    // Operands are held as 64-bit patterns, so NaNs, infinities and both zeros can be listed,
    // sorted and printed like any other value.
    std::vector<uint64_t> operands = BoundaryDoubles();
    OperandStream stream(0xD0B2);
    for (int i = 0; i < 300000; ++i)
        operands.push_back(stream.NextDouble());
    // Every Fixed and Frac round trip, too: x -> double -> x is the identity.
    for (int32_t x : BoundaryOperands())
        for (int scale : {0, 16, 30})
            operands.push_back(ref::ScaledToDouble(x, scale));
    Mismatches x2long, x2fix, x2frac, num2comp;
    // Each pattern goes through all four conversions, whatever scale it was made for. The image of
    // x = 1 at scale 30 is 2^-30, for example: X2FRAC has to return 1 for it, and the other three
    // 0.
    for (uint64_t bits : operands) {
        auto describe = [bits] { return Hex(bits); };
        double d = FromBits(bits);
        x2long.Check(X2LONG(d), ref::DoubleToScaled(bits, 0), describe);
        x2fix.Check(X2FIX(d), ref::DoubleToScaled(bits, 16), describe);
        x2frac.Check(X2FRAC(d), ref::DoubleToScaled(bits, 30), describe);
        // Compared as one int64_t, so an error in either half shows up here. The byte order of the
        // stored result is a separate matter for the far pointer tests.
        num2comp.Check(ToComp(bits), ref::DoubleToComp(bits), describe);
    }
    EXPECT_TRUE(x2long.None()) << "X2LONG";
    EXPECT_TRUE(x2fix.None()) << "X2FIX";
    EXPECT_TRUE(x2frac.None()) << "X2FRAC";
    EXPECT_TRUE(num2comp.None()) << "NUM2COMP";
}

} // namespace
