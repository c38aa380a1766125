// Whole runs through the real plug-in give the same image with the resampler's scalar
// code forced as with each of its vector codes (SSE 4.1 with the ones above it off, then
// AVX2, then AVX-512): every colour model (so every channel count the kept channels
// serve), every interpolation, both request kinds (normal mode asks for 2D, horizontal
// for rows), on a work pool, and a 16-bit image whose copy follows.
#include "host/protocol/plugin_codes.h"
#include "lumograph/image/color_model.h"
#include "lumograph/parallel/work_pool.h"
#include "lumograph/resample/simd_choice.h"
#include "lumograph/session/far_pixel_storage.h"
#include "lumograph/session/filter_host.h"
#include "tests/lumograph/test_images.h"
#include <cstring>
#include <gtest/gtest.h>

namespace {
TEST(ScalarRuns, GiveTheImageOfEachVectorCode) {
    if (!UseSse41())
        GTEST_SKIP() << "this processor has no SSE 4.1: only the scalar code runs";
    Outcome<std::unique_ptr<FilterHost>> opened = FilterHost::Open(DOMEWARP_PLUGIN_FILE);
    ASSERT_TRUE(opened.ok()) << opened.failure().message;
    FilterHost& host = *opened.value();
    WorkPool pool(3);
    host.SetWorkPool(&pool);
    for (int16_t colorModel : {COLOR_GRAY, COLOR_GRAY_ALPHA, COLOR_RGB, COLOR_CMYK, COLOR_RGBA}) {
        for (bool wide : {false, true}) {
            Image image = wide ? MakeWidePattern(157, 91, colorModel)
                               : MakePatternImage(157, 91, colorModel, AllocateFarPixels);
            for (int16_t interpolation : {INTERP_NEAREST, INTERP_BILINEAR, INTERP_BICUBIC}) {
                for (int16_t mode : {MODE_NORMAL, MODE_HORIZONTAL}) {
                    host.services().SetInterpolation(interpolation);
                    FilterRunOptions options;
                    options.mode = mode;
                    options.amount = 75;
                    Outcome<Image> scalar = [&] {
                        ScalarCodeScope forced;
                        return host.Apply(image, options);
                    }();
                    ASSERT_TRUE(scalar.ok()) << scalar.failure().message;
                    ASSERT_FALSE(SameImage(image, scalar.value())) << "the run changed nothing";
                    for (CodePath highest : {CODE_SSE41, CODE_AVX2, CODE_AVX512}) {
                        Outcome<Image> fast = [&] {
                            CodePathScope only(highest);
                            return host.Apply(image, options);
                        }();
                        ASSERT_TRUE(fast.ok()) << fast.failure().message;
                        EXPECT_TRUE(SameImage(fast.value(), scalar.value()))
                            << "model " << colorModel << (wide ? " 16-bit" : "") << ", interpolation "
                            << interpolation << ", mode " << mode << ", code ceiling " << highest;
                    }
                }
            }
        }
    }
    host.SetWorkPool(nullptr);
}
} // namespace
