// Golden digests of what the command writes: the demo and a few apply runs (every mode,
// a selection, a mask, each interpolation), so that any change to an output is seen at
// once. The digest covers the decoded pixels and their shape, not the file's bytes, so
// an encoder may change its compression without touching these values.
//
// When an output changes on purpose, run the test and take the new digests from the
// failure messages.
#include "lumograph/image/color_model.h"
#include "lumograph/image/image_file.h"
#include "lumograph/image/test_card.h"
#include "tests/lumograph/temp_folder.h"
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>

namespace {

// FNV-1a, 64 bits, over the shape and then every sample.
uint64_t PixelDigest(const Image& image) {
    uint64_t hash = 0xCBF29CE484222325ull;
    auto add = [&hash](uint8_t byte) {
        hash ^= byte;
        hash *= 0x100000001B3ull;
    };
    for (int32_t value : {image.width(), image.height(), static_cast<int32_t>(image.colorModel())})
        for (int shift = 0; shift < 32; shift += 8)
            add(static_cast<uint8_t>(value >> shift));
    for (size_t i = 0; i < image.byteCount(); ++i)
        add(image.pixels()[i]);
    return hash;
}

std::string Hex(uint64_t digest) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%016" PRIX64, digest);
    return text;
}

// Runs the command in `folder`; its exit status.
int RunCommandIn(const TempFolder& folder, const std::string& arguments) {
    std::string line =
        "cd '" + folder.path() + "' && '" DOMEWARP_COMMAND "' " + arguments + " >/dev/null 2>command.err";
    int raw = std::system(line.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

::testing::AssertionResult HasDigest(const std::string& path, uint64_t expected) {
    Outcome<Image> image = LoadImageFile(path, DecodeContext{});
    if (!image.ok())
        return ::testing::AssertionFailure() << path << " cannot be read: " << image.failure().message;
    uint64_t digest = PixelDigest(image.value());
    if (digest == expected)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "the output's pixels changed: digest " << Hex(digest) << ", expected " << Hex(expected);
}

TEST(GoldenOutput, DemoAtThePluginsDefaults) {
    TempFolder folder;
    ASSERT_EQ(RunCommandIn(folder, "demo demo.png --before card.png"), 0);
    EXPECT_TRUE(HasDigest(folder.Path("card.png"), 0xD495A6EC0B6FA87Dull));
    EXPECT_TRUE(HasDigest(folder.Path("demo.png"), 0x2608727F6308339Cull));
    // The README shows these two pictures.
    EXPECT_TRUE(HasDigest(DOMEWARP_SOURCE_DIR "/docs/demo-before.png", 0xD495A6EC0B6FA87Dull));
    EXPECT_TRUE(HasDigest(DOMEWARP_SOURCE_DIR "/docs/demo-after.png", 0x2608727F6308339Cull));
}

struct GoldenCase {
    const char* name;
    const char* options;
    uint64_t digest;
};

class GoldenApply : public ::testing::TestWithParam<GoldenCase> {
  protected:
    // A small card (asymmetric, so a flip or a channel swap shows) and a mask that
    // ramps across it.
    static void SetUpTestSuite() {
        folder = new TempFolder;
        Outcome<Image> card = MakeTestCard(120, 90);
        ASSERT_TRUE(card.ok());
        ASSERT_TRUE(SaveImageFile(card.value(), folder->Path("card.ppm"), SaveOptions{}).ok());
        Outcome<Image> mask = Image::Allocate(120, 90, COLOR_GRAY, AllocateNativePixels);
        ASSERT_TRUE(mask.ok());
        for (int32_t y = 0; y < 90; ++y)
            for (int32_t x = 0; x < 120; ++x)
                mask.value().Row(y)[x] = static_cast<uint8_t>(x * 2 + y);
        ASSERT_TRUE(SaveImageFile(mask.value(), folder->Path("mask.pgm"), SaveOptions{}).ok());
    }
    static void TearDownTestSuite() {
        delete folder;
        folder = nullptr;
    }
    static TempFolder* folder;
};
TempFolder* GoldenApply::folder = nullptr;

TEST_P(GoldenApply, OutputKeepsItsDigest) {
    const GoldenCase& c = GetParam();
    std::string output = std::string(c.name) + ".ppm";
    ASSERT_EQ(RunCommandIn(*folder, "apply card.ppm -o " + output + " " + c.options), 0) << c.options;
    EXPECT_TRUE(HasDigest(folder->Path(output), c.digest)) << c.options;
}

INSTANTIATE_TEST_SUITE_P(
    Runs, GoldenApply,
    ::testing::Values(GoldenCase{"normal", "", 0x59D4831C94567E66ull},
                      GoldenCase{"pinch_horizontal", "--amount -60 --mode horizontal", 0x8BF1B947BC893287ull},
                      GoldenCase{"vertical_selection", "--amount 35 --mode vertical --select 10,5,90,70",
                                 0x0F7C7A95E5A99DC4ull},
                      GoldenCase{"masked_bicubic", "--amount 80 --mask mask.pgm --interpolation bicubic",
                                 0xE96909310C4CC8A6ull},
                      GoldenCase{"masked_horizontal_nearest",
                                 "--amount 100 --mode horizontal --mask mask.pgm --interpolation nearest",
                                 0x63A6F9B785FC5A71ull},
                      GoldenCase{"odd_selection_pinch", "--amount -100 --select 3,2,101,77",
                                 0xF58F013BB417B557ull}),
    [](const ::testing::TestParamInfo<GoldenCase>& info) { return std::string(info.param.name); });

} // namespace
