/*
 * Gives the drawing tests a small bitmap to paint on and read back as rows of letters. The
 * constructor selects a colour bitmap into a memory DC and fills it, tests draw through that DC,
 * and Picture reads the bitmap and hands its pixels to PictureOf. Paint goes the other way, from
 * letters to pixels.
 */
#include "tests/platform_gdi/canvas.h"
#include <gtest/gtest.h>

namespace {

char LetterOf(uint32_t pixel) {
    switch (pixel) {
    case 0xFFFFFF:
        return '.';
    case 0x000000:
        return '#';
    case 0xFF0000:
        return 'r';
    case 0x00FF00:
        return 'g';
    case 0x0000FF:
        return 'b';
    case 0xFFFF00:
        return 'y';
    default:
        return '?';
    }
}

} // namespace

COLORREF ColorOfLetter(char letter) {
    switch (letter) {
    case '#':
        return RGB(0, 0, 0);
    case 'r':
        return CANVAS_RED;
    case 'g':
        return CANVAS_GREEN;
    case 'b':
        return CANVAS_BLUE;
    case 'y':
        return CANVAS_YELLOW;
    default:
        return RGB(255, 255, 255);
    }
}

// `stride` counts pixels, not bytes, from one row to the next, so a caller can cut a narrow
// picture out of a wide framebuffer.
std::vector<std::string> PictureOf(const uint32_t* pixels, int width, int height, int stride) {
    std::vector<std::string> rows;
    for (int y = 0; y < height; ++y) {
        std::string row;
        for (int x = 0; x < width; ++x)
            row += LetterOf(pixels[y * stride + x]);
        rows.push_back(row);
    }
    return rows;
}

Canvas::Canvas(int16_t width, int16_t height, COLORREF fill) {
    dc_ = CreateCompatibleDC(0);
    bitmap_ = CreateCompatibleBitmap(0, width, height);
    EXPECT_NE(dc_, 0);
    EXPECT_NE(bitmap_, 0);
    previous_ = SelectObject(dc_, bitmap_);
    EXPECT_NE(previous_, 0);
    HBRUSH brush = CreateSolidBrush(fill);
    RECT all{0, 0, width, height};
    FillRect(dc_, &all, brush);
    DeleteObject(brush);
}

// DeleteObject refuses a bitmap that is still selected, so the DC gets its first bitmap back
// before the deletions.
Canvas::~Canvas() {
    SelectObject(dc_, previous_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
}

std::vector<std::string> Canvas::Picture() const {
    int16_t width = 0, height = 0;
    // The null buffer asks for the size alone; the second call then fills a vector of exactly
    // width * height pixels.
    EXPECT_TRUE(GdiGetBitmapPixels(bitmap_, nullptr, 0, &width, &height));
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    EXPECT_TRUE(
        GdiGetBitmapPixels(bitmap_, pixels.data(), static_cast<int32_t>(pixels.size()), &width, &height));
    return PictureOf(pixels.data(), width, height, width);
}

void Canvas::Paint(const std::vector<std::string>& rows) {
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x)
            SetPixel(dc_, static_cast<int16_t>(x), static_cast<int16_t>(y), ColorOfLetter(rows[y][x]));
}
