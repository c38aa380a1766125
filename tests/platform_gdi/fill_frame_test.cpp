// FillRect fills [left, right) x [top, bottom); FrameRect draws a border inside it.
#include "tests/platform_gdi/canvas.h"
#include <gtest/gtest.h>

namespace {

// The rectangle (1, 1)-(4, 3) covers columns 1 to 3 and rows 1 to 2, so its size is simply right -
// left by bottom - top, here 3 by 2 pixels.
TEST(FillRect, FillsLeftAndTopButNotRightAndBottom) {
    Canvas canvas(6, 5);
    RECT r;
    SetRect(&r, 1, 1, 4, 3);
    EXPECT_NE(FillRect(canvas.dc(), &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 0);
    EXPECT_EQ(canvas.Picture(), (std::vector<std::string>{
                                    "......",
                                    ".###..",
                                    ".###..",
                                    "......",
                                    "......",
                                }));
}

// Both rectangles stick out of the 5 x 4 bitmap, one past the upper left corner and one past the
// lower right. What is left of them is columns 0 to 1 of row 0, and columns 3 to 4 of rows 2 to 3.
TEST(FillRect, ClipsToTheBitmap) {
    Canvas canvas(5, 4);
    HBRUSH red = CreateSolidBrush(CANVAS_RED);
    RECT topLeft{-3, -2, 2, 1}, bottomRight{3, 2, 30, 40};
    FillRect(canvas.dc(), &topLeft, red);
    FillRect(canvas.dc(), &bottomRight, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(canvas.Picture(), (std::vector<std::string>{
                                    "rr...",
                                    ".....",
                                    "...##",
                                    "...##",
                                }));
    // FillRect takes the brush as an argument and doesn't leave it selected in the DC, so the
    // brush can be deleted while the canvas is still alive.
    EXPECT_TRUE(DeleteObject(red));
}

// Painting nothing still counts as success, hence the nonzero results. The inverted rectangle is
// not put in order first: with its sides swapped it would cover columns 1 to 2 of rows 0 to 1, and
// the picture would show that.
TEST(FillRect, EmptyAndInvertedRectanglesAndTheNullBrushPaintNothing) {
    Canvas canvas(4, 3);
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    RECT empty{1, 1, 1, 3}, inverted{3, 2, 1, 0}, whole{0, 0, 4, 3};
    EXPECT_NE(FillRect(canvas.dc(), &empty, black), 0);
    EXPECT_NE(FillRect(canvas.dc(), &inverted, black), 0);
    EXPECT_NE(FillRect(canvas.dc(), &whole, static_cast<HBRUSH>(GetStockObject(NULL_BRUSH))), 0);
    EXPECT_EQ(canvas.Picture(), (std::vector<std::string>{"....", "....", "...."}));
}

TEST(FillRect, StockBrushColours) {
    Canvas canvas(4, 1);
    const int16_t brushes[] = {LTGRAY_BRUSH, GRAY_BRUSH, DKGRAY_BRUSH, BLACK_BRUSH};
    const COLORREF colours[] = {RGB(192, 192, 192), RGB(128, 128, 128), RGB(64, 64, 64), RGB(0, 0, 0)};
    for (int16_t i = 0; i < 4; ++i) {
        RECT r{i, 0, static_cast<int16_t>(i + 1), 1};
        FillRect(canvas.dc(), &r, static_cast<HBRUSH>(GetStockObject(brushes[i])));
    }
    // The greys have no letter of their own and would all read '?' in a picture, so the exact
    // colours are compared through GetPixel.
    for (int16_t i = 0; i < 4; ++i)
        EXPECT_EQ(GetPixel(canvas.dc(), i, 0), colours[i]) << i;
}

// A bad argument answers 0 and leaves the bitmap untouched. The pen is a valid handle of the wrong
// kind, so the call has to check the kind of object and not just that the handle exists.
TEST(FillRect, RefusesBadHandles) {
    Canvas canvas(2, 2);
    RECT r{0, 0, 2, 2};
    EXPECT_EQ(FillRect(canvas.dc(), &r, static_cast<HBRUSH>(GetStockObject(BLACK_PEN))), 0);
    EXPECT_EQ(FillRect(canvas.dc(), &r, 0), 0);
    EXPECT_EQ(FillRect(0, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 0);
    EXPECT_EQ(FillRect(canvas.dc(), nullptr, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 0);
    EXPECT_EQ(canvas.Picture(), (std::vector<std::string>{"..", ".."}));
}

// The border lies on columns 1 and 5 and rows 1 and 4, the outermost pixels that FillRect would
// cover for the same rectangle. The 3 x 2 pixels inside keep their colour.
TEST(FrameRect, DrawsOnePixelInsideTheRectangle) {
    Canvas canvas(7, 6);
    RECT r{1, 1, 6, 5};
    EXPECT_NE(FrameRect(canvas.dc(), &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 0);
    EXPECT_EQ(canvas.Picture(), (std::vector<std::string>{
                                    ".......",
                                    ".#####.",
                                    ".#...#.",
                                    ".#...#.",
                                    ".#####.",
                                    ".......",
                                }));
}

TEST(FrameRect, NarrowRectanglesAndClipping) {
    Canvas canvas(8, 5);
    HBRUSH blue = CreateSolidBrush(CANVAS_BLUE);
    // `column` and `row` are one pixel thick, so two opposite sides fall on the same pixels;
    // `square` is 2 x 2 and has no inside left. `cut` has its top at row -2 and its right side at
    // column 9, both outside, so only column 5 and part of row 2 show. Clipping must not draw a
    // new side along the bitmap's edge.
    RECT column{0, 0, 1, 4}, row{2, 4, 6, 5}, square{2, 0, 4, 2}, cut{5, -2, 10, 3};
    FrameRect(canvas.dc(), &column, blue);
    FrameRect(canvas.dc(), &row, blue);
    FrameRect(canvas.dc(), &square, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    FrameRect(canvas.dc(), &cut, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(canvas.Picture(), (std::vector<std::string>{
                                    "b.##.#..",
                                    "b.##.#..",
                                    "b....###",
                                    "b.......",
                                    "..bbbb..",
                                }));
    EXPECT_TRUE(DeleteObject(blue));
}

TEST(FrameRect, TheGridPreviewBorder) {
    // A 129 x 129 picture framed on rows and columns 0 and 128.
    Canvas canvas(129, 129);
    RECT r;
    SetRect(&r, 0, 0, 129, 129);
    FrameRect(canvas.dc(), &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    std::vector<std::string> picture = canvas.Picture();
    std::string edge(129, '#'), inside = "#" + std::string(127, '.') + "#";
    for (int y = 0; y < 129; ++y)
        ASSERT_EQ(picture[y], y == 0 || y == 128 ? edge : inside) << y;
}

// The valid pixels are columns 0 to 2 and rows 0 to 1, so x = 3, x = -1 and y = 2 are each just
// outside. CLR_INVALID tells a refused pixel from one that was set or read.
TEST(SetPixel, AnswersTheColourSetAndRefusesOutsidePixels) {
    Canvas canvas(3, 2);
    EXPECT_EQ(SetPixel(canvas.dc(), 2, 1, CANVAS_GREEN), CANVAS_GREEN);
    EXPECT_EQ(SetPixel(canvas.dc(), 3, 1, CANVAS_GREEN), CLR_INVALID);
    EXPECT_EQ(SetPixel(canvas.dc(), -1, 0, CANVAS_GREEN), CLR_INVALID);
    EXPECT_EQ(GetPixel(canvas.dc(), 2, 1), CANVAS_GREEN);
    EXPECT_EQ(GetPixel(canvas.dc(), 0, 2), CLR_INVALID);
    EXPECT_EQ(canvas.Picture(), (std::vector<std::string>{"...", "..g"}));
}

} // namespace
