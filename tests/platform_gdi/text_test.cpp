// Text in the 6 x 13 cell font: metrics, a rendered glyph, colours, modes, clipping.
#include "tests/platform_gdi/canvas.h"
#include <gtest/gtest.h>

namespace {

// "A" as the font draws it (rows 00 00 20 50 88 88 88 F8 88 88 88 00 00).
const std::vector<std::string> glyphA = {
    "......", "......", "..#...", ".#.#..", "#...#.", "#...#.", "#...#.",
    "#####.", "#...#.", "#...#.", "#...#.", "......", "......",
};

// The font's glyph for characters it lacks (rows 00 00 A8 00 88 00 88 00 88 00 A8 00 00).
const std::vector<std::string> glyphMissing = {
    "......", "......", "#.#.#.", "......", "#...#.", "......", "#...#.",
    "......", "#...#.", "......", "#.#.#.", "......", "......",
};

// The picture of a canvas `width` x 15 with `cell` at column `left`, row 1, over `rest`.
std::vector<std::string> Place(const std::vector<std::string>& cell, int width, int left, char rest) {
    // All 15 rows start as `rest`, and the 13-row cell fills rows 1 to 13 only. Rows 0 and 14
    // therefore stay plain, and a glyph drawn one row too high or too low makes the pictures
    // differ.
    std::vector<std::string> rows(15, std::string(width, rest));
    // Columns outside the canvas are dropped, which models clipping at its left and right edges.
    // With `left` -3 and `width` 7, cell columns 3 to 5 land in canvas columns 0 to 2. Rows are
    // not checked, so the cell must have 13 rows of 6 characters.
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 6; ++x)
            if (left + x >= 0 && left + x < width)
                rows[1 + y][left + x] = cell[y][x];
    return rows;
}

// Works on its own copy of the cell, so the shared glyph constants stay as they are. Every
// character other than '#' becomes paper.
std::vector<std::string> Colour(std::vector<std::string> cell, char ink, char paper) {
    for (std::string& row : cell)
        for (char& c : row)
            c = c == '#' ? ink : paper;
    return cell;
}

TEST(GetTextExtent, SixPixelsACharacterAndThirteenHigh) {
    Canvas canvas(1, 1);
    // 14 characters at 6 pixels give 84 in the low word; the high word holds the height.
    DWORD extent = GetTextExtent(canvas.dc(), "Domewarp V 2.5", 14);
    EXPECT_EQ(LOWORD(extent), 84);
    EXPECT_EQ(HIWORD(extent), 13);
    // An empty string has no width but still reports the height of a line.
    extent = GetTextExtent(canvas.dc(), "", 0);
    EXPECT_EQ(LOWORD(extent), 0);
    EXPECT_EQ(HIWORD(extent), 13);
    // Without a device context the whole result is 0, height included, unlike the empty string
    // above.
    EXPECT_EQ(GetTextExtent(0, "x", 1), 0u);
}

TEST(TextOut, OpaqueFillsTheCellAndDrawsTheGlyph) {
    Canvas canvas(8, 15, CANVAS_YELLOW);
    // No colour or mode is set first, so this pins the defaults: black ink on opaque white paper.
    // The yellow left in column 0, column 7 and the outer rows shows that only the cell was
    // painted.
    EXPECT_TRUE(TextOut(canvas.dc(), 1, 1, "A", 1));
    EXPECT_EQ(canvas.Picture(), Place(glyphA, 8, 1, 'y'));
}

TEST(TextOut, TransparentDrawsOnlyTheGlyphInTheTextColour) {
    Canvas canvas(8, 15, CANVAS_YELLOW);
    // Each setter returns the value it replaces, so these two lines also check what a fresh canvas
    // starts with.
    EXPECT_EQ(SetBkMode(canvas.dc(), TRANSPARENT), OPAQUE);
    EXPECT_EQ(SetTextColor(canvas.dc(), CANVAS_RED), RGB(0, 0, 0));
    EXPECT_TRUE(TextOut(canvas.dc(), 1, 1, "A", 1));
    // The paper is given as 'y' because transparent mode leaves those pixels with the canvas fill.
    std::vector<std::string> expected = Place(Colour(glyphA, 'r', 'y'), 8, 1, 'y');
    EXPECT_EQ(canvas.Picture(), expected);
}

TEST(TextOut, BackgroundColourAndClipping) {
    // "AA" from x = -3: the right half of the first cell and the left part of the second.
    Canvas canvas(7, 15, CANVAS_YELLOW);
    EXPECT_EQ(SetBkColor(canvas.dc(), CANVAS_BLUE), RGB(255, 255, 255));
    SetTextColor(canvas.dc(), CANVAS_GREEN);
    // The second cell starts at -3 + 6 = 3, so its columns 0 to 3 fill canvas columns 3 to 6 and
    // its last two are cut off.
    EXPECT_TRUE(TextOut(canvas.dc(), -3, 1, "AA", 2));
    // `Place` puts down one cell at a time, so each cell gets its own picture and the loop below
    // merges them.
    std::vector<std::string> expected = Place(Colour(glyphA, 'g', 'b'), 7, -3, 'y');
    std::vector<std::string> second = Place(Colour(glyphA, 'g', 'b'), 7, 3, 'y');
    // Columns 0 to 2 keep the first cell and columns 3 to 6 come from the second. Rows 0 and 14
    // are yellow in both pictures, so copying them changes nothing.
    for (int y = 0; y < 15; ++y)
        for (int x = 3; x < 7; ++x)
            expected[y][x] = second[y][x];
    EXPECT_EQ(canvas.Picture(), expected);
}

TEST(TextOut, CharactersTheFontLacksShowItsDefaultGlyph) {
    // Where char is signed, '\x85' is a negative number, so this case also covers the lookup of
    // codes above 127.
    for (char c : {'\x7f', '\x85', '\x01'}) {
        Canvas canvas(8, 15);
        // `c` is a single character with no terminator, so the count of 1 alone must end the text.
        TextOut(canvas.dc(), 2, 1, &c, 1);
        EXPECT_EQ(canvas.Picture(), Place(glyphMissing, 8, 2, '.')) << static_cast<int>(c);
    }
}

TEST(TextOut, LatinOneCharactersHaveGlyphs) {
    // E with acute accent differs from the missing-glyph box and from plain E.
    Canvas accented(6, 15), plain(6, 15), missing(6, 15);
    // 0xC9 is the Latin-1 code of the accented letter. The test compares whole pictures and leaves
    // the exact shape of the accent open.
    TextOut(accented.dc(), 0, 1, "\xC9", 1);
    TextOut(plain.dc(), 0, 1, "E", 1);
    TextOut(missing.dc(), 0, 1, "\x7f", 1);
    EXPECT_NE(accented.Picture(), plain.Picture());
    EXPECT_NE(accented.Picture(), missing.Picture());
}

TEST(TextOut, RefusesBadArguments) {
    Canvas canvas(6, 15);
    EXPECT_FALSE(TextOut(0, 0, 0, "A", 1));
    EXPECT_FALSE(TextOut(canvas.dc(), 0, 0, "A", -1));
    // A null string is accepted with a count of 0, since there is no character to read.
    EXPECT_TRUE(TextOut(canvas.dc(), 0, 0, nullptr, 0));
    // 3 is neither TRANSPARENT nor OPAQUE; the answer 0 marks the failure, as it is no valid mode
    // either.
    EXPECT_EQ(SetBkMode(canvas.dc(), 3), 0);
    // Failure needs a value of its own here, because 0 is black and could be a genuine previous
    // colour.
    EXPECT_EQ(SetTextColor(0, 0), CLR_INVALID);
    EXPECT_EQ(SetBkColor(0, 0), CLR_INVALID);
}

TEST(DrawText, CentresASingleLineInItsRectangle) {
    // 20 x 15 rectangle: (20 - 6) / 2 = 7 across, (15 - 13) / 2 = 1 down.
    Canvas canvas(22, 15, CANVAS_YELLOW);
    RECT r{1, 0, 21, 15};
    // A count of -1 means the text runs to its terminator. The result is the height of the text,
    // 13, not that of the rectangle. The rectangle starts at x = 1, so the cell lands in column 1
    // + 7 = 8.
    EXPECT_EQ(DrawText(canvas.dc(), "A", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE), 13);
    EXPECT_EQ(canvas.Picture(), Place(glyphA, 22, 8, 'y'));
}

TEST(DrawText, RightAlignsAndClipsToTheRectangle) {
    // The cell lands at (1, 3) and is cut at the rectangle's bottom, row 9; with
    // DT_NOCLIP it is drawn whole.
    Canvas clipped(8, 16, CANVAS_YELLOW), whole(8, 16, CANVAS_YELLOW);
    // Right alignment puts the cell at 7 - 6 = 1. The left edge of -5 makes the rectangle wider
    // than the cell, so only the bottom edge cuts anything.
    RECT r{-5, 3, 7, 9};
    DrawText(clipped.dc(), "A", 1, &r, DT_RIGHT | DT_SINGLELINE);
    DrawText(whole.dc(), "A", 1, &r, DT_RIGHT | DT_SINGLELINE | DT_NOCLIP);
    std::vector<std::string> expectClipped(16, "yyyyyyyy"), expectWhole(16, "yyyyyyyy");
    for (int y = 0; y < 13; ++y) {
        expectWhole[3 + y].replace(1, 6, glyphA[y]);
        // The bottom edge is exclusive: rows 3 to 8 are painted, which is the first six rows of
        // the glyph.
        if (3 + y < 9)
            expectClipped[3 + y].replace(1, 6, glyphA[y]);
    }
    EXPECT_EQ(clipped.Picture(), expectClipped);
    EXPECT_EQ(whole.Picture(), expectWhole);
}

TEST(DrawText, MeasuresLinesAndWordBreaks) {
    Canvas canvas(1, 1);
    RECT r{10, 20, 40, 20};
    // DT_CALCRECT measures into `r` and draws nothing, so a 1 x 1 canvas is enough. "\r\n" counts
    // as one break, giving three lines of 13. The widest, "three", is 30 pixels, so right becomes
    // 10 + 30 and bottom 20 + 39.
    EXPECT_EQ(DrawText(canvas.dc(), "one\r\ntwo\nthree", -1, &r, DT_CALCRECT), 39);
    EXPECT_EQ(r.right, 40);
    EXPECT_EQ(r.bottom, 59);
    r = RECT{0, 0, 30, 0};
    // Five characters fill the 30 pixels exactly, so a line that just fits is not broken.
    EXPECT_EQ(DrawText(canvas.dc(), "ab cd ef", -1, &r, DT_CALCRECT | DT_WORDBREAK), 26);
    EXPECT_EQ(r.right, 30); // "ab cd", then "ef"
    r = RECT{0, 0, 24, 0};
    // 24 pixels hold four characters, yet the first word has eight. It keeps its own line and
    // widens the rectangle to 8 x 6 = 48, and "ij" goes to the second line.
    EXPECT_EQ(DrawText(canvas.dc(), "abcdefgh ij", -1, &r, DT_CALCRECT | DT_WORDBREAK), 26);
    EXPECT_EQ(r.right, 48); // a word wider than the rectangle stays whole
    r = RECT{0, 0, 100, 0};
    EXPECT_EQ(DrawText(canvas.dc(), "a\n\nbc", -1, &r, DT_CALCRECT), 39); // a blank line counts
    // The right edge shrinks from 100 to the widest line, "bc", at 12.
    EXPECT_EQ(r.right, 12);
    r = RECT{0, 0, 100, 0};
    // In single-line mode "\r" and "\n" no longer break the line and take a cell each: four
    // characters make 24 pixels.
    EXPECT_EQ(DrawText(canvas.dc(), "a\r\nb", -1, &r, DT_CALCRECT | DT_SINGLELINE), 13);
    EXPECT_EQ(r.right, 24);
}

TEST(DrawText, DrawsEachLineBelowTheLast) {
    Canvas canvas(6, 28, CANVAS_YELLOW);
    RECT r{0, 1, 6, 28};
    EXPECT_EQ(DrawText(canvas.dc(), "A\nA", 3, &r, DT_LEFT), 26);
    std::vector<std::string> picture = canvas.Picture();
    // The first line covers rows 1 to 13 and the second rows 14 to 26, with no gap between them.
    // Rows 0 and 27 must keep the canvas fill.
    EXPECT_EQ(std::vector<std::string>(picture.begin() + 1, picture.begin() + 14), glyphA);
    EXPECT_EQ(std::vector<std::string>(picture.begin() + 14, picture.begin() + 27), glyphA);
    EXPECT_EQ(picture[0], "yyyyyy");
    EXPECT_EQ(picture[27], "yyyyyy");
}

} // namespace
