// Window DCs on the display's own framebuffer.
#include "platform/display.h"
#include "tests/platform_gdi/canvas.h"
#include <gtest/gtest.h>

namespace {

TEST(DisplayScreen, WindowDCsDrawIntoTheFramebuffer) {
    DisplayFramebuffer fb = DisplayGetFramebuffer();
    ASSERT_NE(fb.pixels, nullptr);
    ASSERT_EQ(fb.width, SCREEN_WIDTH);
    // A window whose client area starts at (630, 470), clipped to the screen's corner.
    RECT clip{630, 470, 700, 500};
    HDC dc = GdiCreateWindowDC(630, 470, &clip);
    ASSERT_NE(dc, 0);
    RECT all{0, 0, 100, 100};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    HBRUSH red = CreateSolidBrush(CANVAS_RED);
    RECT corner{8, 8, 20, 20};
    FillRect(dc, &corner, red);
    GdiReleaseWindowDC(dc);
    DeleteObject(red);
    // The last 10 rows, columns 636 to 639 (the window's 6 to 9).
    std::vector<std::string> picture = PictureOf(fb.pixels + 470 * fb.stride + 636, 4, 10, fb.stride);
    EXPECT_EQ(picture, (std::vector<std::string>{
                           "....",
                           "....",
                           "....",
                           "....",
                           "....",
                           "....",
                           "....",
                           "....",
                           "..rr",
                           "..rr",
                       }));
}

} // namespace
