// The test dialog as the user sees it, before, during and after a drag, compared with
// the pictures stored in reference/ (the dialog's window rectangle cut from the
// screenshots the input script takes). To draw them afresh, run the test with
// DOMEWARP_UPDATE_REFERENCES=1 and look at every picture before committing it.
#include "platform/user.h"
#include "slider/slider.h"
#include "tests/platform_display/png_reader.h"
#include "tests/slider/slider_dialog.h"
#include "tests/support/reference_picture.h"

namespace {

// The part of the screen under a rectangle.
ScreenPart Cut(const ReadImage& screen, const RECT& r) {
    return CutScreen(screen.pixels.data(), static_cast<int>(screen.width), r.left, r.top, r.right - r.left,
                     r.bottom - r.top);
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
    for (const char* step : {"before", "during", "after"}) {
        SCOPED_TRACE(step);
        std::string shot = Shot((std::string(step) + ".png").c_str());
        ReadImage screen = ReadPng(shot);
        ASSERT_TRUE(screen.ok) << "no screenshot " << shot;
        ASSERT_EQ(screen.width, 640u);
        EXPECT_TRUE(MatchesReference(Cut(screen, dialogOnScreen), SLIDER_REFERENCE_DIR,
                                     std::string("slider-dialog-") + step));
    }
}

} // namespace
