// A test dialog holding one slider (control 210, 80 x 8 dialog units: 120 x 13 pixels)
// run through the real modal loop on the headless display with an input script. The
// dialog records every notification of the slider together with what the slider
// answers at that moment, and whether it erases its background.
#pragma once
#include "tests/slider/slider_fixture.h"
#include <string>
#include <vector>

struct Notification {
    WORD code;
    int16_t value;       // the low word of lParam
    int16_t storedValue; // SLM_GETVALUE 0 when it came
    int16_t thumbPos;    // SLM_GETVALUE 1 when it came
    LRESULT eraseAnswer; // what WM_ERASEBKGND answered when it came
    bool erased;         // whether that WM_ERASEBKGND painted the context
    int16_t tracking;    // sliderTracking when it came
    bool paintPending;   // whether the slider still had something to repaint
};

struct SliderDialogSetup {
    int16_t rangeMin = -100, rangeMax = 100;
    int16_t initialValue = 50;
    // Where the dialog saves the screen at the first SLN_HOLD_FIRST, if anywhere: the
    // drag loop never lets the queue idle, so this is the way to see the screen mid-drag.
    std::string holdScreenshot;
};

class SliderDialogTest : public SliderTest {
  protected:
    SliderDialogSetup setup;
    POINT sliderOnScreen{0, 0}; // the slider's client origin
    RECT dialogOnScreen{};      // the dialog's window rectangle
    void SetUp() override;
    // Plays the script (lines "T verb X Y" with X and Y relative to the slider's client
    // origin, written as {x} and {y} offsets: see Line) and runs the dialog until the
    // script is exhausted. Answers the notifications in order.
    std::vector<Notification> Run(const std::string& script);
    // "T verb X Y" at the screen point of the slider's client point (x, 6).
    std::string Line(int time, const char* verb, int x) const;
    // The final state of the slider, read as the script ran out.
    int16_t finalValue = 0, finalThumbPos = 0;
};

// A readable row for failure messages.
std::string Describe(const Notification& n);
::testing::AssertionResult SameNotifications(const std::vector<Notification>& got,
                                             const std::vector<Notification>& want);

// The same dialog with the fresh slider's range 0..20 and value 10 (tip 60), where a
// pixel is a fraction of a step, so the release visibly snaps.
class SliderSmallRangeTest : public SliderDialogTest {
  protected:
    void SetUp() override {
        setup.rangeMin = 0;
        setup.rangeMax = 20;
        setup.initialValue = 10;
        SliderDialogTest::SetUp();
    }
};
