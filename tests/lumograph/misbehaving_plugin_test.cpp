// The host against a stand-in plug-in that asks for what it should not: every such
// request is refused with a clear failure, the run still ends with finish, and well-
// formed tiles are copied back channel range and all.
#include "host/plugin_codes.h"
#include "host/service_records.h"
#include "lumograph/host/far_block.h"
#include "lumograph/host/far_pixel_storage.h"
#include "lumograph/host/filter_host.h"
#include "platform/kernel.h"
#include "tests/lumograph/test_images.h"
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {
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
};

struct StandIn {
    Misdeed misdeed = Misdeed::NONE;
    std::vector<int16_t> selectors;
    std::unique_ptr<FarBlock> scratch; // a request record and its cell
};
StandIn standIn;

void FillTarget(FilterParamBlock& block) {
    int32_t rows = HostRectHeight(block.targetArea), stride = block.targetRowStride.get();
    auto* target = static_cast<uint8_t*>(FarResolve(block.targetPixels.get(), rows * stride));
    std::memset(target, 0x42, rows * stride);
}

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
    auto* cell = reinterpret_cast<ule32*>(standIn.scratch->data() + 48);
    cell->set(standIn.scratch->address());
    auto dispatch = reinterpret_cast<HostDispatchProc>(FarProcToNative(block.hostDispatch.get()));
    dispatch(HOSTSVC_RESAMPLE_2D, standIn.scratch->address() + 48);
}

extern "C" void StandInEntry(int16_t selector, uint32_t params, uint32_t, uint32_t result) {
    standIn.selectors.push_back(selector);
    auto& block = *static_cast<FilterParamBlock*>(FarResolve(params, sizeof(FilterParamBlock)));
    int16_t code = RESULT_OK;
    const Misdeed m = standIn.misdeed;
    switch (selector) {
    case SEL_PREPARE:
        block.memoryRequest.set(m == Misdeed::HUGE_MEMORY       ? 0x7FFFFFFF
                                : m == Misdeed::NEGATIVE_MEMORY ? -5
                                                                : 4096);
        break;
    case SEL_START: {
        block.sourceArea = block.selectionBounds;
        block.targetArea = block.selectionBounds;
        block.maskArea = block.selectionBounds;
        int16_t last = static_cast<int16_t>(block.channelCount.get() - 1);
        block.sourceFirstChannel.set(0);
        block.sourceLastChannel.set(last);
        block.targetFirstChannel.set(m == Misdeed::ONE_CHANNEL ? 1 : 0);
        block.targetLastChannel.set(m == Misdeed::ONE_CHANNEL    ? 1
                                    : m == Misdeed::BAD_CHANNELS ? last + 1
                                                                 : last);
        if (m == Misdeed::HALF_COVERED)
            block.targetArea.bottom.set(static_cast<int16_t>(
                (block.selectionBounds.top.get() + block.selectionBounds.bottom.get()) / 2));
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
        if (m == Misdeed::CONTINUE_FAILS) {
            code = 7;
            break;
        }
        if (m == Misdeed::RESAMPLE_OUTSIDE)
            AskToResampleOutside(block);
        FillTarget(block);
        if (m != Misdeed::NEVER_ENDS)
            block.sourceArea = block.targetArea = block.maskArea = HostRect{};
        break;
    default:
        break;
    }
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
    standIn = StandIn{};
    standIn.misdeed = GetParam().misdeed;
    Outcome<std::unique_ptr<FilterHost>> host = FilterHost::WithEntryPoint(StandInEntry, "stand-in");
    ASSERT_TRUE(host.ok());
    Image image = MakePatternImage(40, 30, COLOR_RGB, AllocateFarPixels);
    Image mask = MakePatternImage(40, 30, COLOR_GRAY, AllocateFarPixels);
    FilterRunOptions options;
    options.inputName = "in.png";
    options.mask = &mask;
    Outcome<Image> result = host.value()->Apply(image, options);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.failure().kind, GetParam().kind) << result.failure().message;
    EXPECT_NE(result.failure().message.find(GetParam().words), std::string::npos) << result.failure().message;
    EXPECT_EQ(result.failure().message.rfind("in.png: ", 0), 0u);
    ASSERT_FALSE(standIn.selectors.empty());
    EXPECT_EQ(standIn.selectors.front(), SEL_PREPARE);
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

TEST(WellBehavedStandIn, ItsTileIsCopiedBackWithinItsChannelRangeAndTheRestKeepsTheSource) {
    for (Misdeed misdeed : {Misdeed::NONE, Misdeed::ONE_CHANNEL, Misdeed::HALF_COVERED}) {
        standIn = StandIn{};
        standIn.misdeed = misdeed;
        Outcome<std::unique_ptr<FilterHost>> host = FilterHost::WithEntryPoint(StandInEntry, "stand-in");
        ASSERT_TRUE(host.ok());
        Image image = MakePatternImage(40, 30, COLOR_RGB, AllocateFarPixels);
        FilterRunOptions options;
        options.selection = Selection{3, 4, 20, 30};
        Outcome<Image> result = host.value()->Apply(image, options);
        ASSERT_TRUE(result.ok()) << result.failure().message;
        for (int32_t y = 0; y < 30; ++y)
            for (int32_t x = 0; x < 40; ++x)
                for (int32_t k = 0; k < 3; ++k) {
                    // Rows 3..19 selected; the half-covering stand-in fills 3..10 only.
                    bool inside = y >= 3 && y < (misdeed == Misdeed::HALF_COVERED ? 11 : 20) && x >= 4 &&
                                  x < 30 && (misdeed != Misdeed::ONE_CHANNEL || k == 1);
                    ASSERT_EQ(result.value().Row(y)[3 * x + k], inside ? 0x42 : PatternByte(x, y, k))
                        << "(" << x << ", " << y << ") channel " << k;
                }
        EXPECT_EQ(standIn.selectors,
                  (std::vector<int16_t>{SEL_PREPARE, SEL_START, SEL_CONTINUE, SEL_FINISH}));
    }
}
} // namespace
