// Prepare, start and finish through the test host: the values written into the record
// and the state, the failure table, and what each step must leave alone.
#include "fixmath/fixmath.h"
#include "host/plugin_memory.h"
#include "host/protocol/plugin_codes.h"
#include "host/run/filter_steps.h"
#include "platform/user.h"
#include "tests/host/host_test.h"
#include "tests/support/test_host.h"
#include <cmath>
#include <cstring>

namespace {
// Runs the filter's steps in protocol order and checks what each one hands to the next. Prepare
// puts the area, tile size and profile radius into pluginState and the memory request into the
// parameter block; start builds on these to lay the first areas, question the host and allocate
// the coordinate buffer and profile table; finish releases both. Live block counts taken around
// the calls show leaks and double releases. A test that builds several hosts clears the global
// pluginState between them.
class FilterRunTest : public HostTest {};

// Takes a size instead of the far corner, with height before width; the case tables below do not
// all use that order. Area(5, 7, 600, 1000) gives bottom 605 and right 1007. The other setup
// fields keep their defaults.
TestHostSetup Area(int16_t top, int16_t left, int16_t height, int16_t width) {
    TestHostSetup setup;
    setup.top = top;
    setup.left = left;
    setup.bottom = static_cast<int16_t>(top + height);
    setup.right = static_cast<int16_t>(left + width);
    return setup;
}

void ExpectRect(const HostRect& rect, int16_t top, int16_t left, int16_t bottom, int16_t right) {
    EXPECT_EQ(rect.top.get(), top);
    EXPECT_EQ(rect.left.get(), left);
    EXPECT_EQ(rect.bottom.get(), bottom);
    EXPECT_EQ(rect.right.get(), right);
}

// Comparing bytes is valid because a HostRect is four 16-bit fields with no padding between them.
bool SameRect(const HostRect& a, const HostRect& b) {
    return std::memcmp(&a, &b, sizeof(HostRect)) == 0;
}

DWORD BlockBytes(FARPTR address) {
    // GlobalHandle takes the selector and returns the memory handle in its low word, which is what
    // GlobalSize needs. The size may be larger than the one requested, so callers should test for
    // at least, not for equality.
    return GlobalSize(LOWORD(GlobalHandle(SELECTOROF(address))));
}

// The fields start may write; the mask fields only while the mask is in use.
const std::initializer_list<ByteRange> START_FIELDS = {
    TESTHOST_FIELD(sourceArea), TESTHOST_FIELD(sourceFirstChannel), TESTHOST_FIELD(sourceLastChannel),
    TESTHOST_FIELD(targetArea), TESTHOST_FIELD(targetFirstChannel), TESTHOST_FIELD(targetLastChannel),
    TESTHOST_FIELD(maskArea),   TESTHOST_FIELD(maskFollowUp)};
} // namespace

TEST_F(FilterRunTest, PrepareSizesTilesAndAsksForMemory) {
    struct Case {
        int16_t width, height;
        int32_t tileWidth, tileHeight;
    };
    // Tiles are limited to 128 by 64 and shrink to the area when it is smaller, so 127 by 63 stays
    // as it is. A width of 0 gives a tile width of 0, but a width of -10 gives the full 128.
    const Case cases[] = {{1000, 600, 128, 64}, {100, 50, 100, 50}, {128, 64, 128, 64},  {127, 63, 127, 63},
                          {1, 1000, 1, 64},     {0, 0, 0, 0},       {300, 100, 128, 64}, {-10, 20, 128, 20}};
    for (const Case& c : cases) {
        TestHost host(Area(10, 20, c.height, c.width));
        EXPECT_EQ(host.Call(SEL_PREPARE), RESULT_OK);
        EXPECT_EQ(pluginState.areaWidth, c.width);
        EXPECT_EQ(pluginState.areaHeight, c.height);
        EXPECT_EQ(pluginState.tileWidth, c.tileWidth) << c.width << "x" << c.height;
        EXPECT_EQ(pluginState.tileHeight, c.tileHeight) << c.width << "x" << c.height;
        // d * sqrt(2), truncated: an independent reference for the radius.
        int32_t d = 2 * std::max<int32_t>(c.width, c.height);
        int32_t radius = static_cast<int32_t>(std::floor(std::sqrt(2.0 * d * d)));
        EXPECT_EQ(pluginState.profileRadius, radius);
        // The request covers 8 bytes for each pixel of a tile with two extra rows, plus 8 for each
        // of radius + 1 entries. For 300 by 100 that is 8 * (128 * 66 + 849) = 74376.
        EXPECT_EQ(host.block().memoryRequest.get(), 8 * (c.tileWidth * (c.tileHeight + 2) + radius + 1));
        // The settings cell is allowed because prepare is the first call on this host and so also
        // creates the settings.
        EXPECT_TRUE(OffsetsOutside(host.ChangedOffsets(),
                                   {TESTHOST_FIELD(memoryRequest), TESTHOST_FIELD(settingsHandle)})
                        .empty());
        EXPECT_TRUE(host.serviceCalls.empty());
        pluginState = {};
    }
}

TEST_F(FilterRunTest, PrepareOfA1000By600AreaAsks90216Bytes) {
    TestHost host(Area(0, 0, 600, 1000));
    host.Call(SEL_PREPARE);
    // The longer side 1000 gives d = 2000, and 2000 * 1.41421 = 2828.4 is cut to 2828. The request
    // is then 8 * (128 * 66 + 2829) = 8 * 11277 = 90216.
    EXPECT_EQ(pluginState.profileRadius, 2828);
    EXPECT_EQ(host.block().memoryRequest.get(), 90216);
}

TEST_F(FilterRunTest, StartLaysTheFirstRequestsAndTheRunGeometry) {
    struct Case {
        int16_t top, left, height, width;
        int16_t tileBottom, tileRight;
    };
    // A small area is one tile; a large one starts with a full tile at its top-left corner.
    const Case cases[] = {{10, 20, 50, 100, 60, 120}, {5, 7, 600, 1000, 69, 135}, {0, 0, 7, 301, 7, 128}};
    for (const Case& c : cases) {
        TestHost host(Area(c.top, c.left, c.height, c.width));
        ASSERT_EQ(host.Call(SEL_PREPARE), RESULT_OK);
        ASSERT_EQ(host.Call(SEL_START), RESULT_OK);
        const FilterParamBlock& block = host.block();
        // The source request spans the whole selection from the start, while the target request
        // covers one tile.
        EXPECT_TRUE(SameRect(block.sourceArea, block.selectionBounds));
        ExpectRect(block.targetArea, c.top, c.left, c.tileBottom, c.tileRight);
        EXPECT_EQ(block.sourceFirstChannel.get(), 0);
        EXPECT_EQ(block.sourceLastChannel.get(), 2);
        EXPECT_EQ(block.targetFirstChannel.get(), 0);
        EXPECT_EQ(block.targetLastChannel.get(), 2);
        // No mask in use: neither mask field is written.
        EXPECT_TRUE(OffsetsOutside(host.ChangedOffsets(), START_FIELDS).empty());
        // 0xA5A5 is the fill the field had before the call. The cast is needed because get returns
        // a signed 16-bit value, which never equals the int 42405.
        EXPECT_EQ(block.maskArea.top.get(), int16_t(0xA5A5));
        EXPECT_EQ(block.maskFollowUp, host.setup().maskFollowUp);
        EXPECT_TRUE(host.UnusedBytesHoldSentinel());

        EXPECT_EQ(pluginState.totalPixels, int32_t(c.width) * c.height);
        EXPECT_EQ(pluginState.donePixels, 0);
        // Halves are truncated, so the width of 301 gives 150 and the height of 7 gives 3.
        EXPECT_EQ(pluginState.halfWidth, c.width / 2);
        EXPECT_EQ(pluginState.halfHeight, c.height / 2);
        // The ratios are 16.16 fixed point: 100 by 50 gives 0x20000, or 2.0, and the inverse gives
        // 0x8000, or 0.5. Dividing by both sides means that the cases here must not have an empty
        // area.
        EXPECT_EQ(pluginState.widthPerHeight, int32_t((int64_t(c.width) << 16) / c.height));
        EXPECT_EQ(pluginState.heightPerWidth, int32_t((int64_t(c.height) << 16) / c.width));
        ASSERT_NE(pluginState.coordBuffer, 0u);
        EXPECT_GE(BlockBytes(pluginState.coordBuffer),
                  DWORD(pluginState.tileWidth * pluginState.tileHeight * 8));
        // With no dialog pending, start itself builds the profile table and takes over the default
        // amount of 100.
        EXPECT_NE(SettingsBehind(block.settingsHandle.get()).profileTable.get(), 0u);
        EXPECT_EQ(pluginState.currentAmount, 100);
        EXPECT_EQ(host.Call(SEL_FINISH), RESULT_OK);
        pluginState = {};
    }
}

TEST_F(FilterRunTest, StartAsksForDrawingThenResamplingThenTheParameterInTheFirstCell) {
    TestHost host;
    host.resampleParamAnswer = 5;
    host.Call(SEL_PREPARE);
    ASSERT_EQ(host.Call(SEL_START), RESULT_OK);
    ASSERT_EQ(host.serviceCalls.size(), 3u);
    const RecordedServiceCall& drawing = host.serviceCalls[0];
    const RecordedServiceCall& resampling = host.serviceCalls[1];
    const RecordedServiceCall& parameter = host.serviceCalls[2];
    EXPECT_EQ(drawing.code, HOSTSVC_QUERY);
    EXPECT_EQ(drawing.cellBefore, 19u);
    EXPECT_EQ(resampling.code, HOSTSVC_QUERY);
    EXPECT_EQ(resampling.cellBefore, 16u);
    // A query cell carries the question in and the answer out, so separate cells keep the first
    // answer intact while the second question is asked.
    EXPECT_NE(resampling.cellAddress, drawing.cellAddress);
    EXPECT_EQ(parameter.code, HOSTSVC_RESAMPLE_PARAM);
    EXPECT_EQ(parameter.cellAddress, drawing.cellAddress);
    // The third call reuses the drawing cell without writing to it, so the host finds its own
    // earlier answer there.
    EXPECT_EQ(parameter.cellBefore, drawing.cellAfter); // not set by the plug-in
    // The host answered 5, and the value is kept less one.
    EXPECT_EQ(pluginState.resampleParam, 4);
    host.Call(SEL_FINISH);
}

TEST_F(FilterRunTest, ResampleParamIsTheLowHalfOfTheAnswerMinusOne) {
    struct Case {
        uint32_t answer;
        int16_t resampleParam;
    };
    // The upper half is dropped before the subtraction, so 0x00010005 gives 5 - 1 = 4 and
    // 0xFFFF0000 gives 0 - 1 = -1. The result stays in 16 bits: 0x8000 less 1 wraps to 0x7FFF, and
    // 0xFFFF is -1, giving -2.
    const Case cases[] = {{1, 0}, {0, -1}, {0x00010005, 4}, {0xFFFF0000, -1}, {0x8000, 0x7FFF}, {0xFFFF, -2}};
    for (const Case& c : cases) {
        TestHost host;
        host.resampleParamAnswer = c.answer;
        host.Call(SEL_PREPARE);
        ASSERT_EQ(host.Call(SEL_START), RESULT_OK);
        EXPECT_EQ(pluginState.resampleParam, c.resampleParam) << c.answer;
        host.Call(SEL_FINISH);
        pluginState = {};
    }
}

TEST_F(FilterRunTest, MissingDrawingOrResamplingEndsTheRunWithOneMessage) {
    struct Case {
        uint32_t drawing, resampling;
        int16_t result;
    };
    // Either half of the 32-bit answer counts as supported.
    const Case cases[] = {{0, 1, RESULT_CANCELLED},
                          {1, 0, RESULT_CANCELLED},
                          {0, 0, RESULT_CANCELLED},
                          {0x10000, 0x10000, RESULT_OK},
                          {0x80000000, 1, RESULT_OK}};
    for (const Case& c : cases) {
        TestHost host;
        host.SetQueryAnswer(HOSTSVC_DRAW_PIXELS, c.drawing);
        host.SetQueryAnswer(HOSTSVC_RESAMPLE_2D, c.resampling);
        TestSystemCalls().fakeStrings = {{16008, "needs features"}, {100, "filter name"}};
        pluginState.instanceHandle = 0x0D0E;
        host.Call(SEL_PREPARE);
        // Taken after prepare, when the settings block already exists, so a refused start must
        // leave the count exactly here.
        DWORD blocks = PlatformLiveBlockCount();
        ASSERT_EQ(host.Call(SEL_START), c.result) << c.drawing << " " << c.resampling;
        // Both questions are always asked.
        ASSERT_GE(host.serviceCalls.size(), 2u);
        EXPECT_EQ(host.serviceCalls[0].cellBefore, 19u);
        EXPECT_EQ(host.serviceCalls[1].cellBefore, 16u);
        // A supported run goes on to allocate and lay its requests, so it is finished here and
        // skips the checks for a refusal.
        if (c.result == RESULT_OK) {
            EXPECT_TRUE(TestSystemCalls().messageBoxes.empty());
            host.Call(SEL_FINISH);
            pluginState = {};
            continue;
        }
        // The third service call, for the resampling parameter, must not happen once a feature is
        // missing.
        EXPECT_EQ(host.serviceCalls.size(), 2u);
        // The support check has to come before the requests are laid, since a cancelled start may
        // not change the block.
        EXPECT_TRUE(host.ChangedOffsets().empty());
        EXPECT_EQ(PlatformLiveBlockCount(), blocks);
        EXPECT_EQ(pluginState.coordBuffer, 0u);
        ASSERT_EQ(TestSystemCalls().messageBoxes.size(), 1u);
        const RecordedMessageBox& box = TestSystemCalls().messageBoxes[0];
        EXPECT_EQ(box.owner, TESTHOST_PARENT_WINDOW);
        EXPECT_EQ(box.text, "needs features");
        EXPECT_EQ(box.caption, "filter name");
        EXPECT_EQ(box.type, MB_OK | MB_ICONERROR);
        // Finish must also cope with a start that allocated neither buffer nor table.
        host.Call(SEL_FINISH);
        pluginState = {};
    }
}

TEST_F(FilterRunTest, MaskFieldsAreWrittenOnlyWhileTheMaskIsInUse) {
    struct Case {
        uint8_t available, suppressed;
        bool inUse;
    };
    const Case cases[] = {{0, 0, false}, {1, 0, true}, {1, 1, false}, {0, 1, false}};
    for (const Case& c : cases) {
        TestHostSetup setup = Area(3, 4, 50, 100);
        setup.maskAvailable = c.available;
        setup.maskSuppressed = c.suppressed;
        TestHost host(setup);
        host.Call(SEL_PREPARE);
        ASSERT_EQ(host.Call(SEL_START), RESULT_OK);
        const FilterParamBlock& block = host.block();
        if (c.inUse) {
            // The mask request follows the source request, so both cover the same pixels.
            EXPECT_TRUE(SameRect(block.maskArea, block.sourceArea));
            EXPECT_EQ(block.maskFollowUp, 0);
        } else {
            std::vector<size_t> changed = host.ChangedOffsets();
            // Filtering out the mask fields must remove nothing from the list. Equal sizes
            // therefore mean that no mask byte was among the changes.
            EXPECT_TRUE(
                OffsetsOutside(changed, {TESTHOST_FIELD(maskArea), TESTHOST_FIELD(maskFollowUp)}).size() ==
                changed.size());
            EXPECT_EQ(block.maskFollowUp, setup.maskFollowUp);
        }
        host.Call(SEL_FINISH);
        pluginState = {};
    }
}

TEST_F(FilterRunTest, PreviewChannelsFollowTheChannelCountAndColorModel) {
    struct Case {
        int16_t channelCount, colorModel, previewChannels;
    };
    // Counts 1 and 2 preview one channel, and 3 and 4 preview as many as they say whatever the
    // color model. Any other count here, including 0 and -1, falls back on the model: 4 channels
    // for model 4, otherwise 3.
    const Case cases[] = {{1, 3, 1}, {2, 4, 1}, {3, 4, 3}, {4, 3, 4},  {5, 4, 4},
                          {5, 3, 3}, {0, 4, 4}, {0, 1, 3}, {-1, 4, 4}, {8, 2, 3}};
    for (const Case& c : cases) {
        TestHostSetup setup;
        setup.channelCount = c.channelCount;
        setup.colorModel = c.colorModel;
        TestHost host(setup);
        host.Call(SEL_PREPARE);
        ASSERT_EQ(host.Call(SEL_START), RESULT_OK);
        EXPECT_EQ(pluginState.previewChannels, c.previewChannels) << c.channelCount << "/" << c.colorModel;
        // The requested range uses the raw count without the preview's fallback, so a count of 0
        // asks for last channel -1.
        EXPECT_EQ(host.block().targetLastChannel.get(), int16_t(c.channelCount - 1));
        EXPECT_EQ(host.block().sourceLastChannel.get(), int16_t(c.channelCount - 1));
        host.Call(SEL_FINISH);
        pluginState = {};
    }
}

TEST_F(FilterRunTest, PendingDialogLeavesTheTableToTheDialog) {
    TestHost host;
    host.Call(SEL_PARAMETERS);
    FilterSettings& settings = SettingsBehind(host.block().settingsHandle.get());
    FARPTR earlier = AllocLocked(16);
    // The settings now own this table and finish releases it, so the test must not release it as
    // well.
    settings.profileTable.set(earlier);
    // A marker value: a start that built the table itself would overwrite it with the amount from
    // the settings.
    pluginState.currentAmount = 55;
    host.Call(SEL_PREPARE);
    ASSERT_EQ(host.Call(SEL_START), RESULT_OK);
    EXPECT_EQ(settings.profileTable.get(), earlier);
    EXPECT_EQ(pluginState.currentAmount, 55);
    EXPECT_NE(pluginState.coordBuffer, 0u);
    // The request stays pending through start, because the dialog is shown by a later continue.
    EXPECT_EQ(pluginState.dialogRequested, 1);
    host.Call(SEL_FINISH);
    EXPECT_EQ(settings.profileTable.get(), 0u);
}

TEST_F(FilterRunTest, TableAllocationFailureStillAllocatesTheBuffer) {
    TestHost host;
    host.Call(SEL_PREPARE);
    // Set after prepare, since the settings block would otherwise be the allocation that fails.
    // One allocation fails and the next succeeds, which is why the buffer still exists afterwards.
    PlatformFailNthAllocation(1); // the profile table
    EXPECT_EQ(host.Call(SEL_START), ERR_NO_MEMORY);
    EXPECT_EQ(SettingsBehind(host.block().settingsHandle.get()).profileTable.get(), 0u);
    EXPECT_NE(pluginState.coordBuffer, 0u);
    EXPECT_FALSE(host.ChangedOffsets().empty()); // the requests were laid before
    EXPECT_TRUE(OffsetsOutside(host.ChangedOffsets(), START_FIELDS).empty());
    // A failed start can leave the buffer behind, so finish is still needed to release it.
    EXPECT_EQ(host.Call(SEL_FINISH), RESULT_OK);
    EXPECT_EQ(pluginState.coordBuffer, 0u);
}

TEST_F(FilterRunTest, BufferAllocationFailureReleasesTheTable) {
    for (bool dialogPending : {false, true}) {
        TestHost host;
        if (dialogPending)
            host.Call(SEL_PARAMETERS);
        host.Call(SEL_PREPARE);
        FilterSettings& settings = SettingsBehind(host.block().settingsHandle.get());
        if (dialogPending)
            settings.profileTable.set(AllocLocked(16)); // a table from an earlier preview
        DWORD blocks = PlatformLiveBlockCount();
        // Start allocates the table first and the buffer second. A pending dialog skips the table,
        // which makes the buffer the first allocation.
        PlatformFailNthAllocation(dialogPending ? 1 : 2); // the coordinate buffer
        EXPECT_EQ(host.Call(SEL_START), ERR_NO_MEMORY);
        EXPECT_EQ(settings.profileTable.get(), 0u);
        EXPECT_EQ(pluginState.coordBuffer, 0u);
        // With the dialog pending, the earlier table was in the count and is released, so one
        // block fewer remains. Otherwise start both allocates and releases its table, and the
        // count is unchanged.
        EXPECT_EQ(PlatformLiveBlockCount(), blocks - (dialogPending ? 1 : 0));
        EXPECT_TRUE(SameRect(host.block().sourceArea, host.block().selectionBounds));
        EXPECT_EQ(host.Call(SEL_FINISH), RESULT_OK);
        pluginState = {};
    }
}

TEST_F(FilterRunTest, FinishTwiceReleasesOnce) {
    TestHost host;
    host.Call(SEL_PREPARE);
    DWORD before = PlatformLiveBlockCount();
    ASSERT_EQ(host.Call(SEL_START), RESULT_OK);
    // The two new blocks are the coordinate buffer and the profile table; the settings block was
    // already counted.
    EXPECT_EQ(PlatformLiveBlockCount(), before + 2);
    EXPECT_EQ(host.Call(SEL_FINISH), RESULT_OK);
    EXPECT_EQ(PlatformLiveBlockCount(), before);
    EXPECT_EQ(pluginState.coordBuffer, 0u);
    EXPECT_EQ(SettingsBehind(host.block().settingsHandle.get()).profileTable.get(), 0u);
    // The first finish set both addresses to 0, which is how the second one knows there is nothing
    // left to release.
    EXPECT_EQ(host.Call(SEL_FINISH), RESULT_OK);
    EXPECT_EQ(PlatformLiveBlockCount(), before);
    // An empty list of ranges filters nothing, so this demands that finish changed no byte of the
    // block at all.
    EXPECT_TRUE(OffsetsOutside(host.ChangedOffsets(), {}).empty());
}

TEST_F(FilterRunTest, FinishCopesWithASettingsBlockWithoutRecord) {
    TestHost host;
    FARPTR cell = AllocLocked(12);
    // With no record there is no table address to read. Finish must skip that part and still
    // release the coordinate buffer.
    static_cast<ule32*>(FarResolve(cell, 4))->set(0); // inner pointer null
    host.block().settingsHandle.set(cell);
    pluginState.coordBuffer = AllocLocked(64);
    DWORD blocks = PlatformLiveBlockCount();
    EXPECT_EQ(host.Call(SEL_FINISH), RESULT_OK);
    // Just the buffer goes; the settings cell belongs to the test, which releases it below.
    EXPECT_EQ(PlatformLiveBlockCount(), blocks - 1);
    EXPECT_EQ(pluginState.coordBuffer, 0u);
    host.block().settingsHandle.set(0);
    ReleaseLocked(cell);
}

TEST_F(FilterRunTest, SecondStartWithoutFinishDoesNotLeakTheBuffer) {
    TestHost host;
    TestSystemCalls().dialogBoxAnswer = 1;
    host.Call(SEL_PARAMETERS); // keeps the table out of the count
    host.Call(SEL_PREPARE);
    ASSERT_EQ(host.Call(SEL_START), RESULT_OK);
    DWORD blocks = PlatformLiveBlockCount();
    // Start has to release or reuse the buffer it finds in the state; simply overwriting the
    // address would raise the count by one.
    ASSERT_EQ(host.Call(SEL_START), RESULT_OK);
    EXPECT_EQ(PlatformLiveBlockCount(), blocks);
    host.Call(SEL_FINISH);
}

// Out of protocol, but a host may do it: each start, and the dialog's build after a
// start, replaces the table still held instead of losing it.
TEST_F(FilterRunTest, ATableStillHeldIsReplacedNotLeaked) {
    TestHost host;
    host.Call(SEL_PREPARE);
    ASSERT_EQ(host.Call(SEL_START), RESULT_OK);
    // The count includes the buffer and table of the first start, so an equal count later means
    // that each replacement also released its predecessor.
    DWORD blocks = PlatformLiveBlockCount();
    ASSERT_EQ(host.Call(SEL_PREPARE), RESULT_OK);
    ASSERT_EQ(host.Call(SEL_START), RESULT_OK);
    EXPECT_EQ(PlatformLiveBlockCount(), blocks);
    TestSystemCalls().dialogBoxAnswer = 1;
    // This sets the request flag again, so that the continue below opens the dialog in the middle
    // of a run.
    host.Call(SEL_PARAMETERS);
    ASSERT_EQ(host.Call(SEL_CONTINUE), RESULT_OK); // the dialog call builds the run's table anew
    EXPECT_EQ(PlatformLiveBlockCount(), blocks);
    host.Call(SEL_FINISH);
    EXPECT_EQ(PlatformLiveBlockCount(), blocks - 2);
}

TEST_F(FilterRunTest, AWholeRunTouchesOnlyTheFieldsOfEachStep) {
    for (uint8_t mask : {uint8_t(0), uint8_t(1)})
        for (int16_t mode : {MODE_NORMAL, MODE_HORIZONTAL, MODE_VERTICAL}) {
            SCOPED_TRACE(testing::Message() << "mask " << int(mask) << " mode " << mode);
            TestHostSetup setup = Area(2, 3, 100, 300);
            setup.maskAvailable = mask;
            TestHost host(setup);
            host.FillSourcePattern();
            ASSERT_EQ(host.Call(SEL_PREPARE), RESULT_OK);
            EXPECT_TRUE(OffsetsOutside(host.ChangedOffsets(),
                                       {TESTHOST_FIELD(memoryRequest), TESTHOST_FIELD(settingsHandle)})
                            .empty());
            // Possible only now, because the settings block does not exist until the first call
            // has created it.
            SettingsBehind(host.block().settingsHandle.get()).mode.set(mode);
            ASSERT_EQ(host.Call(SEL_START), RESULT_OK);
            std::vector<size_t> changed = host.ChangedOffsets();
            EXPECT_TRUE(OffsetsOutside(changed, START_FIELDS).empty());
            if (!mask) {
                EXPECT_EQ(OffsetsOutside(changed, {TESTHOST_FIELD(maskArea), TESTHOST_FIELD(maskFollowUp)}),
                          changed);
            }
            int tiles = 0;
            // An empty target width is the sign that no tiles are left. The limit of 10 keeps a
            // run that fails to end from looping forever.
            while (HostRectWidth(host.block().targetArea) != 0 && tiles < 10) {
                ASSERT_EQ(host.Call(SEL_CONTINUE), RESULT_OK);
                ++tiles;
                changed = host.ChangedOffsets();
                // The channel fields are left out of the allowed ranges: start sets them once for
                // the run, and continue must not touch them.
                std::vector<size_t> outside =
                    mask ? OffsetsOutside(changed, {TESTHOST_FIELD(sourceArea), TESTHOST_FIELD(targetArea),
                                                    TESTHOST_FIELD(maskArea), TESTHOST_FIELD(maskFollowUp)})
                         : OffsetsOutside(changed, {TESTHOST_FIELD(sourceArea), TESTHOST_FIELD(targetArea)});
                EXPECT_TRUE(outside.empty());
                EXPECT_TRUE(host.UnusedBytesHoldSentinel());
                EXPECT_TRUE(host.DataCellUntouched());
            }
            // 300 columns need three tiles (128, 128 and 44) and 100 rows need two (64 and 36),
            // which makes 3 * 2 = 6.
            EXPECT_EQ(tiles, 6);
            // The last continue empties the source request along with the target, so the host has
            // no more pixels to supply.
            ExpectRect(host.block().sourceArea, 0, 0, 0, 0);
            if (mask) {
                ExpectRect(host.block().maskArea, 0, 0, 0, 0);
            }
            // All 300 * 100 pixels are counted once, including those in the narrower tiles at the
            // right and bottom edges.
            EXPECT_EQ(pluginState.donePixels, 30000);
            ASSERT_EQ(host.Call(SEL_FINISH), RESULT_OK);
            // Finish reports through the result cell alone and leaves the parameter block as the
            // last continue wrote it.
            EXPECT_TRUE(host.ChangedOffsets().empty());
            EXPECT_TRUE(host.resultWritten());
            pluginState = {};
        }
}
