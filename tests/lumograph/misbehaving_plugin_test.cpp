// The host against a stand-in plug-in that asks for what it should not: every such
// request is refused with a clear failure, the run still ends with finish, and well-
// formed tiles are copied back channel range and all.
#include "host/protocol/plugin_codes.h"
#include "host/protocol/service_records.h"
#include "lumograph/resample/interpolation.h"
#include "lumograph/session/far_block.h"
#include "lumograph/session/far_pixel_storage.h"
#include "lumograph/session/filter_host.h"
#include "platform/kernel.h"
#include "tests/lumograph/recording_sink.h"
#include "tests/lumograph/test_images.h"
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {
// Chooses what StandInEntry does. The values from SOURCE_OUTSIDE to NEVER_ENDS must make the run
// fail and are listed in the Misdeeds cases; NONE and those from ONE_CHANNEL on are runs that must
// succeed.
enum class Misdeed {
    NONE,
    SOURCE_OUTSIDE,
    TARGET_OUTSIDE,
    MASK_OUTSIDE,
    BAD_CHANNELS,
    HUGE_MEMORY,
    NEGATIVE_MEMORY,
    START_FAILS,
    CONTINUE_FAILS,
    RESAMPLE_OUTSIDE,
    NEVER_ENDS,
    ONE_CHANNEL,
    HALF_COVERED, // fills only the upper half of the selection
    READS_BACK,   // resamples its tile's channel 0 into a block of its own and copies that into channel 2
    COLUMNS,      // 8 x 8 tiles column by column, top to bottom, writing only each tile's left half
    TWICE,        // the whole selection as one tile of 0x42, then the same tile again as 0x43
};

// The entry point is a plain function without an object, so its state has to live outside it. The
// scratch block is held here and not in a local, which keeps the request and its output alive
// after the dispatch call returns, until the next allocation or reset.
struct StandIn {
    Misdeed misdeed = Misdeed::NONE;
    int continues = 0;
    std::vector<int16_t> selectors;
    std::unique_ptr<FarBlock> scratch; // a request record and its cell
};
// Shared by all tests in the file. A run must begin by assigning a fresh StandIn, or selectors and
// continues would carry over from the run before; afterwards the recorded selectors can still be
// read.
StandIn standIn;

// Fills whole strides, any padding included, and resolves exactly that many bytes. The buffer's
// layout is taken from the block at the time of the call, so it must run before the areas are
// cleared.
void FillTarget(FilterParamBlock& block, uint8_t value = 0x42) {
    int32_t rows = HostRectHeight(block.targetArea), stride = block.targetRowStride.get();
    auto* target = static_cast<uint8_t*>(FarResolve(block.targetPixels.get(), rows * stride));
    std::memset(target, value, rows * stride);
}

// Asks for a single sample with a valid target and readable coordinates, so the source pointer,
// 4096 bytes before the pixels, is the one thing to refuse. The dispatch result is ignored and
// StandInEntry still reports success, which means the failure has to come from the host's own
// check.
void AskToResampleOutside(FilterParamBlock& block) {
    standIn.scratch = FarBlock::Allocate(64, true);
    auto& request = standIn.scratch->As<ResampleRequest>();
    request.coords.set(block.sourcePixels.get());                // any readable bytes
    request.source.set(FarAdd(block.sourcePixels.get(), -4096)); // before the image
    request.target.set(block.targetPixels.get());
    request.rows.set(1);
    request.columns.set(1);
    request.sourceRowStep.set(block.sourceRowStride.get());
    request.sourceColumnStep.set(block.channelCount.get());
    request.targetRowStep.set(block.targetRowStride.get());
    request.targetColumnStep.set(block.channelCount.get());
    request.sourceBottom.set(1);
    request.sourceRight.set(1);
    // The service takes the address of a cell that holds the record's address, not the record's
    // address itself. The cell sits at 48, behind the record and inside the 64 bytes allocated.
    auto* cell = reinterpret_cast<ule32*>(standIn.scratch->data() + 48);
    cell->set(standIn.scratch->address());
    auto dispatch = reinterpret_cast<HostDispatchProc>(FarProcToNative(block.hostDispatch.get()));
    dispatch(HOSTSVC_RESAMPLE_2D, standIn.scratch->address() + 48);
}

// Channel 0 of the tile as (x + 2y) mod 256, then resampled at exactly its own pixels
// into a scratch block that the stand-in reads back into channel 2 within the same call.
void ResampleAndReadBack(FilterParamBlock& block) {
    // Needs a tile of at least three channels, as it reads channel 0 and writes channel 2. It runs
    // after FillTarget, so channel 1 keeps 0x42.
    int32_t rows = HostRectHeight(block.targetArea), columns = HostRectWidth(block.targetArea);
    int32_t stride = block.targetRowStride.get(), channels = block.channelCount.get();
    auto* tile = static_cast<uint8_t*>(FarResolve(block.targetPixels.get(), rows * stride));
    for (int32_t y = 0; y < rows; ++y)
        for (int32_t x = 0; x < columns; ++x)
            tile[y * stride + x * channels] = static_cast<uint8_t>(x + 2 * y);
    size_t samples = static_cast<size_t>(rows * columns);
    // The block holds 64 bytes for the record and its cell, then 8 bytes of coordinates and 1 byte
    // of output per sample. For 17 x 26 = 442 samples the coordinates start at 64, the output at
    // 64 + 3536 = 3600, and the total is 4042 bytes.
    standIn.scratch = FarBlock::Allocate(64 + samples * 9, true);
    uint8_t* base = standIn.scratch->data();
    FARPTR far = standIn.scratch->address();
    auto* coords = reinterpret_cast<le32*>(base + 64);
    for (int32_t y = 0; y < rows; ++y)
        for (int32_t x = 0; x < columns; ++x) {
            // Coordinates are fixed point with 65536 to the pixel, row before column. In a tile 26
            // wide, x = 3 and y = 2 fill entries 110 and 111 with 131072 and 196608.
            coords[2 * (y * columns + x)].set(y * 65536);
            coords[2 * (y * columns + x) + 1].set(x * 65536);
        }
    FARPTR copy = FarAdd(far, static_cast<int32_t>(64 + samples * 8));
    auto& request = standIn.scratch->As<ResampleRequest>();
    request.coords.set(FarAdd(far, 64));
    request.source.set(block.targetPixels.get());
    request.target.set(copy);
    request.rows.set(static_cast<int16_t>(rows));
    request.columns.set(static_cast<int16_t>(columns));
    // The source steps follow the interleaved tile, so starting at its first byte picks out
    // channel 0 alone. The target steps describe a packed plane of one byte per sample.
    request.sourceRowStep.set(stride);
    request.sourceColumnStep.set(channels);
    request.targetRowStep.set(columns);
    request.targetColumnStep.set(1);
    request.sourceBottom.set(static_cast<int16_t>(rows));
    request.sourceRight.set(static_cast<int16_t>(columns));
    // At whole-pixel positions nearest returns the stored byte unchanged, so the copy can be
    // compared exactly.
    request.resampleParam.set(INTERP_NEAREST);
    auto* cell = reinterpret_cast<ule32*>(base + 48);
    cell->set(far);
    auto dispatch = reinterpret_cast<HostDispatchProc>(FarProcToNative(block.hostDispatch.get()));
    dispatch(HOSTSVC_RESAMPLE_2D, FarAdd(far, 48));
    // Read immediately after the dispatch. If a pool worker filled the block later, channel 2
    // would receive whatever was there before, and the test that compares it with channel 0 would
    // fail.
    const uint8_t* readBack = base + 64 + samples * 8;
    for (int32_t y = 0; y < rows; ++y)
        for (int32_t x = 0; x < columns; ++x)
            tile[y * stride + x * channels + 2] = readBack[y * columns + x];
}

// Tiles of 8 x 8 (clipped at the selection's edges), column by column.
void WriteLeftHalfAndMoveDown(FilterParamBlock& block) {
    int32_t rows = HostRectHeight(block.targetArea), columns = HostRectWidth(block.targetArea);
    int32_t stride = block.targetRowStride.get(), channels = block.channelCount.get();
    auto* tile = static_cast<uint8_t*>(FarResolve(block.targetPixels.get(), rows * stride));
    // Halving rounds down: a tile 8 wide gets 4 pixels a row, and a clipped tile of width 1 gets
    // none.
    for (int32_t y = 0; y < rows; ++y)
        std::memset(tile + y * stride, 0x42, static_cast<size_t>(columns / 2 * channels));
    // Both are references into the block, so setting a field of the tile below is already the
    // request for the next one.
    const HostRect& all = block.selectionBounds;
    HostRect& at = block.targetArea;
    auto set = [](le16& field, int32_t value) { field.set(static_cast<int16_t>(value)); };
    // The old bottom becomes the new top before the bottom moves on, and likewise right and left;
    // swapping the two steps would skip a tile. For rows 3 to 27 and columns 4 to 37 the tops run
    // 3, 11, 19, then the next column starts at left 12. A new column's first tile is not clipped
    // below, so the selection must have at least 8 rows.
    if (at.bottom.get() < all.bottom.get()) {
        set(at.top, at.bottom.get());
        set(at.bottom, std::min(at.bottom.get() + 8, static_cast<int>(all.bottom.get())));
    } else if (at.right.get() < all.right.get()) {
        set(at.top, all.top.get());
        set(at.bottom, all.top.get() + 8);
        set(at.left, at.right.get());
        set(at.right, std::min(at.right.get() + 8, static_cast<int>(all.right.get())));
    } else {
        // Three empty areas are the sign that nothing is left to do. The source and mask areas
        // stayed at the whole selection until now, so they have to be cleared along with the
        // target.
        block.sourceArea = block.targetArea = block.maskArea = HostRect{};
    }
}

extern "C" void StandInEntry(int16_t selector, uint32_t params, uint32_t, uint32_t result) {
    // Recorded before anything else, so a call that goes on to fail is in the list too.
    standIn.selectors.push_back(selector);
    auto& block = *static_cast<FilterParamBlock*>(FarResolve(params, sizeof(FilterParamBlock)));
    int16_t code = RESULT_OK;
    const Misdeed m = standIn.misdeed;
    switch (selector) {
    case SEL_PREPARE:
        // One request is the largest signed 32-bit number, one is below zero, and the remaining
        // cases ask for a modest 4096 bytes so that they get past prepare.
        block.memoryRequest.set(m == Misdeed::HUGE_MEMORY       ? 0x7FFFFFFF
                                : m == Misdeed::NEGATIVE_MEMORY ? -5
                                                                : 4096);
        break;
    case SEL_START: {
        // Starts from a correct request for the whole selection. The conditions below then spoil
        // or narrow one part of it, so a refusal has a single cause.
        block.sourceArea = block.selectionBounds;
        block.targetArea = block.selectionBounds;
        block.maskArea = block.selectionBounds;
        int16_t last = static_cast<int16_t>(block.channelCount.get() - 1);
        block.sourceFirstChannel.set(0);
        block.sourceLastChannel.set(last);
        // With RGB the last channel is 2: ONE_CHANNEL asks for 1 to 1, and BAD_CHANNELS for 0 to
        // 3, one past the end.
        block.targetFirstChannel.set(m == Misdeed::ONE_CHANNEL ? 1 : 0);
        block.targetLastChannel.set(m == Misdeed::ONE_CHANNEL    ? 1
                                    : m == Misdeed::BAD_CHANNELS ? last + 1
                                                                 : last);
        // The first 8 x 8 tile, not clipped, so the selection must be at least that large.
        // WriteLeftHalfAndMoveDown moves on from here.
        if (m == Misdeed::COLUMNS) {
            block.targetArea.bottom.set(static_cast<int16_t>(block.selectionBounds.top.get() + 8));
            block.targetArea.right.set(static_cast<int16_t>(block.selectionBounds.left.get() + 8));
        }
        // The midpoint rounds down: for rows 3 to 20 it is 23 / 2 = 11, so rows 3 to 10 are
        // filled.
        if (m == Misdeed::HALF_COVERED)
            block.targetArea.bottom.set(static_cast<int16_t>(
                (block.selectionBounds.top.get() + block.selectionBounds.bottom.get()) / 2));
        // One row too many, and the two checks after it go one column too far left and three too
        // far right. They leave the image because the Misdeeds test sets no selection that would
        // keep the bounds away from its edges.
        if (m == Misdeed::SOURCE_OUTSIDE)
            block.sourceArea.bottom.set(static_cast<int16_t>(block.sourceArea.bottom.get() + 1));
        if (m == Misdeed::TARGET_OUTSIDE)
            block.targetArea.left.set(-1);
        if (m == Misdeed::MASK_OUTSIDE)
            block.maskArea.right.set(static_cast<int16_t>(block.maskArea.right.get() + 3));
        if (m == Misdeed::START_FAILS)
            code = ERR_NO_MEMORY;
        break;
    }
    case SEL_CONTINUE:
        // Returns an error without touching the pixels or the areas. The number itself has to turn
        // up in the message as "result 7".
        if (m == Misdeed::CONTINUE_FAILS) {
            code = 7;
            break;
        }
        if (m == Misdeed::RESAMPLE_OUTSIDE)
            AskToResampleOutside(block);
        if (m == Misdeed::COLUMNS) {
            WriteLeftHalfAndMoveDown(block);
            break;
        }
        // The first call leaves the areas as they are, which asks for the same tile again; the
        // second falls through, writes 0x43 and ends the run. The counter goes up for TWICE alone,
        // because the left side of the condition is tested first.
        if (m == Misdeed::TWICE && ++standIn.continues == 1) {
            FillTarget(block);
            break;
        }
        FillTarget(block, m == Misdeed::TWICE ? 0x43 : 0x42);
        if (m == Misdeed::READS_BACK)
            ResampleAndReadBack(block);
        // NEVER_ENDS reports success and keeps asking for the same tile, so the host has to notice
        // the lack of progress and stop by itself.
        if (m != Misdeed::NEVER_ENDS)
            block.sourceArea = block.targetArea = block.maskArea = HostRect{};
        break;
    default:
        break;
    }
    // The breaks above leave the switch but not the function, so a result is stored on every call,
    // finish included.
    static_cast<le16*>(FarResolve(result, 2))->set(code);
}

struct MisdeedCase {
    const char* name;
    Misdeed misdeed;
    FailureKind kind;
    const char* words; // part of the message
};

class Misdeeds : public ::testing::TestWithParam<MisdeedCase> {};

TEST_P(Misdeeds, AreRefusedAndTheRunStillFinishes) {
    // Drops the previous run's record and scratch block, so the first and last selectors checked
    // below belong to this run.
    standIn = StandIn{};
    standIn.misdeed = GetParam().misdeed;
    Outcome<std::unique_ptr<FilterHost>> host = FilterHost::WithEntryPoint(StandInEntry, "stand-in");
    ASSERT_TRUE(host.ok());
    // On a work pool too: a refusal is found when the request comes, not when it is served.
    WorkPool pool(3);
    host.value()->SetWorkPool(&pool);
    Image image = MakePatternImage(40, 30, COLOR_RGB, AllocateFarPixels);
    // Gives the mask area something to lie outside of, as a one-channel picture of the image's own
    // size.
    Image mask = MakePatternImage(40, 30, COLOR_GRAY, AllocateFarPixels);
    FilterRunOptions options;
    options.inputName = "in.png";
    options.mask = &mask;
    Outcome<Image> result = host.value()->Apply(image, options);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.failure().kind, GetParam().kind) << result.failure().message;
    // Nine of the ten cases share PLUGIN_FAILED, so the words are what proves that the intended
    // check refused and not another one.
    EXPECT_NE(result.failure().message.find(GetParam().words), std::string::npos) << result.failure().message;
    EXPECT_EQ(result.failure().message.rfind("in.png: ", 0), 0u);
    ASSERT_FALSE(standIn.selectors.empty());
    EXPECT_EQ(standIn.selectors.front(), SEL_PREPARE);
    // Holds for the memory cases too, where the run fails after prepare and before any tile.
    EXPECT_EQ(standIn.selectors.back(), SEL_FINISH) << "finish must follow a failed run";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Misdeeds,
    ::testing::Values(
        MisdeedCase{"source_outside", Misdeed::SOURCE_OUTSIDE, FailureKind::PLUGIN_FAILED, "source area"},
        MisdeedCase{"target_outside", Misdeed::TARGET_OUTSIDE, FailureKind::PLUGIN_FAILED, "target area"},
        MisdeedCase{"mask_outside", Misdeed::MASK_OUTSIDE, FailureKind::PLUGIN_FAILED, "mask area"},
        MisdeedCase{"bad_channels", Misdeed::BAD_CHANNELS, FailureKind::PLUGIN_FAILED, "channels"},
        MisdeedCase{"huge_memory", Misdeed::HUGE_MEMORY, FailureKind::PLUGIN_FAILED, "working memory"},
        MisdeedCase{"negative_memory", Misdeed::NEGATIVE_MEMORY, FailureKind::PLUGIN_FAILED,
                    "working memory"},
        MisdeedCase{"start_fails", Misdeed::START_FAILS, FailureKind::NO_MEMORY, "out of memory at start"},
        MisdeedCase{"continue_fails", Misdeed::CONTINUE_FAILS, FailureKind::PLUGIN_FAILED, "result 7"},
        MisdeedCase{"resample_outside", Misdeed::RESAMPLE_OUTSIDE, FailureKind::PLUGIN_FAILED,
                    "source pixels"},
        MisdeedCase{"never_ends", Misdeed::NEVER_ENDS, FailureKind::PLUGIN_FAILED, "does not finish"}),
    [](const auto& info) { return std::string(info.param.name); });

// The stand-in run over a 40 x 30 RGB pattern, with a work pool of `threads`, its rows
// handed to `rows` when given.
Image RunStandIn(Misdeed misdeed, int threads, const Selection& selection, RowSink* rows = nullptr) {
    standIn = StandIn{};
    standIn.misdeed = misdeed;
    Outcome<std::unique_ptr<FilterHost>> host = FilterHost::WithEntryPoint(StandInEntry, "stand-in");
    EXPECT_TRUE(host.ok());
    // ASSERT cannot be used in a function that returns a value, so a failure yields an empty
    // Image. Callers therefore assert the height of 30 before they read any row.
    if (!host.ok())
        return Image();
    WorkPool pool(threads);
    host.value()->SetWorkPool(&pool);
    Image image = MakePatternImage(40, 30, COLOR_RGB, AllocateFarPixels);
    FilterRunOptions options;
    options.selection = selection;
    options.rows = rows;
    Outcome<Image> result = host.value()->Apply(image, options);
    // The message is asked for on failure alone, as a successful Outcome has none to give.
    EXPECT_TRUE(result.ok()) << (result.ok() ? "" : result.failure().message);
    return result.ok() ? std::move(result.value()) : Image();
}

TEST(WellBehavedStandIn, ItsTileIsCopiedBackWithinItsChannelRangeAndTheRestKeepsTheSource) {
    // Also with a work pool: the stand-in writes its tile itself, into the pixels the
    // host filled the buffer with before the call.
    for (int threads : {1, 3}) {
        for (Misdeed misdeed : {Misdeed::NONE, Misdeed::ONE_CHANNEL, Misdeed::HALF_COVERED}) {
            // The selection reads top, left, bottom, right: rows 3 to 19 and columns 4 to 29, so
            // there is untouched source on all four sides.
            Image result = RunStandIn(misdeed, threads, Selection{3, 4, 20, 30});
            ASSERT_EQ(result.height(), 30);
            for (int32_t y = 0; y < 30; ++y)
                for (int32_t x = 0; x < 40; ++x)
                    for (int32_t k = 0; k < 3; ++k) {
                        // Rows 3..19 selected; the half-covering stand-in fills 3..10 only.
                        bool inside = y >= 3 && y < (misdeed == Misdeed::HALF_COVERED ? 11 : 20) && x >= 4 &&
                                      x < 30 && (misdeed != Misdeed::ONE_CHANNEL || k == 1);
                        ASSERT_EQ(result.Row(y)[3 * x + k], inside ? 0x42 : PatternByte(x, y, k))
                            << "(" << x << ", " << y << ") channel " << k << ", " << threads << " threads";
                    }
            // A single continue, even where half the selection stayed unwritten: the empty areas
            // end the run, not the coverage.
            EXPECT_EQ(standIn.selectors,
                      (std::vector<int16_t>{SEL_PREPARE, SEL_START, SEL_CONTINUE, SEL_FINISH}));
        }
    }
}

TEST(WellBehavedStandIn, TilesInAnUnusualOrderGetTheImagesPixelsInTheirBuffers) {
    for (int threads : {1, 3}) {
        Image result = RunStandIn(Misdeed::COLUMNS, threads, Selection{3, 4, 27, 37});
        ASSERT_EQ(result.height(), 30);
        for (int32_t y = 0; y < 30; ++y)
            for (int32_t x = 0; x < 40; ++x) {
                // Each tile's left half written (a clipped tile of w columns: w / 2 of them).
                int32_t column = x - 4, tileLeft = column / 8 * 8;
                // The selection is 33 columns wide, so the fifth tile starts at column 32 and is
                // 33 - 32 = 1 wide, with 1 / 2 = 0 columns written. For x below 4 the column is
                // negative and the numbers mean nothing; the test on x in the next line rules
                // those out.
                int32_t tileWidth = std::min(8, 33 - tileLeft);
                bool written = y >= 3 && y < 27 && x >= 4 && x < 37 && column - tileLeft < tileWidth / 2;
                for (int32_t k = 0; k < 3; ++k)
                    ASSERT_EQ(result.Row(y)[3 * x + k], written ? 0x42 : PatternByte(x, y, k))
                        << "(" << x << ", " << y << ") channel " << k << ", " << threads << " threads";
            }
        // 24 rows make 3 tiles down and 33 columns make 5 across, with one continue for each tile.
        EXPECT_EQ(std::count(standIn.selectors.begin(), standIn.selectors.end(), SEL_CONTINUE), 3 * 5);
    }
}

TEST(WellBehavedStandIn, ARequestItReadsBackIsServedBeforeItsCallReturnsOnAPoolToo) {
    for (int threads : {1, 3}) {
        Image result = RunStandIn(Misdeed::READS_BACK, threads, Selection{3, 4, 20, 30});
        ASSERT_EQ(result.height(), 30);
        for (int32_t y = 3; y < 20; ++y)
            for (int32_t x = 4; x < 30; ++x) {
                const uint8_t* pixel = result.Row(y) + 3 * x;
                uint8_t expected = static_cast<uint8_t>(x - 4 + 2 * (y - 3));
                ASSERT_EQ(pixel[0], expected) << x << ", " << y << ", " << threads << " threads";
                // Still the fill value, which shows that neither the pattern nor the copied
                // samples spilled into the channel between them.
                ASSERT_EQ(pixel[1], 0x42);
                ASSERT_EQ(pixel[2], expected) << x << ", " << y << ", " << threads << " threads";
            }
    }
}
TEST(WellBehavedStandIn, HandsEveryRowOverAsItFinallyIsHoweverItsTilesCome) {
    struct SinkCase {
        Misdeed misdeed;
        Selection selection;
        int mostTimes; // how often a row may come: twice where the first was not final
    };
    // One tile, one channel of the tiles, half the selection left to the host, 8 x 8
    // tiles column by column, and the whole selection written twice over.
    const SinkCase cases[] = {{Misdeed::NONE, {3, 4, 20, 30}, 1},
                              {Misdeed::ONE_CHANNEL, {3, 4, 20, 30}, 1},
                              {Misdeed::HALF_COVERED, {3, 4, 20, 30}, 1},
                              {Misdeed::COLUMNS, {3, 4, 27, 37}, 1},
                              {Misdeed::TWICE, {0, 0, 30, 40}, 2}};
    // The column order is the hard case for a limit of one: rows 3 to 10 are final only after the
    // first tile of the fifth column, the 13th continue, so the host has to hold them back until
    // then.
    for (const SinkCase& c : cases)
        for (int threads : {1, 3}) {
            RecordingSink sink(MakePatternImage(40, 30, COLOR_RGB));
            Image result = RunStandIn(c.misdeed, threads, c.selection, &sink);
            ASSERT_EQ(result.height(), 30);
            // Compares what the sink holds at the end with the returned image, so a row handed
            // over too early must have been sent again in its final form.
            EXPECT_TRUE(SameImage(sink.rows, result)) << static_cast<int>(c.misdeed) << ", " << threads;
            for (int32_t y = 0; y < 30; ++y) {
                EXPECT_GE(sink.times[y], 1) << "row " << y;
                EXPECT_LE(sink.times[y], c.mostTimes) << "row " << y;
            }
        }
}
} // namespace
