// MapCoordinate alone: the worked examples of a wide and a tall area in every mode,
// the mask weight, the centre pixel, the identity cases and the quarter-pixel index.
#include "engine/coordinate_mapping.h"
#include "tests/engine/mapping_support.h"
#include <gtest/gtest.h>

namespace {

constexpr int16_t NONE = MAP_NO_MASK; // -1 in the loops below

struct Example {
    int16_t row, col, mode;
    int32_t index;       // the quarter-pixel distance looked up
    double v, h;         // the source point
    bool vExact, hExact; // a coordinate that must come out exactly (a whole pixel)
};

int32_t IndexOf(const MapGeometry& g, int16_t row, int16_t col, int16_t mode) {
    Fixed dx = StretchedColumnOffset(g, col), dy = StretchedRowOffset(g, row);
    return mode == MODE_NORMAL ? RadialIndex(dx, dy) : AxisIndex(mode == MODE_HORIZONTAL ? dx : dy);
}

void CheckExamples(const MapGeometry& g, const Example* examples, size_t count) {
    for (size_t n = 0; n < count; ++n) {
        const Example& e = examples[n];
        SCOPED_TRACE(testing::Message() << "row " << e.row << ", col " << e.col << ", mode " << e.mode);
        EXPECT_EQ(IndexOf(g, e.row, e.col, e.mode), e.index);
        SourcePoint p = MapCoordinate(g, e.row, e.col, e.mode, NONE);
        if (e.vExact)
            EXPECT_EQ(p.v, static_cast<Fixed>(e.v * 65536));
        else
            EXPECT_NEAR(ToDouble(p.v), e.v, 1e-3);
        if (e.hExact)
            EXPECT_EQ(p.h, static_cast<Fixed>(e.h * 65536));
        else
            EXPECT_NEAR(ToDouble(p.h), e.h, 1e-3);
        // A mask byte m leaves m/256 of the displacement; 0 keeps the pixel in place.
        for (int16_t mask : {0, 128, 255}) {
            SourcePoint q = MapCoordinate(g, e.row, e.col, e.mode, mask);
            EXPECT_NEAR(ToDouble(q.v) - e.row, (ToDouble(p.v) - e.row) * mask / 256, 1.0 / 256)
                << "mask " << mask;
            EXPECT_NEAR(ToDouble(q.h) - e.col, (ToDouble(p.h) - e.col) * mask / 256, 1.0 / 256)
                << "mask " << mask;
        }
        SourcePoint still = MapCoordinate(g, e.row, e.col, e.mode, 0);
        EXPECT_EQ(still.v, WholeFixed(e.row));
        EXPECT_EQ(still.h, WholeFixed(e.col));
    }
}

TEST(MapCoordinate, WideAreaBulge) {
    // 200 x 100: halfWidth 100, halfHeight 50, rows stretched by 2.
    auto profile = MakeTestProfile(200, 100, 100);
    const Example examples[] = {
        {50, 150, MODE_NORMAL, 200, 50.0, 133.367, true, false},
        {25, 150, MODE_NORMAL, 282, 32.288, 135.423, false, false},
        {25, 150, MODE_HORIZONTAL, 200, 25.0, 133.367, true, false},
        {25, 150, MODE_VERTICAL, 200, 33.316, 150.0, false, true},
    };
    CheckExamples(profile->geometry, examples, std::size(examples));
}

TEST(MapCoordinate, WideAreaMaskWeights) {
    auto profile = MakeTestProfile(200, 100, 100);
    const struct {
        int16_t mask;
        double h;
    } cases[] = {{NONE, 133.367}, {255, 133.433}, {128, 141.684}, {0, 150.0}};
    for (const auto& c : cases) {
        SourcePoint p = MapCoordinate(profile->geometry, 50, 150, MODE_NORMAL, c.mask);
        EXPECT_EQ(p.v, 50 << 16) << "mask " << c.mask;
        EXPECT_NEAR(ToDouble(p.h), c.h, 1e-3) << "mask " << c.mask;
    }
    EXPECT_EQ(MapCoordinate(profile->geometry, 50, 150, MODE_NORMAL, 0).h, 150 << 16);
}

TEST(MapCoordinate, TallAreaPinch) {
    // 100 x 200, amount -100: columns stretched by 2.
    auto profile = MakeTestProfile(100, 200, -100);
    const Example examples[] = {
        {150, 25, MODE_NORMAL, 282, 163.154, 18.423, false, false},
        {150, 25, MODE_HORIZONTAL, 200, 150.0, 14.722, true, false},
        {150, 25, MODE_VERTICAL, 200, 170.555, 25.0, false, true},
    };
    CheckExamples(profile->geometry, examples, std::size(examples));
}

TEST(MapCoordinate, FarCornerLiesJustOutside) {
    // Index 565 is the profile's radius; amount 100's clamped entries are 0x10001.
    auto profile = MakeTestProfile(200, 100, 100);
    EXPECT_EQ(IndexOf(profile->geometry, 0, 0, MODE_NORMAL), 565);
    SourcePoint p = MapCoordinate(profile->geometry, 0, 0, MODE_NORMAL, NONE);
    EXPECT_LT(p.v, 0);
    EXPECT_LT(p.h, 0);
    EXPECT_NEAR(ToDouble(p.v), -0.001, 1e-3);
    EXPECT_NEAR(ToDouble(p.h), -0.001, 1e-3);
}

TEST(MapCoordinate, CentrePixelMapsToItself) {
    // Offsets 0 and index 0, whatever entry 0 holds (0x7FFFFFFF for a bulge).
    const int16_t sizes[][2] = {{200, 100}, {100, 200}, {7, 7}, {1, 1}, {2, 9}, {301, 7}};
    for (const auto& s : sizes)
        for (int16_t amount : {-100, 0, 100}) {
            auto profile = MakeTestProfile(s[0], s[1], amount);
            const MapGeometry& g = profile->geometry;
            for (int16_t mode : {MODE_NORMAL, MODE_HORIZONTAL, MODE_VERTICAL})
                for (int16_t mask : {-1, 0, 255}) {
                    SourcePoint p = MapCoordinate(g, g.halfHeight, g.halfWidth, mode, mask);
                    EXPECT_EQ(p.v, WholeFixed(g.halfHeight)) << s[0] << " x " << s[1] << ", mode " << mode;
                    EXPECT_EQ(p.h, WholeFixed(g.halfWidth)) << s[0] << " x " << s[1] << ", mode " << mode;
                }
        }
}

// Every pixel of a square area, checked exactly: amount 0 with and without a mask, and
// mask 0 at any amount. Reports how many pixels moved and the largest move.
TEST(MapCoordinate, SquareIdentities) {
    for (int16_t side : {1, 2, 5, 64}) {
        for (int16_t amount : {-100, -37, 0, 37, 100}) {
            auto profile = MakeTestProfile(side, side, amount);
            for (int16_t mode : {MODE_NORMAL, MODE_HORIZONTAL, MODE_VERTICAL}) {
                for (int16_t mask : {-1, 0, 128, 255}) {
                    if (amount != 0 && mask != 0)
                        continue;
                    int moved = 0;
                    int32_t worst = 0;
                    for (int16_t row = 0; row < side; ++row)
                        for (int16_t col = 0; col < side; ++col) {
                            SourcePoint p = MapCoordinate(profile->geometry, row, col, mode, mask);
                            int32_t d =
                                std::max(std::abs(p.v - WholeFixed(row)), std::abs(p.h - WholeFixed(col)));
                            moved += d != 0;
                            worst = std::max(worst, d);
                        }
                    EXPECT_EQ(moved, 0) << side << " x " << side << ", amount " << amount << ", mode " << mode
                                        << ", mask " << mask << ": largest move " << worst << "/65536";
                }
            }
        }
    }
}

TEST(MapCoordinate, NegativeOffsetsRoundDown) {
    // 3 x 3: columns 0 and 2 are one pixel either side, four quarter pixels each.
    auto square = MakeTestProfile(3, 3, 100);
    EXPECT_EQ(IndexOf(square->geometry, 1, 0, MODE_HORIZONTAL), 4);
    EXPECT_EQ(IndexOf(square->geometry, 1, 2, MODE_HORIZONTAL), 4);
    EXPECT_EQ(IndexOf(square->geometry, 1, 0, MODE_NORMAL), 4);
    // 3 x 7: columns stretched by 7/3; +2.3333 is 9 quarter pixels, -2.3333 rounds to -10.
    auto tall = MakeTestProfile(3, 7, 100);
    EXPECT_EQ(IndexOf(tall->geometry, 3, 2, MODE_HORIZONTAL), 9);
    EXPECT_EQ(IndexOf(tall->geometry, 3, 0, MODE_HORIZONTAL), 10);
}

TEST(MapCoordinate, ComponentsMatchTheWholeMapping) {
    // The tile loop's one-axis shortcuts give the same coordinate as MapCoordinate.
    const int16_t sizes[][2] = {{200, 100}, {100, 200}, {37, 37}, {13, 2}};
    for (const auto& s : sizes) {
        auto profile = MakeTestProfile(s[0], s[1], -63);
        const MapGeometry& g = profile->geometry;
        int differ = 0;
        for (int16_t row = 0; row < s[1]; ++row)
            for (int16_t col = 0; col < s[0]; ++col) {
                differ += MapHorizontal(g, col) != MapCoordinate(g, row, col, MODE_HORIZONTAL, NONE).h;
                differ += MapVertical(g, row) != MapCoordinate(g, row, col, MODE_VERTICAL, NONE).v;
            }
        EXPECT_EQ(differ, 0) << s[0] << " x " << s[1];
    }
}

} // namespace
