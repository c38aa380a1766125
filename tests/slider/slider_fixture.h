// A fresh window system, display and slider class for every slider test: sliders are
// children of a plain, borderless parent window at the screen's corner, so a slider's
// client coordinates plus its position are screen coordinates. The fixture checks at
// the end that no global block and no drawing object was left behind.
#pragma once
#include "platform/types.h"
#include <gtest/gtest.h>

inline constexpr HINSTANCE SLIDER_TEST_INSTANCE = 0x0555;
inline constexpr int16_t SLIDER_TEST_ID = 210;

class SliderTest : public ::testing::Test {
  protected:
    HWND parent = 0;
    void SetUp() override;
    void TearDown() override;
    // A visible child slider at (x, y) of the parent, with the given client size.
    HWND MakeSlider(int16_t width, int16_t height, DWORD extraStyle = 0, int16_t x = 10, int16_t y = 10);

  private:
    DWORD blocksBefore = 0;
    int32_t objectsBefore = 0;
};
