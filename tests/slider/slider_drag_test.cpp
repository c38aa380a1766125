// The mouse loop through the real modal loop: scripted presses, moves, pauses and
// releases on the headless display, whose virtual clock moves 1 ms at every poll, and
// the whole sequence of notifications the dialog receives.
#include "platform/user.h"
#include "slider/slider.h"
#include "tests/slider/slider_dialog.h"

namespace {

// During a drag WM_ERASEBKGND answers 0 and leaves the context alone; once the loop is
// over (the release) the default procedure fills it and answers 1. Every notification
// comes once the thumb has been repainted.
Notification During(WORD code, int16_t value, int16_t stored, int16_t tip) {
    return Notification{code, value, stored, tip, 0, false, 1, false};
}
Notification Released(int16_t value, int16_t tip) {
    return Notification{SLN_RELEASE, value, value, tip, 1, true, 0, false};
}

TEST_F(SliderDialogTest, ClicksAtTheEndsReachTheEndsOfTheRange) {
    // The initial value 50 is stored as 51 (tip 87) and stays until each release.
    auto got = Run(Line(100, "click", 0) + Line(300, "click", 119));
    EXPECT_TRUE(SameNotifications(got, {
                                           During(SLN_TRACK, -100, 51, 7),
                                           Released(-100, 7),
                                           During(SLN_TRACK, 100, -100, 113),
                                           Released(100, 113),
                                       }));
    EXPECT_EQ(finalValue, 100);
    EXPECT_EQ(finalThumbPos, 113);
}

TEST_F(SliderDialogTest, PausesAreReportedEveryQuarterSecondAndRestartAfterAMove) {
    // Tips 30, 40, 50 stand for -57, -38, -19; 60 for 0. The cursor rests 600 ms at 50
    // (two intervals of more than 250 ms), then 300 ms at 60 (one).
    auto got = Run(Line(100, "press", 30) + Line(150, "move", 40) + Line(200, "move", 50) +
                   Line(800, "move", 60) + Line(1100, "release", 60));
    EXPECT_TRUE(SameNotifications(got, {
                                           During(SLN_TRACK, -57, 51, 30),
                                           During(SLN_TRACK, -38, 51, 40),
                                           During(SLN_TRACK, -19, 51, 50),
                                           During(SLN_HOLD_FIRST, -19, 51, 50),
                                           During(SLN_HOLD_AGAIN, -19, 51, 50),
                                           During(SLN_TRACK, 0, 51, 60),
                                           During(SLN_HOLD_FIRST, 0, 51, 60),
                                           Released(0, 60),
                                       }));
    EXPECT_EQ(finalValue, 0);
}

TEST_F(SliderDialogTest, ShortPausesAreNotReported) {
    // 240 ms still: less than one interval, counted from the first repeated sample.
    auto got = Run(Line(100, "press", 30) + Line(150, "move", 40) + Line(390, "move", 50) +
                   Line(400, "release", 50));
    EXPECT_TRUE(SameNotifications(got, {
                                           During(SLN_TRACK, -57, 51, 30),
                                           During(SLN_TRACK, -38, 51, 40),
                                           During(SLN_TRACK, -19, 51, 50),
                                           Released(-19, 50),
                                       }));
}

TEST_F(SliderDialogTest, AClickWithoutMovementTracksOnceAndReleases) {
    auto got = Run(Line(100, "press", 45) + Line(300, "release", 45));
    EXPECT_TRUE(SameNotifications(got, {During(SLN_TRACK, -28, 51, 45), Released(-28, 45)}));
    EXPECT_EQ(finalThumbPos, 45) << "the thumb moved to the clicked place";
}

TEST_F(SliderDialogTest, CursorOffTheControlIsClampedToTheTrackEnds) {
    auto got = Run(Line(100, "press", 60) + Line(150, "move", -40) + Line(200, "move", 400) +
                   Line(250, "release", 400));
    EXPECT_TRUE(SameNotifications(got, {
                                           During(SLN_TRACK, 0, 51, 60),
                                           During(SLN_TRACK, -100, 51, 7),
                                           During(SLN_TRACK, 100, 51, 113),
                                           Released(100, 113),
                                       }));
}

TEST_F(SliderSmallRangeTest, ReleaseSnapsTheThumbOntoTheValueGrid) {
    // On 0..20 a pixel is a twentieth of a step: tip 30 stands for 4, whose own tip is 28.
    auto got = Run(Line(100, "press", 30) + Line(200, "release", 30));
    EXPECT_TRUE(SameNotifications(got, {During(SLN_TRACK, 4, 10, 30), Released(4, 28)}));
    EXPECT_EQ(finalValue, 4);
    EXPECT_EQ(finalThumbPos, 28);
}

} // namespace
