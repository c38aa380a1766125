// The test host itself: what it lays in far memory and how its resampling services
// fill a target, checked with coordinates written by hand.
#include "host/host_services.h"
#include "host/plugin_memory.h"
#include "host/plugin_state.h"
#include "host/protocol/plugin_codes.h"
#include "platform/kernel.h"
#include "tests/support/test_host.h"
#include <gtest/gtest.h>

namespace {
// Tries out the test host by itself. A test builds a TestHost, fills its source with a pattern,
// calls the host services with coordinates it wrote itself and reads the target back byte by byte.
// Tests that call the services directly first point pluginState.paramBlock at that host's block;
// the last test goes through the selectors instead. As pluginState is global, the fixture clears
// it before and after a test, so no block address outlives its host.
class TestHostTest : public ::testing::Test {
  protected:
    void SetUp() override { pluginState = {}; }
    void TearDown() override { pluginState = {}; }
};

// Coordinates that mirror the area left to right: target (r, c) from source (r, W-1-c).
FARPTR MirrorCoords(int32_t rows, int32_t columns, bool pairs) {
    FARPTR coords = AllocLocked(static_cast<uint32_t>(rows * columns * 8));
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c) {
            // Positions are 16.16 fixed point: with 6 columns, c = 0 gives 5 << 16 = 0x50000 and c
            // = 5 gives 0.
            int32_t h = (columns - 1 - c) << 16;
            if (pairs) {
                auto* pair = static_cast<le32*>(FarResolve(FarAdd(coords, 8 * (r * columns + c)), 8));
                pair[0].set((r << 16) + 0x7FFF); // just under half a pixel: still row r
                pair[1].set(h);
            } else {
                static_cast<le32*>(FarResolve(FarAdd(coords, 4 * (r * columns + c)), 4))->set(h);
            }
        }
    return coords;
}
} // namespace

TEST_F(TestHostTest, LaysTheRecordWithSentinelsAroundTheHostsFields) {
    TestHost host;
    EXPECT_TRUE(host.UnusedBytesHoldSentinel());
    EXPECT_TRUE(host.DataCellUntouched());
    const FilterParamBlock& block = host.block();
    EXPECT_EQ(block.settingsHandle.get(), 0u);
    EXPECT_EQ(block.channelCount.get(), 3);
    EXPECT_EQ(HostRectWidth(block.selectionBounds), 100);
    EXPECT_EQ(block.memoryRequest.get(), int32_t(0xA5A5A5A5));
    EXPECT_EQ(block.sourcePixels.get(), host.sourceBuffer());
    // Rows lie 303 bytes apart for 300 bytes of pixels, so code that takes width times channels
    // for the stride reads wrong bytes from row 1 on.
    EXPECT_EQ(block.sourceRowStride.get(), 100 * 3 + 3);
    EXPECT_EQ(block.maskRowStride.get(), 100 + 3);
    EXPECT_TRUE(host.ChangedOffsets().empty());
}

TEST_F(TestHostTest, ResamplesChannelByChannelAtTheNearestPosition) {
    TestHostSetup setup;
    setup.bottom = 5;
    setup.right = 6;
    TestHost host(setup);
    host.FillSourcePattern();
    pluginState.paramBlock = host.paramBlockAddress();
    FARPTR pairs = MirrorCoords(5, 6, true);
    // One call handles one channel: the start address moves by k and the pixel step of 3 skips the
    // other two. Hence the three calls counted below.
    for (int k = 0; k < 3; ++k)
        HostResample(pairs, FarAdd(host.sourceBuffer(), k), FarAdd(host.targetImageBuffer(), k), 5, 6,
                     host.pixelRowStride(), 3, host.pixelRowStride(), 3, 0, 5, 0, 6, 0);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 6; ++c)
            for (int k = 0; k < 3; ++k)
                ASSERT_EQ(host.TargetByte(r, c, k), host.SourceByte(r, 5 - c, k))
                    << r << "," << c << "," << k;

    // Wipes the first pass, whose mirrored bytes would otherwise satisfy the checks below without
    // any work by HostResampleRows.
    host.FillTarget(0);
    FARPTR singles = MirrorCoords(5, 6, false);
    // Rows 2 to 4 only, each from its own source row.
    HostResampleRows(singles, FarAdd(host.sourceBuffer(), 2 * host.pixelRowStride() + 1),
                     FarAdd(host.targetImageBuffer(), 2 * host.pixelRowStride() + 1), 3, 6,
                     host.pixelRowStride(), 3, host.pixelRowStride(), 3, 0, 6, 0);
    EXPECT_EQ(host.TargetByte(1, 0, 1), 0);
    for (int r = 2; r < 5; ++r)
        for (int c = 0; c < 6; ++c)
            ASSERT_EQ(host.TargetByte(r, c, 1), host.SourceByte(r, 5 - c, 1)) << r << "," << c;
    EXPECT_EQ(host.CountServiceCalls(HOSTSVC_RESAMPLE_2D), 3);
    EXPECT_EQ(host.CountServiceCalls(HOSTSVC_RESAMPLE_ROWS), 1);
    ReleaseLocked(pairs);
    ReleaseLocked(singles);
}

TEST_F(TestHostTest, PositionsOutsideTheBoundsTakeTheNearestEdge) {
    TestHostSetup setup;
    setup.channelCount = 1;
    setup.bottom = 1;
    setup.right = 4;
    TestHost host(setup);
    host.FillSourcePattern();
    pluginState.paramBlock = host.paramBlockAddress();
    FARPTR coords = AllocLocked(16);
    // In 16.16 these are -3.0, 1.5, just under 1.5 and 7.0, for a row with columns 0 to 3. The
    // expected source columns are 0, 2, 1 and 3.
    const int32_t positions[4] = {-0x30000, 0x18000, 0x17FFF, 0x70000};
    for (int i = 0; i < 4; ++i)
        static_cast<le32*>(FarResolve(FarAdd(coords, 4 * i), 4))->set(positions[i]);
    HostResampleRows(coords, host.sourceBuffer(), host.targetImageBuffer(), 1, 4, host.pixelRowStride(), 1,
                     host.pixelRowStride(), 1, 0, 4, 0);
    EXPECT_EQ(host.TargetByte(0, 0, 0), host.SourceByte(0, 0, 0));
    EXPECT_EQ(host.TargetByte(0, 1, 0), host.SourceByte(0, 2, 0)); // 1.5 rounds up
    EXPECT_EQ(host.TargetByte(0, 2, 0), host.SourceByte(0, 1, 0));
    EXPECT_EQ(host.TargetByte(0, 3, 0), host.SourceByte(0, 3, 0));
    ReleaseLocked(coords);
}

TEST_F(TestHostTest, CancelsAtTheChosenCheckAndRecordsTheOrderOfCalls) {
    TestHost host;
    pluginState.paramBlock = host.paramBlockAddress();
    // Checks count from 1: the first CheckCancel passes and the second reports the cancel.
    host.cancelAtCheck = 2;
    ReportProgress(1, 2);
    EXPECT_EQ(CheckCancel(), 0);
    EXPECT_EQ(CheckCancel(), 1);
    ASSERT_EQ(host.events.size(), 3u);
    EXPECT_EQ(host.events[0].kind, HostEventKind::PROGRESS);
    EXPECT_EQ(host.events[1].kind, HostEventKind::CANCEL_CHECK);
    host.ClearRecords();
    EXPECT_TRUE(host.events.empty());
    EXPECT_EQ(host.cancelChecks, 0);
}

TEST_F(TestHostTest, AWholeRunAtAmountZeroAssemblesTheSourceTileByTile) {
    for (int16_t mode : {int16_t(0), int16_t(1), int16_t(2)}) {
        TestHostSetup setup;
        setup.top = 7;
        setup.left = 11;
        setup.bottom = 7 + 100;
        setup.right = 11 + 300;
        TestHost host(setup);
        host.FillSourcePattern();
        // Bytes that no tile writes stay 0xEE and count as differing, unless the source happens to
        // hold that value.
        host.FillTarget(0xEE);
        // The settings handle starts at 0, so the prepare call must come before the handle is
        // followed.
        ASSERT_EQ(host.Call(SEL_PREPARE), RESULT_OK);
        FARPTR inner = static_cast<ule32*>(FarResolve(host.block().settingsHandle.get(), 4))->get();
        auto& settings = *static_cast<FilterSettings*>(FarResolve(inner, sizeof(FilterSettings)));
        settings.amount.set(0);
        settings.mode.set(mode);
        ASSERT_EQ(host.RunWhole(), RESULT_OK);
        EXPECT_EQ(host.continueTargets.size(), 6u);
        int differing = 0;
        for (int r = 0; r < 100; ++r)
            for (int c = 0; c < 300; ++c)
                for (int k = 0; k < 3; ++k)
                    differing += host.TargetByte(r, c, k) != host.SourceByte(r, c, k);
        EXPECT_EQ(differing, 0) << "mode " << mode;
        // The next mode gets a new host, so nothing the plug-in kept from this one may carry over.
        pluginState = {};
    }
}
