// 16-bit images through `domewarp apply` as a user runs it: they come out 16-bit, in PNG
// and netpbm, with the distortion of the 8-bit run (the high bytes within one level of
// it, for every mode and interpolation), the pixels outside the selection untouched in
// all 16 bits, and --depth 8 giving what the 8-bit conversion of the input gives.
#include "apps/domewarp/exit_status.h"
#include "lumograph/image/image_file.h"
#include "tests/apps/command_runner.h"
#include "tests/apps/file_structure.h"
#include "tests/lumograph/test_images.h"
#include <gtest/gtest.h>

namespace {
// A file that cannot be loaded records a non-fatal failure and yields an empty Image, so the
// caller carries on and must check before it reads samples. With maxBytesPerSample 2 the samples
// keep the depth stored in the file; with 1, a 16-bit file is converted to 8 bits while loading.
Image Load(const std::string& path, int16_t maxBytesPerSample) {
    DecodeContext context;
    context.maxBytesPerSample = maxBytesPerSample;
    Outcome<Image> image = LoadImageFile(path, context);
    EXPECT_TRUE(image.ok()) << path;
    return image.ok() ? std::move(image.value()) : Image();
}

// The index counts 16-bit samples, not bytes: in an RGB image, x = 2 and k = 1 give sample 2 * 3 +
// 1 = 7, which is bytes 14 and 15 of the row. Valid only for an image with two bytes per sample;
// nothing here checks that.
uint16_t Sample(const Image& image, int32_t x, int32_t y, int32_t k) {
    return reinterpret_cast<const uint16_t*>(image.Row(y))[x * image.channels() + k];
}

// One run of the parameterized test. The name becomes part of the test's name, so it must be
// unique and hold only letters, digits and underscores. The extension goes into all three file
// names, and mode and interpolation are passed to the command line as they stand.
struct WideCase {
    const char* name;
    int16_t colorModel;
    const char* extension;
    const char* mode;
    const char* interpolation;
};

class SixteenBits : public ::testing::TestWithParam<WideCase> {};

TEST_P(SixteenBits, KeepTheDistortionOfTheEightBitRun) {
    const WideCase& c = GetParam();
    TempFolder folder;
    Image input = MakeWidePattern(56, 44, c.colorModel);
    std::string in = std::string("in.") + c.extension, wide = std::string("wide.") + c.extension,
                narrow = std::string("narrow.") + c.extension;
    ASSERT_TRUE(SaveImageFile(input, folder.Path(in), SaveOptions{}).ok());
    // Both runs share these options, so --depth and the output name are the only differences
    // between them.
    std::vector<std::string> filter = {"--amount",        "-70",           "--mode",   c.mode,
                                       "--interpolation", c.interpolation, "--select", "40x30+6+8"};
    std::vector<std::string> wideRun = {"apply", in, "-o", wide},
                             narrowRun = {"apply", in, "-o", narrow, "--depth", "8"};
    wideRun.insert(wideRun.end(), filter.begin(), filter.end());
    narrowRun.insert(narrowRun.end(), filter.begin(), filter.end());
    CommandResult wideResult = RunCommand(folder, wideRun);
    ASSERT_EQ(wideResult.status, EXIT_OK) << wideResult.err;
    EXPECT_EQ(wideResult.err, "");
    CommandResult narrowResult = RunCommand(folder, narrowRun);
    ASSERT_EQ(narrowResult.status, EXIT_OK) << narrowResult.err;
    // Both files are loaded with a limit of 2, so the single byte per sample expected of the
    // narrow one is a property of the file and not the result of a conversion in the loader.
    Image output = Load(folder.Path(wide), 2), eight = Load(folder.Path(narrow), 2);
    // These checks stop the test because the loops below depend on them: Sample reads two bytes
    // per sample, while the rows of the narrow image are indexed byte by byte.
    ASSERT_EQ(output.bytesPerSample(), 2);
    ASSERT_EQ(eight.bytesPerSample(), 1);
    ASSERT_EQ(output.colorModel(), c.colorModel);
    int largest = 0;
    size_t changed = 0, lowBytesOwn = 0;
    for (int32_t y = 0; y < output.height(); ++y)
        for (int32_t x = 0; x < output.width(); ++x)
            for (int32_t k = 0; k < output.channels(); ++k) {
                uint16_t value = Sample(output, x, y, k);
                // The selection 40x30+6+8 is width, height, left, top: columns 6 to 45 and rows 8
                // to 37, with 46 and 38 as exclusive ends.
                bool inside = x >= 6 && x < 46 && y >= 8 && y < 38;
                if (!inside) {
                    ASSERT_EQ(value, Sample(input, x, y, k)) << x << "," << y << " outside the selection";
                }
                // Counts samples, not pixels. Those outside the selection have just been asserted
                // equal, so only the selection can add to it.
                changed += value != Sample(input, x, y, k);
                // An 8-bit value widened to 16 bits has two equal bytes, as 0x5A becomes 0x5A5A; a
                // sample such as 0x5A13 can only come from real 16-bit data.
                lowBytesOwn += (value & 255) != (value >> 8);
                // One level of difference is allowed because taking the high byte truncates:
                // 0x01FF has high byte 1, yet 511 / 257 is 1.99, which rounds to 2.
                largest = std::max(largest, std::abs((value >> 8) - eight.Row(y)[x * output.channels() + k]));
            }
    EXPECT_LE(largest, 1) << "high bytes against the 8-bit run";
    EXPECT_GT(changed, 100u) << "the filter did nothing";
    // With two bytes per sample, byteCount() / 4 is half the samples. For the 56 x 44 RGB image
    // that is 3696 of 7392.
    EXPECT_GT(lowBytesOwn, output.byteCount() / 4) << "the result went through 8 bits";
}

// RGB runs through every pairing of the three modes and three interpolations, in both PNG and PPM;
// the other color models and PAM get one pairing each.
INSTANTIATE_TEST_SUITE_P(
    ModesAndInterpolations, SixteenBits,
    ::testing::Values(WideCase{"rgb_normal_nearest", COLOR_RGB, "png", "normal", "nearest"},
                      WideCase{"rgb_normal_bilinear", COLOR_RGB, "png", "normal", "bilinear"},
                      WideCase{"rgb_normal_bicubic", COLOR_RGB, "png", "normal", "bicubic"},
                      WideCase{"rgb_horizontal_nearest", COLOR_RGB, "png", "horizontal", "nearest"},
                      WideCase{"rgb_horizontal_bilinear", COLOR_RGB, "png", "horizontal", "bilinear"},
                      WideCase{"rgb_horizontal_bicubic", COLOR_RGB, "png", "horizontal", "bicubic"},
                      WideCase{"rgb_vertical_nearest", COLOR_RGB, "png", "vertical", "nearest"},
                      WideCase{"rgb_vertical_bilinear", COLOR_RGB, "png", "vertical", "bilinear"},
                      WideCase{"rgb_vertical_bicubic", COLOR_RGB, "png", "vertical", "bicubic"},
                      WideCase{"gray_png", COLOR_GRAY, "png", "normal", "bilinear"},
                      WideCase{"gray_alpha_png", COLOR_GRAY_ALPHA, "png", "horizontal", "bicubic"},
                      WideCase{"rgba_png", COLOR_RGBA, "png", "vertical", "bilinear"},
                      WideCase{"ppm_normal_nearest", COLOR_RGB, "ppm", "normal", "nearest"},
                      WideCase{"ppm_normal_bilinear", COLOR_RGB, "ppm", "normal", "bilinear"},
                      WideCase{"ppm_normal_bicubic", COLOR_RGB, "ppm", "normal", "bicubic"},
                      WideCase{"ppm_horizontal_nearest", COLOR_RGB, "ppm", "horizontal", "nearest"},
                      WideCase{"ppm_horizontal_bilinear", COLOR_RGB, "ppm", "horizontal", "bilinear"},
                      WideCase{"ppm_horizontal_bicubic", COLOR_RGB, "ppm", "horizontal", "bicubic"},
                      WideCase{"ppm_vertical_nearest", COLOR_RGB, "ppm", "vertical", "nearest"},
                      WideCase{"ppm_vertical_bilinear", COLOR_RGB, "ppm", "vertical", "bilinear"},
                      WideCase{"ppm_vertical_bicubic", COLOR_RGB, "ppm", "vertical", "bicubic"},
                      WideCase{"pgm", COLOR_GRAY, "pgm", "normal", "bicubic"},
                      WideCase{"pam_rgba", COLOR_RGBA, "pam", "normal", "nearest"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SixteenBitFiles, AreWrittenWithSixteenBitSamples) {
    TempFolder folder;
    Image input = MakeWidePattern(9, 5, COLOR_RGB);
    ASSERT_TRUE(SaveImageFile(input, folder.Path("in.png"), SaveOptions{}).ok());
    ASSERT_TRUE(SaveImageFile(input, folder.Path("in.ppm"), SaveOptions{}).ok());
    std::string png = ReadText(folder.Path("in.png")), ppm = ReadText(folder.Path("in.ppm"));
    // Byte 24 follows the 8-byte signature, the chunk's length and type (4 each) and the width and
    // height (4 each).
    EXPECT_EQ(png[24], 16) << "the IHDR bit depth";
    // The first pixel of the first row is stored as it is whatever the row's filter: its
    // first sample must be there big-endian.
    std::vector<uint8_t> pixels;
    // The compressed stream may be split over several IDAT chunks, so they are joined before
    // inflating.
    for (const std::vector<uint8_t>& idat : PartsOf(PngChunks(Bytes(folder.Path("in.png"))), "IDAT"))
        pixels.insert(pixels.end(), idat.begin(), idat.end());
    // Each of the 5 rows is a filter byte plus 9 pixels of 3 two-byte samples: 55 bytes, 275 in
    // all.
    std::vector<uint8_t> rows = Inflate(pixels, 5 * (1 + 9 * 6));
    ASSERT_EQ(rows.size(), 5u * (1 + 9 * 6));
    // rows[0] is the filter byte, so the first sample starts at index 1.
    EXPECT_EQ(rows[1], Sample(input, 0, 0, 0) >> 8);
    EXPECT_EQ(rows[2], Sample(input, 0, 0, 0) & 255);
    // Searching backwards from position 0 tests for a prefix. The header is 13 bytes long, which
    // puts the first sample at bytes 13 and 14.
    ASSERT_EQ(ppm.rfind("P6\n9 5\n65535\n", 0), 0u);
    // Big-endian samples, the first pixel's red first.
    EXPECT_EQ(static_cast<uint8_t>(ppm[13]), Sample(input, 0, 0, 0) >> 8);
    EXPECT_EQ(static_cast<uint8_t>(ppm[14]), Sample(input, 0, 0, 0) & 255);
    for (const char* name : {"in.png", "in.ppm"})
        EXPECT_TRUE(SameImage(input, Load(folder.Path(name), 2))) << name;
}

TEST(SixteenBitFiles, DepthEightGivesWhatTheEightBitConversionGives) {
    TempFolder folder;
    ASSERT_TRUE(
        SaveImageFile(MakeWidePattern(50, 40, COLOR_RGBA), folder.Path("in.png"), SaveOptions{}).ok());
    // The limit of 1 makes the loader do the conversion, giving the 8-bit reference that the
    // second run starts from.
    Image converted = Load(folder.Path("in.png"), 1);
    ASSERT_TRUE(SaveImageFile(converted, folder.Path("in8.png"), SaveOptions{}).ok());
    std::vector<std::string> filter = {"--amount", "45", "--select", "10,5,30,30"};
    std::vector<std::string> depth8 = {"apply", "in.png", "-o", "a.png", "--depth", "8"};
    std::vector<std::string> from8 = {"apply", "in8.png", "-o", "b.png"};
    depth8.insert(depth8.end(), filter.begin(), filter.end());
    from8.insert(from8.end(), filter.begin(), filter.end());
    CommandResult result = RunCommand(folder, depth8);
    ASSERT_EQ(result.status, EXIT_OK) << result.err;
    EXPECT_EQ(result.err, "") << "asked for: no note";
    ASSERT_EQ(RunCommand(folder, from8).status, EXIT_OK);
    // Whole files are compared, so the encoded bytes must agree and not just the pixels.
    EXPECT_EQ(ReadText(folder.Path("a.png")), ReadText(folder.Path("b.png")));
    // And the other way: an 8-bit input written with 16-bit samples, each v as v * 257.
    ASSERT_EQ(
        RunCommand(folder, {"apply", "in8.png", "-o", "c.png", "--depth", "16", "--amount", "0"}).status,
        EXIT_OK);
    Image widened = Load(folder.Path("c.png"), 2);
    ASSERT_EQ(widened.bytesPerSample(), 2);
    // Channel 3 is the alpha of the first pixel. Multiplying by 257 repeats the byte, so 255
    // becomes 65535 and full opacity stays full.
    EXPECT_EQ(Sample(widened, 0, 0, 3), converted.Row(0)[3] * 257);
    EXPECT_EQ(RunCommand(folder, {"apply", "in.png", "-o", "d.png", "--depth", "12"}).status, EXIT_BAD_VALUE);
}

TEST(SixteenBitFiles, AMaskWeightsTheSixteenBitResultAsTheEightBitOne) {
    TempFolder folder;
    ASSERT_TRUE(SaveImageFile(MakeWidePattern(40, 30, COLOR_RGB), folder.Path("in.png"), SaveOptions{}).ok());
    ASSERT_TRUE(
        SaveImageFile(MakePatternImage(40, 30, COLOR_GRAY), folder.Path("mask.png"), SaveOptions{}).ok());
    ASSERT_EQ(RunCommand(folder, {"apply", "in.png", "-o", "w.png", "--mask", "mask.png"}).status, EXIT_OK);
    ASSERT_EQ(
        RunCommand(folder, {"apply", "in.png", "-o", "n.png", "--mask", "mask.png", "--depth", "8"}).status,
        EXIT_OK);
    Image wide = Load(folder.Path("w.png"), 2), narrow = Load(folder.Path("n.png"), 2);
    int largest = 0;
    // The narrow image has one byte per sample, so its byteCount() is the number of samples and i
    // also indexes the wide image's 16-bit samples. The wide image's own byteCount() would be
    // twice too large as a limit.
    for (size_t i = 0; i < narrow.byteCount(); ++i)
        largest = std::max(largest, std::abs((reinterpret_cast<const uint16_t*>(wide.pixels())[i] >> 8) -
                                             narrow.pixels()[i]));
    EXPECT_LE(largest, 1);
}

TEST(SixteenBitFiles, JpegSaysItHoldsEightBits) {
    TempFolder folder;
    ASSERT_TRUE(SaveImageFile(MakeWidePattern(20, 20, COLOR_RGB), folder.Path("in.png"), SaveOptions{}).ok());
    CommandResult result = RunCommand(folder, {"apply", "in.png", "-o", "out.jpg"});
    ASSERT_EQ(result.status, EXIT_OK) << result.err;
    // Losing depth to the output format is reported on the error stream while the command still
    // succeeds. Only part of the message is matched, so other text may surround it.
    EXPECT_NE(result.err.find("out.jpg: JPEG holds 8 bits"), std::string::npos) << result.err;
}
} // namespace
