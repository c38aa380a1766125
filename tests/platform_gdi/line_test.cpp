// One-pixel lines: end point excluded, ties to the upper (flat) or left (steep) pixel.
#include "tests/platform_gdi/canvas.h"
#include <gtest/gtest.h>
#include <set>
#include <utility>

namespace {

// Draws one black line with the DC's default pen on a fresh white canvas, so each picture holds
// that line alone. The default size of 9 leaves 4 pixels on every side of the centre (4, 4).
std::vector<std::string> DrawLine(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t size = 9) {
    Canvas canvas(size, size);
    MoveToEx(canvas.dc(), x0, y0, nullptr);
    EXPECT_TRUE(LineTo(canvas.dc(), x1, y1));
    return canvas.Picture();
}

// `x1` and `y1` are the end point on the 9 x 9 canvas, not an offset from the centre, and
// `expected` is the whole picture.
struct OctantCase {
    const char* name;
    int16_t x1, y1;
    std::vector<std::string> expected;
};

// Every line starts at the centre (4, 4) and runs 4 pixels, passing exactly between two
// pixels at its odd steps.
const OctantCase octants[] = {
    {"right, down (flat)",
     8,
     6,
     {".........", ".........", ".........", ".........", "....##...", "......##.", ".........", ".........",
      "........."}},
    {"down, right (steep)",
     6,
     8,
     {".........", ".........", ".........", ".........", "....#....", "....#....", ".....#...", ".....#...",
      "........."}},
    {"down, left (steep)",
     2,
     8,
     {".........", ".........", ".........", ".........", "....#....", "...#.....", "...#.....", "..#......",
      "........."}},
    {"left, down (flat)",
     0,
     6,
     {".........", ".........", ".........", ".........", "...##....", ".##......", ".........", ".........",
      "........."}},
    {"left, up (flat)",
     0,
     2,
     {".........", ".........", ".#.......", "..##.....", "....#....", ".........", ".........", ".........",
      "........."}},
    {"up, left (steep)",
     2,
     0,
     {".........", "..#......", "...#.....", "...#.....", "....#....", ".........", ".........", ".........",
      "........."}},
    {"up, right (steep)",
     6,
     0,
     {".........", ".....#...", ".....#...", "....#....", "....#....", ".........", ".........", ".........",
      "........."}},
    {"right, up (flat)",
     8,
     2,
     {".........", ".........", ".......#.", ".....##..", "....#....", ".........", ".........", ".........",
      "........."}},
};

// To (8, 6) the exact heights at columns 4 to 7 are 4, 4.5, 5 and 5.5, and the ties go up, giving
// rows 4, 4, 5, 5. To (6, 8) the same values are columns, and the ties go left. The rule is about
// the screen, not about the direction of travel: leftwards to (0, 6) the ties still go to the
// upper row.
TEST(LineTo, EveryOctantBreaksTiesTowardTheUpperOrLeftPixel) {
    for (const OctantCase& c : octants) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DrawLine(4, 4, c.x1, c.y1), c.expected);
    }
}

TEST(LineTo, LineWithoutTiesTakesTheNearestPixel) {
    // y = 2x/5: 0, 0.4, 0.8, 1.2, 1.6 round to 0, 0, 1, 1, 2.
    EXPECT_EQ(DrawLine(0, 0, 5, 2, 6), (std::vector<std::string>{
                                           "##....",
                                           "..##..",
                                           "....#.",
                                           "......",
                                           "......",
                                           "......",
                                       }));
}

// Each line stops one pixel short: the diagonal draws (0, 0) to (3, 3), the vertical rows 5 to 2
// and the horizontal columns 4 to 2. The end points (4, 4), (5, 1) and (1, 0) stay white.
TEST(LineTo, DiagonalsHorizontalsAndVerticalsStopBeforeTheirEnd) {
    Canvas canvas(6, 6);
    MoveToEx(canvas.dc(), 0, 0, nullptr);
    LineTo(canvas.dc(), 4, 4);
    MoveToEx(canvas.dc(), 5, 5, nullptr);
    LineTo(canvas.dc(), 5, 1); // up the right column
    MoveToEx(canvas.dc(), 4, 0, nullptr);
    LineTo(canvas.dc(), 1, 0); // leftwards along the top row
    EXPECT_EQ(canvas.Picture(), (std::vector<std::string>{
                                    "#.###.",
                                    ".#....",
                                    "..#..#",
                                    "...#.#",
                                    ".....#",
                                    ".....#",
                                }));
}

TEST(LineTo, DegenerateLines) {
    // To the current position itself: nothing; one step: only the start pixel.
    EXPECT_EQ(DrawLine(2, 2, 2, 2, 4), (std::vector<std::string>{"....", "....", "....", "...."}));
    // One step right, up or diagonally gives the same single pixel, because the neighbour is the
    // end point.
    EXPECT_EQ(DrawLine(1, 2, 2, 2, 4), (std::vector<std::string>{"....", "....", ".#..", "...."}));
    EXPECT_EQ(DrawLine(1, 2, 1, 1, 4), (std::vector<std::string>{"....", "....", ".#..", "...."}));
    EXPECT_EQ(DrawLine(1, 2, 0, 1, 4), (std::vector<std::string>{"....", "....", ".#..", "...."}));
}

// A line leaves out its end, and the reverse line leaves out the other one. Once each set gets its
// missing end back the two must be equal, which holds only if ties are broken without regard to
// direction.
TEST(LineTo, ALineAndItsReverseCoverTheSamePixelsButTheirEnds) {
    auto pixels = [](int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
        std::set<std::pair<int, int>> lit;
        std::vector<std::string> picture = DrawLine(x0, y0, x1, y1, 7);
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 7; ++x)
                if (picture[y][x] == '#')
                    lit.insert({x, y});
        return lit;
    };
    // `a` and `b` number the 49 pixels row by row, so 9 is column 2 of row 1. Starting `b` at a +
    // 1 takes each pair once, as the reverse is drawn in the body, and skips lines of no length.
    for (int16_t a = 0; a < 49; ++a)
        for (int16_t b = a + 1; b < 49; ++b) {
            int16_t x0 = a % 7, y0 = a / 7, x1 = b % 7, y1 = b / 7;
            std::set<std::pair<int, int>> forward = pixels(x0, y0, x1, y1);
            std::set<std::pair<int, int>> backward = pixels(x1, y1, x0, y0);
            forward.insert({x1, y1});
            backward.insert({x0, y0});
            ASSERT_EQ(forward, backward) << "(" << x0 << "," << y0 << ")-(" << x1 << "," << y1 << ")";
        }
}

// Clipping must not shift the rounding. Moving the start of a line to the bitmap's edge and
// rounding there could choose other pixels than the full line does.
TEST(LineTo, ClippedLineIsTheUnclippedLineCut) {
    // Lines far outside a 10 x 10 bitmap against the same lines on a bitmap that holds
    // them whole (shifted by 24 pixels).
    Canvas whole(60, 60);
    // The coordinates run from -24 to 33, so after the shift they lie between 0 and 57 and fit the
    // 60 x 60 bitmap. The uneven steps mix many slopes, both lines that cross the small bitmap and
    // lines that miss it.
    for (int16_t x0 = -24; x0 < 36; x0 += 7)
        for (int16_t y0 = -24; y0 < 36; y0 += 11)
            for (int16_t x1 = -21; x1 < 36; x1 += 9)
                for (int16_t y1 = -23; y1 < 36; y1 += 8) {
                    Canvas small(10, 10);
                    MoveToEx(small.dc(), x0, y0, nullptr);
                    LineTo(small.dc(), x1, y1);
                    RECT all{0, 0, 60, 60};
                    // `whole` is shared by all the rounds and has to be wiped before each line,
                    // while `small` is new every time.
                    FillRect(whole.dc(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
                    MoveToEx(whole.dc(), x0 + 24, y0 + 24, nullptr);
                    LineTo(whole.dc(), x1 + 24, y1 + 24);
                    std::vector<std::string> cut;
                    for (const std::string& row : whole.Picture())
                        cut.push_back(row.substr(24, 10));
                    // Columns 24 to 33 were cut from each row above; taking rows 24 to 33 as well
                    // leaves the 10 x 10 window that matches (0, 0) to (9, 9) of the small bitmap.
                    cut = std::vector<std::string>(cut.begin() + 24, cut.begin() + 34);
                    ASSERT_EQ(small.Picture(), cut)
                        << "(" << x0 << "," << y0 << ")-(" << x1 << "," << y1 << ")";
                }
}

// The longer side measures 65535, more than a signed 16-bit number holds, so differences of
// coordinates need a wider type. An overflow would turn the line around or put it on the wrong
// row.
TEST(LineTo, TheWidestLinesDoNotOverflow) {
    // From x = -32768 to 32767 while y goes from 0 to 1: the line crosses y = 1/2 just
    // left of x = 0 (at x = -0.5), so the visible columns 0 to 3 are all on row 1.
    Canvas canvas(4, 2);
    MoveToEx(canvas.dc(), -32768, 0, nullptr);
    LineTo(canvas.dc(), 32767, 1);
    EXPECT_EQ(canvas.Picture(), (std::vector<std::string>{"....", "####"}));
    // Up from (1, 32767) to (0, -32768): at rows 0 to 3 the line is just right of x = 1/2.
    Canvas steep(2, 4);
    MoveToEx(steep.dc(), 1, 32767, nullptr);
    LineTo(steep.dc(), 0, -32768);
    EXPECT_EQ(steep.Picture(), (std::vector<std::string>{".#", ".#", ".#", ".#"}));
}

// LineTo starts at the current position and moves it to its end point, even when the null pen
// draws nothing.
TEST(LineTo, MovesTheCurrentPositionAndUsesTheSelectedPen) {
    Canvas canvas(5, 3);
    HPEN red = CreatePen(PS_SOLID, 1, CANVAS_RED);
    HGDIOBJ previous = SelectObject(canvas.dc(), red);
    EXPECT_EQ(previous, GetStockObject(BLACK_PEN));
    MoveToEx(canvas.dc(), 0, 0, nullptr);
    LineTo(canvas.dc(), 4, 0);
    LineTo(canvas.dc(), 4, 2); // continues from (4, 0)
    SelectObject(canvas.dc(), GetStockObject(NULL_PEN));
    LineTo(canvas.dc(), 0, 2); // draws nothing, but moves
    SelectObject(canvas.dc(), previous);
    // Goes up from (0, 2), where the null pen left the position, and draws rows 2 and 1 in black.
    // The end (0, 0) is left out and keeps the red of the first line.
    LineTo(canvas.dc(), 0, 0);
    POINT position{};
    // MoveToEx hands back the position it replaces, so this reads where the last line ended. The
    // new position is of no interest.
    MoveToEx(canvas.dc(), 3, 3, &position);
    EXPECT_EQ(position.x, 0);
    EXPECT_EQ(position.y, 0);
    EXPECT_EQ(canvas.Picture(), (std::vector<std::string>{
                                    "rrrrr",
                                    "#...r",
                                    "#....",
                                }));
    EXPECT_TRUE(DeleteObject(red));
}

// The first line draws (7, 0) to (13, 6), the second (14, 7) to (1, 7) and the third (0, 7) to (6,
// 1). The point each one leaves out is the start of the next, and the last one ends where the
// first began, so the outline has no gap.
TEST(LineTo, ThreeLinesBackToTheirStartCloseATriangle) {
    // The slider's thumb outline: each corner is drawn by the line that starts there.
    Canvas canvas(15, 8);
    MoveToEx(canvas.dc(), 7, 0, nullptr);
    LineTo(canvas.dc(), 14, 7);
    LineTo(canvas.dc(), 0, 7);
    LineTo(canvas.dc(), 7, 0);
    EXPECT_EQ(canvas.Picture(), (std::vector<std::string>{
                                    ".......#.......",
                                    "......#.#......",
                                    ".....#...#.....",
                                    "....#.....#....",
                                    "...#.......#...",
                                    "..#.........#..",
                                    ".#...........#.",
                                    "###############",
                                }));
}

} // namespace
