// Runs with a work pool give the image of the sequential host byte for byte, whatever
// the number of threads: every mode, a selection, a mask, every interpolation, every
// colour model. A cancel in the middle of a pooled run ends it with nothing to write and
// leaves the host as good as new.
#include "host/protocol/plugin_codes.h"
#include "lumograph/image/color_model.h"
#include "lumograph/parallel/work_pool.h"
#include "lumograph/session/cancel_signal.h"
#include "lumograph/session/far_pixel_storage.h"
#include "lumograph/session/filter_host.h"
#include "tests/lumograph/recording_sink.h"
#include "tests/lumograph/test_images.h"
#include <gtest/gtest.h>

namespace {
std::unique_ptr<FilterHost> OpenPlugin() {
    Outcome<std::unique_ptr<FilterHost>> host = FilterHost::Open(DOMEWARP_PLUGIN_FILE);
    EXPECT_TRUE(host.ok()) << (host.ok() ? "" : host.failure().message);
    return host.ok() ? std::move(host.value()) : nullptr;
}

struct ParallelCase {
    const char* name;
    int16_t colorModel;
    int16_t mode;
    int16_t interpolation;
    bool selection;
    bool mask;
};

class ParallelRuns : public ::testing::TestWithParam<ParallelCase> {};

TEST_P(ParallelRuns, GiveTheSequentialImageForEveryThreadCount) {
    const ParallelCase& c = GetParam();
    auto host = OpenPlugin();
    ASSERT_TRUE(host);
    host->services().SetInterpolation(c.interpolation);
    // Several bands of tiles and a ragged last column of tiles.
    Image image = MakePatternImage(301, 203, c.colorModel, AllocateFarPixels);
    Outcome<Image> mask = Image::Allocate(301, 203, COLOR_GRAY, AllocateFarPixels);
    ASSERT_TRUE(mask.ok());
    for (int32_t y = 0; y < 203; ++y)
        for (int32_t x = 0; x < 301; ++x)
            mask.value().Row(y)[x] = static_cast<uint8_t>((x * 7 + y * 3) % 256);
    FilterRunOptions options;
    options.mode = c.mode;
    options.amount = 60;
    if (c.selection)
        options.selection = Selection{11, 17, 190, 280};
    if (c.mask)
        options.mask = &mask.value();
    // The sequential host hands each band of rows over as soon as its last tile is
    // copied, long before the last tile (unless there is a mask to blend by at the end).
    RecordingSink first(image);
    options.rows = &first;
    host->services().onResample = [&](int16_t, const uint8_t*) { ++first.requests; };
    Outcome<Image> sequential = host->Apply(image, options);
    host->services().onResample = nullptr;
    ASSERT_TRUE(sequential.ok()) << sequential.failure().message;
    ASSERT_FALSE(SameImage(image, sequential.value()));
    EXPECT_TRUE(SameImage(sequential.value(), first.rows));
    if (!c.mask) {
        EXPECT_LT(first.requestsAtFirst, first.requests.load() / 2);
    }
    for (int threads : {2, 3, 8}) {
        WorkPool pool(threads);
        host->SetWorkPool(&pool);
        // The rows handed over while the run goes on end up as the image it answers.
        RecordingSink sink(image);
        options.rows = &sink;
        Outcome<Image> pooled = host->Apply(image, options);
        host->SetWorkPool(nullptr);
        ASSERT_TRUE(pooled.ok()) << pooled.failure().message;
        EXPECT_TRUE(SameImage(sequential.value(), pooled.value())) << threads << " threads";
        EXPECT_TRUE(SameImage(pooled.value(), sink.rows)) << threads << " threads";
        for (int32_t y = 0; y < image.height(); ++y)
            ASSERT_EQ(sink.times[y], 1) << "row " << y << ", " << threads << " threads";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParallelRuns,
    ::testing::Values(
        ParallelCase{"RgbNormalBilinear", COLOR_RGB, MODE_NORMAL, INTERP_BILINEAR, false, false},
        ParallelCase{"RgbaNormalNearest", COLOR_RGBA, MODE_NORMAL, INTERP_NEAREST, true, false},
        ParallelCase{"GrayNormalBicubic", COLOR_GRAY, MODE_NORMAL, INTERP_BICUBIC, false, false},
        ParallelCase{"RgbHorizontalBilinear", COLOR_RGB, MODE_HORIZONTAL, INTERP_BILINEAR, true, false},
        ParallelCase{"GrayAlphaHorizontalNearest", COLOR_GRAY_ALPHA, MODE_HORIZONTAL, INTERP_NEAREST, false,
                     false},
        ParallelCase{"CmykVerticalBicubic", COLOR_CMYK, MODE_VERTICAL, INTERP_BICUBIC, false, false},
        ParallelCase{"RgbVerticalBilinearMask", COLOR_RGB, MODE_VERTICAL, INTERP_BILINEAR, true, true},
        ParallelCase{"RgbaNormalBicubicMask", COLOR_RGBA, MODE_NORMAL, INTERP_BICUBIC, false, true}),
    [](const ::testing::TestParamInfo<ParallelCase>& info) { return std::string(info.param.name); });

TEST(ParallelRuns, SixteenBitRunsGiveTheSequentialImageForEveryThreadCount) {
    // The 16-bit copy follows each request on the pool, into each tile buffer's own twin.
    struct WideCase {
        int16_t colorModel, mode, interpolation;
        bool selectionAndMask;
    };
    for (const WideCase& c : {WideCase{COLOR_RGB, MODE_NORMAL, INTERP_BILINEAR, false},
                              WideCase{COLOR_RGBA, MODE_HORIZONTAL, INTERP_BICUBIC, true},
                              WideCase{COLOR_GRAY, MODE_VERTICAL, INTERP_NEAREST, true}}) {
        auto host = OpenPlugin();
        ASSERT_TRUE(host);
        host->services().SetInterpolation(c.interpolation);
        Image image = MakeWidePattern(301, 203, c.colorModel);
        Image mask = MakePatternImage(301, 203, COLOR_GRAY, AllocateFarPixels);
        FilterRunOptions options;
        options.mode = c.mode;
        options.amount = -70;
        if (c.selectionAndMask) {
            options.selection = Selection{11, 17, 190, 280};
            options.mask = &mask;
        }
        Outcome<Image> sequential = host->Apply(image, options);
        ASSERT_TRUE(sequential.ok()) << sequential.failure().message;
        ASSERT_EQ(sequential.value().bytesPerSample(), 2);
        ASSERT_FALSE(SameImage(image, sequential.value()));
        for (int threads : {2, 3, 8}) {
            WorkPool pool(threads);
            host->SetWorkPool(&pool);
            Outcome<Image> pooled = host->Apply(image, options);
            host->SetWorkPool(nullptr);
            ASSERT_TRUE(pooled.ok()) << pooled.failure().message;
            EXPECT_TRUE(SameImage(sequential.value(), pooled.value())) << threads << " threads";
        }
    }
}

TEST(ParallelRuns, ACancelInTheMiddleEndsTheRunAndTheNextRunIsWhole) {
    auto host = OpenPlugin();
    ASSERT_TRUE(host);
    Image image = MakePatternImage(400, 300, COLOR_RGB, AllocateFarPixels);
    Outcome<Image> sequential = host->Apply(image, FilterRunOptions{});
    ASSERT_TRUE(sequential.ok());
    WorkPool pool(4);
    host->SetWorkPool(&pool);
    // Cancel once a few tiles have been asked for, with their work still on the pool.
    int requests = 0;
    host->services().onResample = [&](int16_t, const uint8_t*) {
        if (++requests == 20)
            RequestCancel();
    };
    Outcome<Image> cancelled = host->Apply(image, FilterRunOptions{});
    ClearCancel();
    host->services().onResample = nullptr;
    ASSERT_FALSE(cancelled.ok());
    EXPECT_EQ(cancelled.failure().kind, FailureKind::INTERRUPTED);
    EXPECT_GE(requests, 20);
    Outcome<Image> again = host->Apply(image, FilterRunOptions{});
    host->SetWorkPool(nullptr);
    ASSERT_TRUE(again.ok());
    EXPECT_TRUE(SameImage(sequential.value(), again.value()));
}
} // namespace
