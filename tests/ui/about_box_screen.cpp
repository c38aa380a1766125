// The pixel check of the about box on the screen.
#include "tests/ui/about_box_screen.h"
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {
constexpr uint32_t WHITE = 0xFFFFFF, BLACK = 0x000000, BAND = 0x000080;
}

void ExpectAboutBoxAt(const uint32_t* screen, int boxX, int boxY) {
    auto at = [screen](int x, int y) {
        return screen[static_cast<size_t>(y) * 640 + static_cast<size_t>(x)];
    };
    // The frame: black outside, two pixels of the caption colour, black inside.
    for (int x = boxX; x < boxX + BOX_W; ++x) {
        EXPECT_EQ(at(x, boxY), BLACK) << x;
        EXPECT_EQ(at(x, boxY + BOX_H - 1), BLACK) << x;
    }
    for (int y = boxY; y < boxY + BOX_H; ++y) {
        EXPECT_EQ(at(boxX, y), BLACK) << y;
        EXPECT_EQ(at(boxX + BOX_W - 1, y), BLACK) << y;
        if (y > boxY && y < boxY + BOX_H - 1) {
            EXPECT_EQ(at(boxX + 1, y), BAND) << y;
            EXPECT_EQ(at(boxX + 2, y), BAND) << y;
        }
        if (y > boxY + 2 && y < boxY + BOX_H - 3) {
            EXPECT_EQ(at(boxX + 3, y), BLACK) << y;
        }
    }
    // Every pixel of the client area is white but for the five lines of text, each
    // inside its own centred row of cells and reaching into its first and last cells.
    int cx = boxX + FRAME, cy = boxY + FRAME, cw = BOX_W - 2 * FRAME, ch = BOX_H - 2 * FRAME;
    std::vector<int> left(5, 10000), right(5, -1);
    for (int y = 0; y < ch; ++y)
        for (int x = 0; x < cw; ++x) {
            uint32_t p = at(cx + x, cy + y);
            int line = -1;
            for (int i = 0; i < 5; ++i) {
                int width = static_cast<int>(std::strlen(ABOUT_LINES[i])) * 6;
                int x0 = (cw - width) / 2;
                if (y >= LINE_TOPS[i] && y < LINE_TOPS[i] + 13 && x >= x0 && x < x0 + width)
                    line = i;
            }
            if (line < 0) {
                ASSERT_EQ(p, WHITE) << "client pixel " << x << "," << y;
                continue;
            }
            ASSERT_TRUE(p == WHITE || p == BLACK) << x << "," << y;
            if (p == BLACK) {
                left[line] = std::min(left[line], x);
                right[line] = std::max(right[line], x);
            }
        }
    for (int i = 0; i < 5; ++i) {
        int width = static_cast<int>(std::strlen(ABOUT_LINES[i])) * 6;
        int x0 = (cw - width) / 2;
        EXPECT_LT(left[i], x0 + 6) << ABOUT_LINES[i];
        EXPECT_GE(right[i], x0 + width - 6) << ABOUT_LINES[i];
        EXPECT_LE(std::abs(left[i] - (cw - 1 - right[i])), 7) << "centred: " << ABOUT_LINES[i];
    }
}
