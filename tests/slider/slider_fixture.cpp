/*
 * Builds and takes down the window system around each slider test. SetUp resets the platform,
 * notes the live block and object counts, then registers both classes and opens the parent on
 * which MakeSlider hangs its sliders. TearDown undoes this and compares the counts before the
 * final resets.
 */
#include "tests/slider/slider_fixture.h"
#include "platform/display.h"
#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/user.h"
#include "slider/slider.h"

namespace {
constexpr const char* PARENT_CLASS = "SliderTestParent";
}

void SliderTest::SetUp() {
    PlatformResetUser();
    PlatformResetDisplay();
    blocksBefore = PlatformLiveBlockCount();
    objectsBefore = GdiLiveObjectCount();
    WNDCLASS c{};
    c.lpfnWndProc = DefWindowProc;
    c.hInstance = SLIDER_TEST_INSTANCE;
    c.hbrBackground = static_cast<HBRUSH>(COLOR_BTNFACE + 1);
    c.lpszClassName = PARENT_CLASS;
    ASSERT_NE(RegisterClass(&c), 0);
    ASSERT_EQ(RegisterSliderClass(SLIDER_TEST_INSTANCE), 1);
    parent = CreateWindow(PARENT_CLASS, "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, 0, 0, SLIDER_TEST_INSTANCE,
                          nullptr);
    ASSERT_NE(parent, 0);
}

void SliderTest::TearDown() {
    // Child windows go with their parent, so a test may leave its sliders open and their records
    // are still freed before the counts are compared.
    DestroyWindow(parent);
    UnregisterSliderClass(SLIDER_TEST_INSTANCE);
    EXPECT_EQ(PlatformLiveBlockCount(), blocksBefore) << "a global block was left behind";
    EXPECT_EQ(GdiLiveObjectCount(), objectsBefore) << "a drawing object was left behind";
    PlatformResetUser();
    PlatformResetDisplay();
}

HWND SliderTest::MakeSlider(int16_t width, int16_t height, DWORD extraStyle, int16_t x, int16_t y) {
    return CreateWindow("slider", "", WS_CHILD | WS_VISIBLE | extraStyle, x, y, width, height, parent,
                        SLIDER_TEST_ID, SLIDER_TEST_INSTANCE, nullptr);
}
