// The row forms of the normal mode's index (RadialIndexes, whose 32-bit path carries the
// root from pixel to pixel, and RadialIndexesInLanes) against SHORTHYPOT and against the definition of the
// floor root (r^2 <= n < (r+1)^2, plain integer math): whole rows of several areas, cut into tiles, and
// sampled rows of offsets with every kind of step; and the inline multiply and hypotenuse on both instruction
// paths.
#include "engine/coordinate_mapping.h"
#include "engine/lane_rows.h"
#include "tests/engine/mapping_support.h"
#include <cfenv>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The library's path flag, set for one scope.
class OnPath16 {
  public:
    explicit OnPath16(bool sixteen) : saved(CpuPath) { CpuPath = sixteen ? CPU_PATH_16 : CPU_PATH_32; }
    ~OnPath16() { CpuPath = saved; }

  private:
    int16_t saved;
};

// Offsets in whole quarter pixels, as Fixed values whose QuarterPixels is q.
Fixed QuarterOffset(int32_t q) {
    return static_cast<Fixed>(static_cast<uint32_t>(q) << 14);
}

// The index is the root's low 16 bits read as a short, as RadialIndex gives it (roots from
// 32768 on only arise outside an area's offsets).
bool IsFloorRoot(int32_t index, int16_t a, int16_t b) {
    int64_t n = int64_t{a} * a + int64_t{b} * b, r = static_cast<uint16_t>(index);
    return index == static_cast<int16_t>(index) && r * r <= n && (r + 1) * (r + 1) > n;
}

// Checks one row of up to 128 offsets; counts and describes the first mismatches.
struct RowChecker {
    int checked = 0, wrong = 0;
    std::string first;

    // The carried row, and where the processor has them the lanes (the first columns in
    // sets of eight).
    void Check(const Fixed* dxs, int32_t columns, Fixed dy, bool againstShortHypot) {
        int32_t indexes[128];
        RadialIndexes(dxs, columns, dy, indexes);
        CheckIndexes(dxs, columns, dy, againstShortHypot, indexes);
        if (LaneRowsInUse()) {
            int32_t done = RadialIndexesInLanes(dxs, columns, dy, indexes);
            EXPECT_EQ(done, columns - columns % 8);
            CheckIndexes(dxs, done, dy, againstShortHypot, indexes);
        }
    }

    void CheckIndexes(const Fixed* dxs, int32_t columns, Fixed dy, bool againstShortHypot,
                      const int32_t* indexes) {
        auto qy = static_cast<int16_t>(QuarterPixels(dy));
        for (int32_t c = 0; c < columns; ++c) {
            auto qx = static_cast<int16_t>(QuarterPixels(dxs[c]));
            bool good = IsFloorRoot(indexes[c], qx, qy) &&
                        (!againstShortHypot || indexes[c] == static_cast<int16_t>(SHORTHYPOT(qx, qy)));
            ++checked;
            if (!good && ++wrong <= 3)
                first += "(" + std::to_string(qx) + ", " + std::to_string(qy) + ") gave " +
                         std::to_string(indexes[c]) + "\n";
        }
    }
    ::testing::AssertionResult None() const {
        if (wrong == 0)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << wrong << " of " << checked << " indexes wrong:\n" << first;
    }
};

// Every row of an area, in tiles 128 columns wide, as the tile loop asks for them.
void CheckArea(int16_t width, int16_t height, bool sixteen) {
    SCOPED_TRACE(testing::Message() << width << " x " << height << (sixteen ? ", 16-bit path" : ""));
    auto profile = MakeTestProfile(width, height, 100);
    const MapGeometry& g = profile->geometry;
    OnPath16 path(sixteen);
    RowChecker checker;
    Fixed dxs[128];
    for (int16_t left = 0; left < width; left = static_cast<int16_t>(left + 128)) {
        int32_t columns = std::min<int32_t>(128, width - left);
        for (int32_t c = 0; c < columns; ++c)
            dxs[c] = StretchedColumnOffset(g, static_cast<int16_t>(left + c));
        for (int16_t row = 0; row < height; ++row)
            checker.Check(dxs, columns, StretchedRowOffset(g, row), true);
    }
    EXPECT_TRUE(checker.None());
}

TEST(RadialIndexes, WholeAreasOnBothPaths) {
    // Wide, tall (columns stretched by 2, by 37/5 and by 200: steps past the carried
    // range), square, odd sizes and one row or column.
    const int16_t shapes[][2] = {{200, 100}, {100, 200}, {130, 130}, {37, 91}, {5, 37},
                                 {5, 1000},  {1, 1},     {300, 1},   {1, 300}, {1031, 769}};
    for (bool sixteen : {false, true})
        for (const auto& shape : shapes)
            CheckArea(shape[0], shape[1], sixteen);
}

TEST(RadialIndexes, LargestSideThatFits) {
    CheckArea(11585, 3, false);
    CheckArea(3, 2900, false);
}

// Rows of offsets that start anywhere in the 16-bit range and step by every amount from
// one column to the next: within the carried range and beyond it, up and down, across
// zero, and at the ends of the range (|-32768| = 32768).
TEST(RadialIndexes, SampledRowsOfEveryStep) {
    const int32_t steps[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 16, 100, 4000, -1, -4, -8, -9, -300};
    const int16_t verticals[] = {0, 1, -1, 2, 7, -100, 1000, 4095, -16384, 32767, -32768};
    RowChecker checker;
    Fixed dxs[128];
    for (int16_t qy : verticals)
        for (int32_t step : steps)
            for (int32_t start = -32768; start <= 32767; start += 1237) {
                int32_t columns = 0;
                for (int32_t q = start; columns < 128 && q >= -32768 && q <= 32767; q += step) {
                    dxs[columns++] = QuarterOffset(q);
                    if (step == 0 && columns == 5)
                        break;
                }
                checker.Check(dxs, columns, QuarterOffset(qy), true);
            }
    EXPECT_TRUE(checker.None());
}

// Steps that change direction within a row, by up to the carried range.
TEST(RadialIndexes, RowsThatTurn) {
    RowChecker checker;
    Fixed dxs[128];
    for (int16_t qy : {0, 3, -50, 20000})
        for (int32_t seed = 1; seed < 200; ++seed) {
            uint32_t state = static_cast<uint32_t>(seed) * 2654435761u;
            int32_t q = static_cast<int32_t>(state % 65536) - 32768;
            for (int32_t c = 0; c < 128; ++c) {
                state = state * 1103515245u + 12345u;
                q = std::clamp<int32_t>(q + static_cast<int32_t>((state >> 16) % 17) - 8, -32768, 32767);
                dxs[c] = QuarterOffset(q);
            }
            checker.Check(dxs, 128, QuarterOffset(qy), true);
        }
    EXPECT_TRUE(checker.None());
}

// The lanes' root against the definition of the floor root (r^2 <= n < (r+1)^2, in 64
// bits). The estimate it corrects is a monotone function of the radicand, as the floor
// root is, so it is off by more than one somewhere only if it is at an end of some
// interval [k^2, (k+1)^2 - 1]: every k^2 - 1, k^2 and k^2 + 1 up to the largest radicand,
// 2^31, cover every place where the correction can matter. In every rounding mode, since
// the host's process may have set any.
TEST(InlineForms, LanesRootIsTheFloorRootAtEveryPerfectSquare) {
    if (!LaneRowsInUse())
        GTEST_SKIP() << "the processor has no 256-bit lanes";
    constexpr uint64_t LARGEST = uint64_t{1} << 31;
    std::vector<uint32_t> radicands;
    for (uint64_t k = 0; k <= 46341; ++k)
        for (uint64_t n : {k * k - 1, k * k, k * k + 1})
            if (n <= LARGEST)
                radicands.push_back(static_cast<uint32_t>(n));
    radicands.push_back(static_cast<uint32_t>(LARGEST));
    radicands.resize(radicands.size() + 8 - radicands.size() % 8, 0);
    const int savedMode = std::fegetround();
    for (int mode : {FE_TONEAREST, FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO}) {
        SCOPED_TRACE(testing::Message() << "rounding mode " << mode);
        ASSERT_EQ(std::fesetround(mode), 0);
        int wrong = 0;
        for (size_t i = 0; i < radicands.size(); i += 8) {
            uint32_t roots[8];
            FloorRootsInLanes(&radicands[i], roots);
            for (size_t k = 0; k < 8; ++k) {
                uint64_t n = radicands[i + k], r = roots[k];
                if (!(r * r <= n && (r + 1) * (r + 1) > n) && ++wrong <= 3)
                    ADD_FAILURE() << n << " gave " << r;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
    std::fesetround(savedMode);
}

// Operand pairs for the lanes' FIXMUL: every pair of a table of edge operands (signs,
// carries at the rounding boundary, the extremes) and random pairs, a multiple of eight
// of them, with the first operands of the kind a form takes.
enum FirstOperand { ANY_OPERAND, WHOLE_OPERAND, SHORT_OPERAND };

struct OperandPairs {
    std::vector<Fixed> a, b;
};

Fixed OfKind(uint32_t x, FirstOperand kind) {
    if (kind == WHOLE_OPERAND)
        return static_cast<Fixed>(x & 0xFFFF0000u);
    // From -0xFFFF to 0x10000: 0 and 0xFFFF map to the ends.
    if (kind == SHORT_OPERAND)
        return static_cast<Fixed>(x % 0x20000u) - 0xFFFF;
    return static_cast<Fixed>(x);
}

OperandPairs MultiplyOperands(FirstOperand kind) {
    const uint32_t edges[] = {0,          1,          2,          3,          0xFFFF,     0x10000,
                              0x10001,    0x18000,    0x7FFF,     0x8000,     0x7FFFFFFF, 0x80000000,
                              0x80000001, 0xFFFFFFFF, 0xFFFFFFFE, 0xFFFF0000, 0xFFFEFFFF, 0xFFFF8000,
                              0x00020000, 0x0001921E, 0x40000000, 0xC0000000, 0x12345678, 0xEDCBA988,
                              0x7FFF0000, 0x80010000, 0x00070000, 0xFFF90000, 0x2D410000, 0xD2BF0000,
                              0x0001FFFF, 0x0001FF00, 0x0000FEFF};
    OperandPairs pairs;
    for (uint32_t x : edges)
        for (uint32_t y : edges) {
            pairs.a.push_back(OfKind(x, kind));
            pairs.b.push_back(static_cast<Fixed>(y));
        }
    uint32_t state = 0x5EED;
    while (pairs.a.size() < 100000) {
        state = state * 1103515245u + 12345u;
        uint32_t x = state;
        state = state * 1103515245u + 12345u;
        // Every fourth operand small, so that products near the rounding boundary (or, for
        // whole operands, near 2^31) are common.
        uint32_t small = kind == WHOLE_OPERAND ? ((x >> 16) % 64) << 16 : (x >> 20) - 2048;
        pairs.a.push_back(OfKind(pairs.a.size() % 4 == 0 ? small : x, kind));
        pairs.b.push_back(static_cast<Fixed>(state ^ (x << 7)));
    }
    pairs.a.resize(pairs.a.size() - pairs.a.size() % 8);
    pairs.b.resize(pairs.a.size());
    return pairs;
}

// FIXMUL in the lanes against its 32-bit body: the general form, and the forms for a
// whole first operand and for one of at most 2^16.
TEST(InlineForms, LanesMultiplyAsTheThirtyTwoBitBody) {
    if (!LaneRowsInUse())
        GTEST_SKIP() << "the processor has no 256-bit lanes";
    using LaneMultiply = void (*)(const Fixed*, const Fixed*, Fixed*);
    const struct {
        const char* name;
        LaneMultiply multiply;
        FirstOperand kind;
    } forms[] = {{"general", FixMulInLanes, ANY_OPERAND},
                 {"whole first operand", FixMulWholeInLanes, WHOLE_OPERAND},
                 {"short first operand", FixMulShortInLanes, SHORT_OPERAND}};
    for (const auto& form : forms) {
        SCOPED_TRACE(form.name);
        OperandPairs pairs = MultiplyOperands(form.kind);
        int wrong = 0;
        for (size_t i = 0; i < pairs.a.size(); i += 8) {
            Fixed out[8];
            form.multiply(&pairs.a[i], &pairs.b[i], out);
            for (size_t k = 0; k < 8; ++k)
                if (out[k] != MulScaledInline32(pairs.a[i + k], pairs.b[i + k], 16) && ++wrong <= 3)
                    ADD_FAILURE() << std::hex << pairs.a[i + k] << " x " << pairs.b[i + k] << " gave "
                                  << out[k];
        }
        EXPECT_EQ(wrong, 0);
    }
}

// The inline forms take the 16-bit bodies on the 16-bit path: the one kind of product on
// which the paths differ (negative, of magnitude 2^32) shows which body ran.
TEST(InlineForms, FollowThePathFlag) {
    const Fixed minus32768 = static_cast<Fixed>(0x80000000u), two = 0x00020000;
    for (bool sixteen : {false, true}) {
        OnPath16 path(sixteen);
        EXPECT_EQ(FixMulInline(minus32768, two), FIXMUL(minus32768, two)) << sixteen;
        EXPECT_EQ(static_cast<uint32_t>(FixMulInline(minus32768, two)), sixteen ? 0u : 0x80000000u);
        const int16_t pairs[][2] = {{3, 4}, {-32768, -32768}, {0, -32768}, {0, 0},
                                    {1, 0}, {-1, 1},          {46, 12345}};
        for (const auto& p : pairs)
            EXPECT_EQ(ShortHypotInline(p[0], p[1]), SHORTHYPOT(p[0], p[1])) << p[0] << ", " << p[1];
    }
}

} // namespace
