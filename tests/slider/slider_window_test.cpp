// The mouse loop on the SDL2 window display, under a virtual X server: it follows the
// real pointer, and the thumb it draws reaches the window at once, though the queue
// never idles. The test starts itself again under xvfb-run, where the check (disabled
// in a plain run) opens the window.
#include "platform/display.h"
#include "platform/display/window_display.h"
#include "platform/user.h"
#include "slider/slider.h"
#include "tests/slider/slider_fixture.h"
#include "tests/support/window_surface.h"
#include "tests/support/xvfb_child.h"
#include <SDL2/SDL.h>

namespace {

TEST(SliderWindowDisplay, FollowsThePointerUnderXvfb) {
    RunChildTestsUnderXvfb("SliderWindowChild.*");
}

class SliderWindowChild : public SliderTest {
  protected:
    void SetUp() override {
        if (!InXvfbChild())
            GTEST_SKIP()
                << "runs only under xvfb-run, started by SliderWindowDisplay.FollowsThePointerUnderXvfb";
        SliderTest::SetUp();
    }
};

// Window pixels under a screen rectangle that differ from the framebuffer.
long Mismatches(const RECT& r) {
    SDL_Surface* surface = SDL_GetWindowSurface(WindowOfDisplay());
    if (surface == nullptr)
        return -1;
    DisplayFramebuffer fb = DisplayGetFramebuffer();
    SDL_LockSurface(surface);
    long wrong = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            wrong += SurfacePixel(surface, x, y) != fb.pixels[y * fb.stride + x];
    SDL_UnlockSurface(surface);
    return wrong;
}

TEST_F(SliderWindowChild, DISABLED_DragFollowsTheRealPointerAndShowsTheThumb) {
    char error[256];
    ASSERT_TRUE(DisplayUseWindow(1, error, sizeof error)) << error;
    HWND slider = MakeSlider(120, 13, 0, 10, 10);
    SliderSetRange(slider, -100, 100);
    SliderSetValue(slider, 50, FALSE); // tip 87
    MSG m;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE))
        DispatchMessage(&m);
    DisplayPresent();

    // The pointer at the slider's tip position 30; no button is held, so the loop takes
    // one sample and ends, as a click does.
    SDL_WarpMouseInWindow(WindowOfDisplay(), 10 + 30, 10 + 6);
    POINT at{0, 0};
    for (int tries = 0; tries < 200 && (at.x != 40 || at.y != 16); ++tries) {
        SDL_Delay(5);
        at = DisplayCursorPos();
    }
    ASSERT_EQ(at.x, 40) << "the server did not move the pointer";
    SendMessage(slider, WM_LBUTTONDOWN, 0, MAKELONG(30, 6));
    EXPECT_EQ(SendMessage(slider, SLM_GETVALUE, 1, 0), 30) << "the thumb follows the pointer";
    EXPECT_EQ(SendMessage(slider, SLM_GETVALUE, 0, 0), -57);
    // Tip 30 is on the value grid, so the release drew nothing more: the window shows
    // what the loop drew.
    RECT area{10, 10, 130, 23};
    EXPECT_EQ(Mismatches(area), 0) << "the moved thumb is not on the window";
    DisplayFramebuffer fb = DisplayGetFramebuffer();
    EXPECT_EQ(fb.pixels[(10 + 1) * fb.stride + 10 + 30], 0u) << "the tip is drawn at 30";
}

} // namespace
