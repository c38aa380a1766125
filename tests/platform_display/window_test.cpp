// The window device under a virtual X server. The test starts itself again under
// xvfb-run, where the checks (disabled in a plain run) open the SDL2 window.
#include "platform/display/window_display.h"
#include "platform/user.h"
#include "tests/platform_display/headless_fixture.h"
#include "tests/support/window_surface.h"
#include "tests/support/xvfb_child.h"
#include <SDL2/SDL.h>
#include <string>

namespace {
// Red follows x, green follows y and blue mixes both, so a transposed picture, or one shifted by a
// few pixels, differs. At (300, 2) red is 300 & 0xFF = 44, green is 2 and blue is 2106 & 0xFF =
// 58.
uint32_t PatternPixel(int x, int y) {
    return (x & 0xFF) << 16 | (y & 0xFF) << 8 | ((x * 7 + y * 3) & 0xFF);
}

// Changes the framebuffer only; the window keeps its old picture until DisplayPresent. Rows lie
// stride pixels apart, which is not assumed to equal the width.
void DrawPattern() {
    DisplayFramebuffer fb = DisplayGetFramebuffer();
    for (int y = 0; y < fb.height; ++y)
        for (int x = 0; x < fb.width; ++x)
            fb.pixels[y * fb.stride + x] = PatternPixel(x, y);
}

// Window pixels that differ from the framebuffer shown at `scale`.
long SurfaceMismatches(int scale) {
    SDL_Surface* surface = SDL_GetWindowSurface(WindowOfDisplay());
    // A missing or wrongly sized surface gives -1, which fails both kinds of check made on the
    // result: equal to 0 and greater than 0.
    if (surface == nullptr || surface->w != SCREEN_WIDTH * scale || surface->h != SCREEN_HEIGHT * scale)
        return -1;
    DisplayFramebuffer fb = DisplayGetFramebuffer();
    SDL_LockSurface(surface);
    long wrong = 0;
    // Each framebuffer pixel must fill a block of scale x scale window pixels: at scale 2, window
    // pixels (6, 4) to (7, 5) are all compared with framebuffer pixel (3, 2).
    for (int y = 0; y < surface->h; ++y)
        for (int x = 0; x < surface->w; ++x)
            wrong += SurfacePixel(surface, x, y) != fb.pixels[(y / scale) * fb.stride + x / scale];
    SDL_UnlockSurface(surface);
    return wrong;
}
} // namespace

// The pattern selects the fixture below by name, so renaming that class means changing it here
// too.
TEST(WindowDisplay, ShowsTheFramebufferUnderXvfb) {
    RunChildTestsUnderXvfb("WindowDisplayChild.*");
}

// Run only in the child under xvfb-run.
class WindowDisplayChild : public HeadlessDisplayTest {
  protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp, so outside the child the base class is not set up and the
        // test body does not run. TearDown is still called.
        if (!InXvfbChild())
            GTEST_SKIP() << "runs only under xvfb-run, started by WindowDisplay.ShowsTheFramebufferUnderXvfb";
        HeadlessDisplayTest::SetUp();
    }
};

TEST_F(WindowDisplayChild, DISABLED_PresentCopiesTheFramebufferAtBothScales) {
    // The second pass asks for scale 2 without resetting the display, so changing the scale while
    // a window is open is covered too.
    for (int16_t scale : {1, 2}) {
        char error[256];
        ASSERT_TRUE(DisplayUseWindow(scale, error, sizeof error)) << error;
        EXPECT_TRUE(DisplayIsWindow());
        DrawPattern();
        DisplayPresent();
        EXPECT_EQ(SurfaceMismatches(scale), 0) << "scale " << scale;
        DisplayFramebuffer fb = DisplayGetFramebuffer();
        // The pattern is 0 at (0, 0), so red there differs in one window pixel at scale 1 and in
        // four at scale 2, until the next present.
        fb.pixels[0] = 0x00FF0000;
        EXPECT_GT(SurfaceMismatches(scale), 0); // not presented yet
        DisplayPresent();
        EXPECT_EQ(SurfaceMismatches(scale), 0);
    }
    char error[64];
    EXPECT_FALSE(DisplayUseWindow(3, error, sizeof error));
}

TEST_F(WindowDisplayChild, DISABLED_BeepFlashesAndTheScreenComesBack) {
    char error[256];
    ASSERT_TRUE(DisplayUseWindow(1, error, sizeof error)) << error;
    DrawPattern();
    DisplayPresent();
    // The surface must match the framebuffer again by the time DisplayBeep returns. The flash
    // itself is not observed, only the count and the restored picture.
    DisplayBeep();
    EXPECT_EQ(DisplayBeepCount(), 1u);
    EXPECT_EQ(SurfaceMismatches(1), 0);
}

TEST_F(WindowDisplayChild, DISABLED_SdlInputBecomesDisplayEvents) {
    char error[256];
    ASSERT_TRUE(DisplayUseWindow(2, error, sizeof error)) << error;
    DisplayInputEvent event;
    while (DisplayNextInput(&event)) {
    } // whatever the server sent on opening
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    // Odd coordinates show the rounding at scale 2: 201 / 2 gives 100 and 101 / 2 gives 50.
    motion.motion.x = 201;
    motion.motion.y = 101;
    SDL_PushEvent(&motion);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_RETURN;
    SDL_PushEvent(&key);
    std::vector<DisplayInputEvent> events;
    // Bounded, so that a lost event fails the size check below instead of hanging the test. Other
    // kinds are dropped, since the X server may add events of its own.
    for (int tries = 0; tries < 50 && events.size() < 2; ++tries) {
        while (DisplayNextInput(&event))
            if (event.kind == DISPLAY_MOUSE_MOVE || event.kind == DISPLAY_KEY_DOWN)
                events.push_back(event);
    }
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, DISPLAY_MOUSE_MOVE);
    EXPECT_EQ(events[0].x, 100); // window pixels halved back to screen pixels
    EXPECT_EQ(events[0].y, 50);
    EXPECT_EQ(events[1].kind, DISPLAY_KEY_DOWN);
    EXPECT_EQ(events[1].virtualKey, VK_RETURN);
    // Two reads can fall within the same millisecond, so equal values must pass; the exact steps
    // of the virtual clock do not apply to a window.
    DWORD before = DisplayTickCount();
    EXPECT_GE(DisplayTickCount(), before); // the real clock
}

namespace {
// Never set back to 0, so the check for exactly 1 holds for a single run of the one test that
// installs the handler.
int windowExhaustedCalls = 0;
void CountWindowExhausted() {
    ++windowExhaustedCalls;
}
} // namespace

TEST_F(WindowDisplayChild, DISABLED_ClosingTheWindowEndsTheInput) {
    char error[256];
    ASSERT_TRUE(DisplayUseWindow(1, error, sizeof error)) << error;
    DisplaySetExhaustedHandler(CountWindowExhausted);
    DisplayInputEvent event;
    // Input left over from opening the window could otherwise make the wait below return true
    // before it meets the quit event.
    while (DisplayNextInput(&event)) {
    }
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(DisplayWaitForInput());
    EXPECT_EQ(windowExhaustedCalls, 1);
}
