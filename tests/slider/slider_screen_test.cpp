// The test dialog as the user sees it, before, during and after a drag, compared with
// the pictures stored in reference/ (the dialog's window rectangle cut from the
// screenshots the input script takes). To draw them afresh, run the test with
// DOMEWARP_UPDATE_REFERENCES=1 and look at every picture before committing it.
#include "platform/user.h"
#include "slider/slider.h"
#include "tests/platform_display/png_reader.h"
#include "tests/slider/slider_dialog.h"
#include <cstdlib>
#include <png.h>

namespace {

// The part of a 640-pixel-wide screen under a rectangle.
ReadImage Cut(const ReadImage& screen, const RECT& r) {
    ReadImage out;
    out.ok = screen.ok;
    out.width = (uint32_t)(r.right - r.left);
    out.height = (uint32_t)(r.bottom - r.top);
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            out.pixels.push_back(screen.pixels[(size_t)y * screen.width + x]);
    return out;
}

bool WritePicture(const std::string& path, const ReadImage& image) {
    std::vector<png_byte> rgb;
    for (uint32_t p : image.pixels) {
        rgb.push_back((png_byte)(p >> 16));
        rgb.push_back((png_byte)(p >> 8));
        rgb.push_back((png_byte)p);
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = image.width;
    png.height = image.height;
    png.format = PNG_FORMAT_RGB;
    return png_image_write_to_file(&png, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

// Compares with the stored picture, reporting how many pixels differ and the first.
void ExpectLikeReference(const ReadImage& got, const std::string& name) {
    std::string reference = std::string(SLIDER_REFERENCE_DIR) + "/" + name;
    const char* update = std::getenv("DOMEWARP_UPDATE_REFERENCES");
    if (update != nullptr && std::string(update) == "1") {
        ASSERT_TRUE(WritePicture(reference, got)) << reference;
        return;
    }
    ReadImage want = ReadPng(reference);
    ASSERT_TRUE(want.ok) << "cannot read " << reference;
    ASSERT_EQ(got.width, want.width) << name;
    ASSERT_EQ(got.height, want.height) << name;
    size_t differ = 0, first = 0;
    for (size_t i = 0; i < got.pixels.size(); ++i)
        if (got.pixels[i] != want.pixels[i] && differ++ == 0)
            first = i;
    if (differ != 0) {
        std::string actual = std::string(::testing::TempDir()) + "actual-" + name;
        WritePicture(actual, got);
        ADD_FAILURE() << name << ": " << differ << " pixels differ, the first at (" << first % got.width
                      << ", " << first / got.width << "); this run's picture is " << actual;
    }
}

class SliderPictureTest : public SliderSmallRangeTest {
  protected:
    std::string Shot(const char* name) const { return std::string(::testing::TempDir()) + "slider-" + name; }
};

TEST_F(SliderPictureTest, DialogBeforeDuringAndAfterADrag) {
    // Drag from the middle to tip 30 and rest there (the dialog saves the screen at the
    // first pause); the release snaps the thumb to tip 28, the place of 4.
    setup.holdScreenshot = Shot("during.png");
    std::string script = "50 screenshot " + Shot("before.png") + "\n" + Line(100, "press", 60) +
                         Line(150, "move", 45) + Line(200, "move", 30) + Line(700, "release", 30) +
                         "800 screenshot " + Shot("after.png") + "\n";
    auto got = Run(script);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back().code, SLN_RELEASE);
    EXPECT_EQ(finalThumbPos, 28);
    for (const char* name : {"before.png", "during.png", "after.png"}) {
        SCOPED_TRACE(name);
        ReadImage screen = ReadPng(Shot(name));
        ASSERT_TRUE(screen.ok) << "no screenshot " << Shot(name);
        ASSERT_EQ(screen.width, 640u);
        ExpectLikeReference(Cut(screen, dialogOnScreen), std::string("slider-dialog-") + name);
    }
}

} // namespace
