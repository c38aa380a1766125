// BitBlt between memory and window DCs, clipped to both; the host's RGB pixels.
#include "tests/platform_gdi/canvas.h"
#include <gtest/gtest.h>

namespace {

// An asymmetric source: a red "F" on blue.
const std::vector<std::string> letterF = {
    "bbbb", "brrr", "brbb", "brrb", "brbb",
};

TEST(BitBlt, CopiesBetweenMemoryDCs) {
    Canvas source(4, 5), target(6, 6);
    source.Paint(letterF);
    // Source columns 1 to 3 of rows 1 to 4 land at target (1, 0), so source row 1, "brrr", arrives
    // as "rrr". The cells left as '.' show that nothing outside the 3 x 4 rectangle is written.
    EXPECT_TRUE(BitBlt(target.dc(), 1, 0, 3, 4, source.dc(), 1, 1, SRCCOPY));
    EXPECT_EQ(target.Picture(), (std::vector<std::string>{
                                    ".rrr..",
                                    ".rbb..",
                                    ".rrb..",
                                    ".rbb..",
                                    "......",
                                    "......",
                                }));
}

TEST(BitBlt, ClipsToTheSourceAndTheTarget) {
    Canvas source(4, 5), target(5, 4);
    source.Paint(letterF);
    // Source rectangle from (-1, 2): its first column lies outside the source; the target
    // rectangle from (2, 1) runs past the target's right and bottom edges.
    EXPECT_TRUE(BitBlt(target.dc(), 2, 1, 4, 4, source.dc(), -1, 2, SRCCOPY));
    // Target column x reads source column x - 3. Column 2 would need source column -1 and stays
    // untouched, while columns 3 and 4 take source columns 0 and 1. Target rows 1 to 3 take source
    // rows 2 to 4, which all begin with "br".
    EXPECT_EQ(target.Picture(), (std::vector<std::string>{
                                    ".....",
                                    "...br",
                                    "...br",
                                    "...br",
                                }));
    // Wholly outside: nothing happens, and it is no error.
    EXPECT_TRUE(BitBlt(target.dc(), 0, 0, 2, 2, source.dc(), 10, 10, SRCCOPY));
    EXPECT_TRUE(BitBlt(target.dc(), -5, 0, 2, 2, source.dc(), 0, 0, SRCCOPY));
    // An empty rectangle also counts as success.
    EXPECT_TRUE(BitBlt(target.dc(), 0, 0, 0, 2, source.dc(), 0, 0, SRCCOPY));
    // Row 0 was not reached by the first copy, and it is where a wrongly clipped copy from the
    // last three calls would show.
    EXPECT_EQ(target.Picture()[0], ".....");
}

TEST(BitBlt, OverlappingCopiesInTheSameBitmap) {
    const std::vector<std::string> start = {
        "rgb..",
        "#y...",
        ".....",
        ".....",
    };
    {
        Canvas canvas(5, 4);
        canvas.Paint(start);
        // The rows must be copied as if from an untouched source. Going from top to bottom in
        // place, row 1 would become "#rgb." first, and row 2 would then receive "#rg" instead of
        // "#y.".
        BitBlt(canvas.dc(), 1, 1, 3, 2, canvas.dc(), 0, 0, SRCCOPY); // down and right
        EXPECT_EQ(canvas.Picture(), (std::vector<std::string>{
                                        "rgb..",
                                        "#rgb.",
                                        ".#y..",
                                        ".....",
                                    }));
    }
    {
        Canvas canvas(5, 4);
        canvas.Paint({".....", "..rgb", "..#y.", "....."});
        // This direction needs the opposite row order: writing row 2 first would erase "#y" before
        // it reached row 1. The b in column 4 lies outside the 3-wide target and stays.
        BitBlt(canvas.dc(), 1, 1, 3, 2, canvas.dc(), 2, 2, SRCCOPY); // up and left
        EXPECT_EQ(canvas.Picture(), (std::vector<std::string>{
                                        ".....",
                                        ".#y.b",
                                        ".....",
                                        ".....",
                                    }));
    }
}

TEST(BitBlt, OnlySourceCopy) {
    Canvas source(2, 2), target(2, 2);
    // Both DCs are valid here, so the false result comes from the raster operation alone.
    EXPECT_FALSE(BitBlt(target.dc(), 0, 0, 2, 2, source.dc(), 0, 0, 0x00000042UL));
    // A null DC on either side is an error, unlike a rectangle that is empty or wholly outside,
    // which succeeds.
    EXPECT_FALSE(BitBlt(target.dc(), 0, 0, 2, 2, 0, 0, 0, SRCCOPY));
    EXPECT_FALSE(BitBlt(0, 0, 0, 2, 2, source.dc(), 0, 0, SRCCOPY));
}

TEST(BitBlt, BetweenColourAndMonochrome) {
    Canvas colour(3, 1);
    colour.Paint({"rb."});
    HDC mono = CreateCompatibleDC(0);
    // A new memory DC starts with a 1 x 1 monochrome bitmap selected, so a bitmap made compatible
    // with it is monochrome as well.
    HBITMAP monoBitmap = CreateCompatibleBitmap(mono, 3, 1);
    HGDIOBJ first = SelectObject(mono, monoBitmap);
    // Colour to monochrome: the source's background colour becomes white, all else black.
    SetBkColor(colour.dc(), CANVAS_BLUE);
    BitBlt(mono, 0, 0, 3, 1, colour.dc(), 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(mono, 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(mono, 1, 0), RGB(255, 255, 255));
    // The '.' pixel is white in the source and still turns black: only a match with the source's
    // background colour, blue here, gives white.
    EXPECT_EQ(GetPixel(mono, 2, 0), RGB(0, 0, 0));
    // Monochrome to colour: black takes the target's text colour, white its background.
    SetTextColor(colour.dc(), CANVAS_GREEN);
    SetBkColor(colour.dc(), CANVAS_YELLOW);
    BitBlt(colour.dc(), 0, 0, 3, 1, mono, 0, 0, SRCCOPY);
    // The monochrome row is black, white, black, so it comes back as green, yellow, green. Both
    // colours are read from the DC drawn to.
    EXPECT_EQ(colour.Picture(), (std::vector<std::string>{"gyg"}));
    // GDI does not delete a bitmap while it is selected into a DC, so the first one goes back in
    // before DeleteObject.
    SelectObject(mono, first);
    DeleteObject(monoBitmap);
    DeleteDC(mono);
}

class ScreenTest : public ::testing::Test {
  protected:
    void SetUp() override { GdiUseTestScreen(screen, 8, 6, 8); }
    // The test screen is this fixture's own array, so it is withdrawn before the array is
    // destroyed with the fixture.
    void TearDown() override { GdiUseTestScreen(nullptr, 0, 0, 0); }
    std::vector<std::string> Screen() const { return PictureOf(screen, 8, 6, 8); }

    // gtest builds a new fixture for each test, so the screen starts at 0 throughout: black, shown
    // as '#'. White drawing stands out against it.
    uint32_t screen[8 * 6] = {};
};

TEST_F(ScreenTest, AWindowDCDrawsAtItsOriginInsideItsClip) {
    // The clip is in screen coordinates and excludes its right and bottom edges, leaving columns 2
    // to 5 and rows 1 to 3. The oversized fill therefore whitens just 4 x 3 pixels.
    RECT clip{2, 1, 6, 4};
    HDC window = GdiCreateWindowDC(1, 1, &clip);
    RECT all{-10, -10, 20, 20};
    FillRect(window, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    MoveToEx(window, 0, 0, nullptr);
    // Window points (1, 0), (2, 1), (3, 1) and (4, 2) are screen (2, 1), (3, 2), (4, 2) and (5,
    // 3), the black cells inside the clip. Where the line passes halfway between two rows, the
    // expected picture has the upper one.
    LineTo(window, 6, 3);                           // from the screen's (1, 1)
    EXPECT_EQ(GetPixel(window, 0, 0), CLR_INVALID); // screen (1, 1) lies outside the clip
    EXPECT_EQ(GetPixel(window, 1, 0), RGB(0, 0, 0));
    GdiReleaseWindowDC(window);
    EXPECT_EQ(Screen(), (std::vector<std::string>{
                            "########",
                            "###...##",
                            "##.##.##",
                            "##...###",
                            "########",
                            "########",
                        }));
}

TEST_F(ScreenTest, CopiesFromMemoryToTheScreenAndBack) {
    Canvas source(4, 5);
    source.Paint(letterF);
    RECT clip{0, 0, 8, 6};
    HDC window = GdiCreateWindowDC(5, 1, &clip);
    BitBlt(window, 0, 0, 4, 5, source.dc(), 0, 0, SRCCOPY); // runs off the screen's right edge
    Canvas back(6, 3);
    // Window (-1, 1) is screen (4, 2), still on the screen, so the first column reads the black
    // pixel left of the window's origin. Screen columns 8 and 9 do not exist, so the last two
    // columns of back keep their '.'.
    BitBlt(back.dc(), 0, 0, 6, 3, window, -1, 1, SRCCOPY);
    GdiReleaseWindowDC(window);
    EXPECT_EQ(Screen(), (std::vector<std::string>{
                            "########",
                            "#####bbb",
                            "#####brr",
                            "#####brb",
                            "#####brr",
                            "#####brb",
                        }));
    EXPECT_EQ(back.Picture(), (std::vector<std::string>{
                                  "#brr..",
                                  "#brb..",
                                  "#brr..",
                              }));
}

TEST_F(ScreenTest, AScreenToScreenCopyMayOverlap) {
    const uint32_t start[8] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF,
                               0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
    std::copy(start, start + 8, screen);
    HDC window = GdiCreateWindowDC(0, 0, nullptr);
    // Copying pixel by pixel from the left would read cells already overwritten and repeat the
    // start as "rgrgrgrg".
    BitBlt(window, 2, 0, 6, 1, window, 0, 0, SRCCOPY);
    GdiReleaseWindowDC(window);
    EXPECT_EQ(Screen()[0], "rgrgb...");
    window = GdiCreateWindowDC(0, 0, nullptr);
    // Moving left needs the opposite order: from the right, the white of column 7 would spread
    // over the whole row.
    BitBlt(window, 0, 0, 7, 1, window, 1, 0, SRCCOPY);
    GdiReleaseWindowDC(window);
    EXPECT_EQ(Screen()[0], "grgb....");
}

TEST(GdiDrawRgbPixels, DrawsAndClipsTheHostsPixels) {
    // A 3 x 2 RGB buffer, rows 10 bytes apart (one pad byte).
    const BYTE rgb[] = {
        255, 0, 0, 0,   255, 0, 0,   0,   255, 99, //
        0,   0, 0, 255, 255, 0, 255, 255, 255, 99,
    };
    Canvas canvas(4, 3);
    // The rows start at bytes 0 and 10. Taking them as 9 bytes apart would pull the pad value 99
    // into the second row's first pixel.
    EXPECT_TRUE(GdiDrawRgbPixels(canvas.dc(), 1, 0, 3, 2, rgb, 10));
    // Column 0 of the buffer falls left of the canvas and its second row below it, so only "gb" of
    // the first row shows.
    EXPECT_TRUE(GdiDrawRgbPixels(canvas.dc(), -1, 2, 3, 2, rgb, 10));
    EXPECT_EQ(canvas.Picture(), (std::vector<std::string>{
                                    ".rgb",
                                    ".#y.",
                                    "gb..",
                                }));
    // Three pixels need 9 bytes, so a row distance of 8 is refused.
    EXPECT_FALSE(GdiDrawRgbPixels(canvas.dc(), 0, 0, 3, 2, rgb, 8)); // rows shorter than 3 pixels
    EXPECT_FALSE(GdiDrawRgbPixels(canvas.dc(), 0, 0, 3, 2, nullptr, 10));
    EXPECT_FALSE(GdiDrawRgbPixels(0, 0, 0, 3, 2, rgb, 10));
}

} // namespace
