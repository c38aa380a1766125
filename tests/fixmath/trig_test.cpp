// FRACSIN, FRACCOS and FIXATAN2: documented bit-exact cases, and the stated error bounds
// checked in double precision, on both paths.
#include "fixmath/fixmath.h"
#include "tests/fixmath/operands.h"
#include "tests/fixmath/path_fixture.h"
#include <cmath>
#include <numbers>

namespace {

struct TrigCase {
    uint32_t argument, expected;
};
struct AngleCase {
    uint32_t x, y, expected;
};

class Trig : public OnEachPath {};
INSTANTIATE_ON_BOTH_PATHS(Trig);

double FracValue(Frac f) {
    return std::ldexp(static_cast<double>(f), -30);
}
double FixedValue(Fixed f) {
    return std::ldexp(static_cast<double>(f), -16);
}

TEST_P(Trig, DocumentedCases) {
    const uint32_t quarter = QUARTER_PI_FIXED, half = HALF_PI_FIXED, pi = PI_FIXED;
    for (TrigCase c : std::initializer_list<TrigCase>{{0, 0},
                                                      {half, 0x40000000},
                                                      {0u - half, 0xC0000000},
                                                      {0x00010000, 0x35DAA2B1},
                                                      {0xFFFF0000, 0xCA255D4F},
                                                      {quarter, 0x2D413CCD},
                                                      {pi, 0}})
        EXPECT_EQ(static_cast<uint32_t>(FRACSIN(static_cast<Fixed>(c.argument))), c.expected)
            << "FRACSIN(" << Hex(c.argument) << ")";
    for (TrigCase c : std::initializer_list<TrigCase>{{0, 0x40000000},
                                                      {0x00010000, 0x22945A21},
                                                      {0xFFFF0000, 0x22945A21},
                                                      {quarter, 0x2D413CCE},
                                                      {pi, 0xC0000000},
                                                      {half, 0}})
        EXPECT_EQ(static_cast<uint32_t>(FRACCOS(static_cast<Fixed>(c.argument))), c.expected)
            << "FRACCOS(" << Hex(c.argument) << ")";
    for (AngleCase c : std::initializer_list<AngleCase>{{0x00010000, 0, 0},
                                                        {0, 0x00010000, 0x00019220},
                                                        {0xFFFF0000, 0, 0x00032440},
                                                        {0, 0xFFFF0000, 0xFFFE6DE0},
                                                        {0x00010000, 0x00010000, 0x0000C910},
                                                        {0xFFFF0000, 0xFFFF0000, 0xFFFDA4D0},
                                                        {0x00010000, 0xFFFF0000, 0xFFFF36F0},
                                                        {0xFFFF0000, 0x00010000, 0x00025B30},
                                                        {3, 4, 0x0000ED64},
                                                        {0, 0, 0x0000B3A6},
                                                        // around the halving threshold tan(pi/8)
                                                        {0x40000000, 0x1A82799A, 0x00006488},
                                                        {0x40000000, 0x1A82799B, 0x00006487},
                                                        {0x40000000, 0x1A82FFFF, 0x00006489}})
        EXPECT_EQ(static_cast<uint32_t>(FIXATAN2(static_cast<Fixed>(c.x), static_cast<Fixed>(c.y))),
                  c.expected)
            << "FIXATAN2(" << Hex(c.x) << ", " << Hex(c.y) << ")";
}

// -2^31 keeps the magnitude 0x80000000, which FRACDIV reads as -2.0; where that is the
// divisor of a zero numerator, or both magnitudes tie, the steps still give the angle
// of the point.
TEST_P(Trig, MostNegativeArgumentsFollowTheSteps) {
    for (AngleCase c : std::initializer_list<AngleCase>{{0x80000000, 0, 0x00032440},
                                                        {0, 0x80000000, 0xFFFE6DE0},
                                                        {0x80000000, 0x80000000, 0xFFFDA4D0},
                                                        {0x80000000, 1, 0x00032440},
                                                        {1, 0x80000000, 0xFFFE6DE0}})
        EXPECT_EQ(static_cast<uint32_t>(FIXATAN2(static_cast<Fixed>(c.x), static_cast<Fixed>(c.y))),
                  c.expected)
            << "FIXATAN2(" << Hex(c.x) << ", " << Hex(c.y) << ")";
}

// Within -2pi..2pi every argument, against the true sine and cosine.
TEST_P(Trig, SineAndCosineWithinBoundOverTwoTurns) {
    const int32_t twoPi = static_cast<int32_t>(std::ceil(2 * std::numbers::pi * 65536));
    double worstSine = 0, worstCosine = 0;
    for (int32_t x = -twoPi; x <= twoPi; ++x) {
        worstSine = std::max(worstSine, std::fabs(FracValue(FRACSIN(x)) - std::sin(FixedValue(x))));
        worstCosine = std::max(worstCosine, std::fabs(FracValue(FRACCOS(x)) - std::cos(FixedValue(x))));
    }
    EXPECT_LE(worstSine, 1.8e-5);
    EXPECT_LE(worstCosine, 1.8e-5);
}

// The angle the reduction really evaluates: q octants of the true pi/4 plus the remainder
// r of the rounded one (odd octants: q + 1 octants less the rounded pi/4 minus r).
// Against it the polynomials alone stay within 1.6e-6 (largest at the octant ends) for
// every argument: the phase drift aside, nothing grows with |x|.
double ReducedAngle(Fixed x) {
    uint32_t magnitude = x < 0 ? 0u - static_cast<uint32_t>(x) : static_cast<uint32_t>(x);
    uint32_t octant = magnitude / QUARTER_PI_FIXED, rest = magnitude % QUARTER_PI_FIXED;
    // An odd octant is evaluated backwards from its upper end.
    double angle = octant % 2 == 0
                       ? octant * (std::numbers::pi / 4) + rest / 65536.0
                       : (octant + 1) * (std::numbers::pi / 4) - (QUARTER_PI_FIXED - rest) / 65536.0;
    return x < 0 ? -angle : angle;
}

constexpr double POLYNOMIAL_BOUND = 2e-6;

TEST_P(Trig, PolynomialsWithinBoundInEveryOctant) {
    double worst = 0;
    OperandStream stream(0x7216);
    std::vector<int32_t> arguments;
    // Every remainder of the first eight octants, and random arguments anywhere.
    for (int32_t x = 0; x < static_cast<int32_t>(8 * QUARTER_PI_FIXED); ++x)
        arguments.push_back(x);
    for (int i = 0; i < 200000; ++i)
        arguments.push_back(stream.Next32());
    for (int32_t x : arguments) {
        double angle = ReducedAngle(x);
        worst = std::max(worst, std::fabs(FracValue(FRACSIN(x)) - std::sin(angle)));
        worst = std::max(worst, std::fabs(FracValue(FRACCOS(x)) - std::cos(std::fabs(angle))));
    }
    EXPECT_LE(worst, POLYNOMIAL_BOUND);
}

TEST_P(Trig, ArctangentWithinBound) {
    OperandStream stream(0x7217);
    double worst = 0;
    std::string worstCase;
    auto check = [&](int32_t x, int32_t y) {
        if (x == INT32_MIN || y == INT32_MIN || (x == 0 && y == 0))
            return; // defined by the steps, not by the bound
        double error = std::fabs(FixedValue(FIXATAN2(x, y)) - std::atan2(double(y), double(x)));
        if (error > worst) {
            worst = error;
            worstCase = Hex(static_cast<uint32_t>(x)) + ", " + Hex(static_cast<uint32_t>(y));
        }
    };
    for (int32_t x : BoundaryOperands())
        for (int32_t y : BoundaryOperands())
            check(x, y);
    for (int i = 0; i < 300000; ++i)
        check(stream.Next32(), stream.Next32());
    EXPECT_LE(worst, 2.5e-5) << worstCase;
}

// The paths share the trigonometry and differ only in FRACMUL, FRACDIV and FRACSQRT; the
// whole routines agree bit for bit, the arguments of -2^31 (defined only by the steps)
// included.
TEST(TrigPaths, IdenticalOnBothPaths) {
    int16_t saved = CpuPath;
    OperandStream stream(0x7218);
    std::vector<std::pair<int32_t, int32_t>> pairs;
    for (int32_t x : BoundaryOperands())
        for (int32_t y : BoundaryOperands())
            pairs.emplace_back(x, y);
    for (int i = 0; i < 100000; ++i)
        pairs.emplace_back(stream.Next32(), stream.Next32());
    Mismatches sine, cosine, arctangent;
    for (auto [x, y] : pairs) {
        CpuPath = CPU_PATH_32;
        Frac s32 = FRACSIN(x), c32 = FRACCOS(x);
        Fixed a32 = FIXATAN2(x, y);
        CpuPath = CPU_PATH_16;
        auto describe = [x, y] {
            return Hex(static_cast<uint32_t>(x)) + ", " + Hex(static_cast<uint32_t>(y));
        };
        sine.Check(FRACSIN(x), s32, describe);
        cosine.Check(FRACCOS(x), c32, describe);
        arctangent.Check(FIXATAN2(x, y), a32, describe);
    }
    CpuPath = saved;
    EXPECT_TRUE(sine.None()) << "FRACSIN";
    EXPECT_TRUE(cosine.None()) << "FRACCOS";
    EXPECT_TRUE(arctangent.None()) << "FIXATAN2";
}

} // namespace
