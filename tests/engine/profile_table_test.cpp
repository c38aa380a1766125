// BuildProfileTable through a host record: the geometry it writes, the table's size, the
// largest side that still fits and the sizes it refuses, and allocation failure.
#include "engine/profile_table.h"
#include "host/plugin_memory.h"
#include "tests/engine/engine_run_support.h"
#include <gtest/gtest.h>

namespace {

DWORD BlockBytes(FARPTR address) {
    return GlobalSize(LOWORD(GlobalHandle(SELECTOROF(address))));
}

// A host for an area of the given size with prepare run and the amount set.
std::unique_ptr<TestHost> ForBuild(int16_t width, int16_t height, int16_t amount) {
    auto host = OpenRun(AreaSetup(width, height), amount, MODE_NORMAL);
    pluginState.currentAmount = amount;
    pluginState.resultCode = 0;
    return host;
}

TEST(BuildProfileTable, GeometryAndSizeOfTheWideArea) {
    auto host = ForBuild(200, 100, 100);
    BuildProfileTable();
    EXPECT_EQ(pluginState.resultCode, 0);
    EXPECT_EQ(pluginState.areaWidth, 200);
    EXPECT_EQ(pluginState.areaHeight, 100);
    EXPECT_EQ(pluginState.halfWidth, 100);
    EXPECT_EQ(pluginState.halfHeight, 50);
    EXPECT_EQ(pluginState.widthPerHeight, 0x20000);
    EXPECT_EQ(pluginState.heightPerWidth, 0x8000);
    EXPECT_EQ(pluginState.profileRadius, 565);
    FARPTR table = CurrentSettings().profileTable.get();
    ASSERT_NE(table, 0u);
    EXPECT_EQ(BlockBytes(table), 2264u);
    auto* entries = static_cast<const le32*>(FarResolve(table, 2264));
    EXPECT_EQ(entries[396].get(), 0x10001);
    EXPECT_EQ(entries[565].get(), 0x10001);
    EXPECT_NEAR(entries[198].get() / 65536.0, 2.0 / 3, 1e-4);
    ReleaseLocked(table);
    CurrentSettings().profileTable.set(0);
}

TEST(BuildProfileTable, SquareAndTinyAreas) {
    const struct {
        int16_t width, height;
        int16_t radius;
        int16_t halfWidth, halfHeight;
    } cases[] = {{64, 64, 181, 32, 32}, {1, 1, 2, 0, 0}, {301, 7, 851, 150, 3}, {2, 2, 5, 1, 1}};
    for (const auto& c : cases) {
        auto host = ForBuild(c.width, c.height, -37);
        BuildProfileTable();
        EXPECT_EQ(pluginState.resultCode, 0);
        EXPECT_EQ(pluginState.profileRadius, c.radius) << c.width << " x " << c.height;
        EXPECT_EQ(pluginState.halfWidth, c.halfWidth);
        EXPECT_EQ(pluginState.halfHeight, c.halfHeight);
        if (c.width == c.height) {
            EXPECT_EQ(pluginState.widthPerHeight, 0x10000);
            EXPECT_EQ(pluginState.heightPerWidth, 0x10000);
        }
        FARPTR table = CurrentSettings().profileTable.get();
        ASSERT_NE(table, 0u);
        EXPECT_EQ(BlockBytes(table), static_cast<DWORD>(c.radius + 1) * 4);
        ReleaseLocked(table);
        CurrentSettings().profileTable.set(0);
    }
}

TEST(BuildProfileTable, LargestSideThatFits) {
    // 11585 pixels: radius 32767, the last index a 16-bit counter can hold; 32768 entries.
    for (int16_t amount : {-100, 100}) {
        auto host = ForBuild(11585, 3, amount);
        BuildProfileTable();
        ASSERT_EQ(pluginState.resultCode, 0);
        EXPECT_EQ(pluginState.profileRadius, 32767);
        FARPTR table = CurrentSettings().profileTable.get();
        ASSERT_NE(table, 0u);
        EXPECT_EQ(BlockBytes(table), 32768u * 4);
        auto* entries = static_cast<const le32*>(FarResolve(table, 32768 * 4));
        // The rim and beyond are one; the last entry was written like every other.
        EXPECT_NEAR(entries[23166].get() / 65536.0, 1.0, 2.0 / 65536);
        EXPECT_NEAR(entries[32767].get() / 65536.0, 1.0, 2.0 / 65536);
        ReleaseLocked(table);
        CurrentSettings().profileTable.set(0);
    }
}

TEST(BuildProfileTable, RefusedSizesReleaseTheCoordinateBuffer) {
    // From 11586 the radius reads as negative; from 16384 even the diameter wraps, and
    // 32767 would wrap to a diameter of -2 and a tiny table that every pixel overruns.
    // (The test host's buffers of a 32767-pixel-wide area overflow its own offsets, so
    // that side is tried tall only.)
    const int16_t sizes[][2] = {{11586, 1}, {1, 11586}, {12000, 3}, {16383, 1}, {1, 16383},
                                {16384, 1}, {1, 16384}, {20000, 1}, {1, 32767}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(testing::Message() << size[0] << " x " << size[1]);
        auto host = ForBuild(size[0], size[1], 100);
        pluginState.coordBuffer = AllocLocked(64);
        FARPTR buffer = pluginState.coordBuffer;
        DWORD live = PlatformLiveBlockCount();
        BuildProfileTable();
        EXPECT_EQ(pluginState.resultCode, ERR_NO_MEMORY);
        EXPECT_EQ(CurrentSettings().profileTable.get(), 0u);
        EXPECT_EQ(pluginState.coordBuffer, 0u);
        EXPECT_EQ(GlobalHandle(SELECTOROF(buffer)), 0u) << "the coordinate buffer is still allocated";
        EXPECT_EQ(PlatformLiveBlockCount(), live - 1);
        // The geometry is written all the same.
        EXPECT_EQ(pluginState.areaWidth, size[0]);
        EXPECT_EQ(pluginState.areaHeight, size[1]);
    }
}

TEST(BuildProfileTable, AllocationFailure) {
    auto host = ForBuild(200, 100, 100);
    pluginState.coordBuffer = AllocLocked(64);
    CurrentSettings().profileTable.set(0x12340000); // must be overwritten, not kept
    PlatformFailNthAllocation(1);
    BuildProfileTable();
    PlatformFailNthAllocation(0);
    EXPECT_EQ(pluginState.resultCode, ERR_NO_MEMORY);
    EXPECT_EQ(CurrentSettings().profileTable.get(), 0u);
    EXPECT_EQ(pluginState.coordBuffer, 0u);
    EXPECT_EQ(pluginState.profileRadius, 565);
    EXPECT_EQ(pluginState.widthPerHeight, 0x20000);
}

TEST(BuildProfileTable, StartRefusesAnOversizedArea) {
    // Through the start step: it goes on to allocate the buffer and reports the failure.
    auto host = OpenRun(AreaSetup(12000, 2), 100, MODE_NORMAL);
    EXPECT_EQ(host->Call(SEL_START), ERR_NO_MEMORY);
    EXPECT_EQ(CurrentSettings().profileTable.get(), 0u);
    // A continue call has no table to map with.
    EXPECT_EQ(host->Call(SEL_CONTINUE), ERR_NO_MEMORY);
    host->Call(SEL_FINISH);
}

TEST(BuildProfileTable, WholeRunOfTheLargestSide) {
    auto host = OpenRun(AreaSetup(11585, 1), 100, MODE_NORMAL);
    EXPECT_EQ(host->RunWhole(), 0);
    EXPECT_EQ(pluginState.donePixels, 11585);
}

} // namespace
