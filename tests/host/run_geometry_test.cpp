// The run's sizes and ratios, against plain integer references.
#include "host/run_geometry.h"
#include "tests/host/host_test.h"

namespace {
// Checks how the run's sizes are derived: SetAreaSize takes width and height from the selection
// bounds into pluginState, then SetAspectGeometry computes the halves and 16.16 ratios from them.
// That order matters, since the second step reads what the first stored. ProfileDiameter works
// from its arguments alone.
class RunGeometryTest : public HostTest {};

FilterParamBlock Bounds(int16_t top, int16_t left, int16_t bottom, int16_t right) {
    FilterParamBlock block{};
    block.selectionBounds.top.set(top);
    block.selectionBounds.left.set(left);
    block.selectionBounds.bottom.set(bottom);
    block.selectionBounds.right.set(right);
    return block;
}
} // namespace

TEST_F(RunGeometryTest, HalvesRoundTowardMinusInfinity) {
    struct Case {
        int16_t width, height, halfWidth, halfHeight;
    };
    // Rounding down shows only for negative odd sizes: -3 gives -2, where plain division would
    // give -1.
    const Case cases[] = {{301, 7, 150, 3}, {100, 50, 50, 25}, {1, 0, 0, 0}, {-3, -1, -2, -1}};
    for (const Case& c : cases) {
        // The bounds start at 10 and 20, so mistaking an edge for a size would be noticed.
        SetAreaSize(Bounds(10, 20, int16_t(10 + c.height), int16_t(20 + c.width)));
        EXPECT_EQ(pluginState.areaWidth, c.width);
        EXPECT_EQ(pluginState.areaHeight, c.height);
        SetAspectGeometry();
        EXPECT_EQ(pluginState.halfWidth, c.halfWidth);
        EXPECT_EQ(pluginState.halfHeight, c.halfHeight);
    }
}

TEST_F(RunGeometryTest, RatiosAreTruncatedSixteenBitQuotients) {
    struct Case {
        int16_t width, height;
    };
    for (Case c : {Case{300, 100}, Case{100, 300}, Case{7, 3}, Case{1000, 600}, Case{1, 1}}) {
        pluginState.areaWidth = c.width;
        pluginState.areaHeight = c.height;
        SetAspectGeometry();
        // For 7 by 3 this is 458752 / 3, which is cut to 152917.
        EXPECT_EQ(pluginState.widthPerHeight, int32_t((int64_t(c.width) << 16) / c.height));
        EXPECT_EQ(pluginState.heightPerWidth, int32_t((int64_t(c.height) << 16) / c.width));
    }
    // Only the low 16 bits of the sizes take part: 65636 acts as 100.
    pluginState.areaWidth = 65536 + 100;
    pluginState.areaHeight = 50;
    SetAspectGeometry();
    // 100 / 50 is 2, or 131072 in 16.16 form.
    EXPECT_EQ(pluginState.widthPerHeight, 2 << 16);
}

TEST_F(RunGeometryTest, DiameterIsTwiceTheLargerSideInSixteenBits) {
    EXPECT_EQ(ProfileDiameter(1000, 600), 2000);
    EXPECT_EQ(ProfileDiameter(600, 1000), 2000);
    EXPECT_EQ(ProfileDiameter(0, 0), 0);
    EXPECT_EQ(ProfileDiameter(-10, 20), 40);
    // Twice 20000 is 40000, which wraps to -25536 in a signed 16-bit result.
    EXPECT_EQ(ProfileDiameter(20000, 5), int16_t(40000 - 65536));
}
