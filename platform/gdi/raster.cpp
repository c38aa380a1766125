/*
 * Writes pixels into surfaces: solid fills, copies between surfaces, rows of RGB bytes and font
 * glyphs. Nothing is clipped here; the routines assert that their rectangles are non-empty and lie
 * inside the surface, so callers must clip first. Both kinds of surface use 32-bit pixels, and a
 * monochrome one is meant to hold only black and white. Copies and RGB input are converted to suit
 * the target, while fills and glyphs store the pixel they are given, which the caller has already
 * matched to the surface.
 */
#include "platform/gdi/raster.h"
#include "platform/gdi/gdi_assert.h"
#include "platform/gdi/pixel_color.h"
#include <algorithm>
#include <cstring>

void RasterFill(const Surface& surface, const DeviceRect& area, uint32_t pixel) {
    GDI_ASSERT(!area.isEmpty() && surface.bounds().ContainsRect(area));
    for (int32_t y = area.top; y < area.bottom; ++y) {
        uint32_t* row = surface.Row(y);
        std::fill(row + area.left, row + area.right, pixel);
    }
}

namespace {

// Towards monochrome the match is exact: with a source background of 0xC0C0C0, that pixel turns
// white and 0xC0C0C1 turns black. The other way, black takes the foreground colour and the rest
// the background.
uint32_t ConvertPixel(uint32_t pixel, bool fromMono, bool toMono, const CopyColors& colors) {
    if (fromMono == toMono)
        return pixel;
    if (toMono)
        return pixel == colors.sourceBackground ? PIXEL_WHITE : PIXEL_BLACK;
    return pixel == PIXEL_BLACK ? colors.targetForeground : colors.targetBackground;
}

} // namespace

void RasterCopy(const Surface& target, int32_t tx, int32_t ty, const Surface& source, int32_t sx, int32_t sy,
                int32_t width, int32_t height, const CopyColors& colors) {
    GDI_ASSERT(width > 0 && height > 0);
    GDI_ASSERT(target.bounds().ContainsRect({tx, ty, tx + width, ty + height}));
    GDI_ASSERT(source.bounds().ContainsRect({sx, sy, sx + width, sy + height}));
    bool convert = source.monochrome != target.monochrome;
    // Rows run bottom-up when the target lies below the source in the same pixels, so no
    // source row is overwritten before it is read; memmove handles overlap within a row.
    bool bottomUp = source.pixels == target.pixels && ty > sy;
    for (int32_t i = 0; i < height; ++i) {
        // Moving three rows down by one copies rows 2, 1, 0; going 0, 1, 2 would overwrite row 1
        // before it was read.
        int32_t row = bottomUp ? height - 1 - i : i;
        const uint32_t* from = source.Row(sy + row) + sx;
        uint32_t* to = target.Row(ty + row) + tx;
        if (!convert) {
            std::memmove(to, from, static_cast<size_t>(width) * sizeof(uint32_t));
            continue;
        }
        // Conversions never share pixels: a surface is either colour or monochrome.
        for (int32_t x = 0; x < width; ++x)
            to[x] = ConvertPixel(from[x], source.monochrome, target.monochrome, colors);
    }
}

void RasterRgb(const Surface& target, int32_t tx, int32_t ty, const uint8_t* rgb, int32_t rowBytes,
               int32_t width, int32_t height) {
    GDI_ASSERT(width > 0 && height > 0 && rgb != nullptr);
    GDI_ASSERT(target.bounds().ContainsRect({tx, ty, tx + width, ty + height}));
    for (int32_t y = 0; y < height; ++y) {
        // The step between rows is separate from the width, so padding at the end of a row is
        // skipped, and a negative rowBytes walks back through memory from rgb. The wider type
        // keeps the product from overflowing 32 bits where pointers are 64-bit.
        const uint8_t* from = rgb + static_cast<intptr_t>(y) * rowBytes;
        uint32_t* to = target.Row(ty + y) + tx;
        for (int32_t x = 0; x < width; ++x, from += 3)
            to[x] = target.monochrome ? MonochromeFromRgb(from[0], from[1], from[2])
                                      : PixelFromRgb(from[0], from[1], from[2]);
    }
}

void RasterGlyph(const Surface& target, int32_t cellLeft, int32_t cellTop, const uint8_t* rows,
                 const DeviceRect& visible, uint32_t pixel) {
    GDI_ASSERT(!visible.isEmpty() && target.bounds().ContainsRect(visible));
    // A glyph row is one byte, hence the limit of 8 columns. The bottom edge is not checked
    // against the glyph's height, so the caller must keep visible within the rows that exist.
    GDI_ASSERT(visible.left >= cellLeft && visible.right - cellLeft <= 8 && visible.top >= cellTop);
    for (int32_t y = visible.top; y < visible.bottom; ++y) {
        uint8_t bits = rows[y - cellTop];
        uint32_t* row = target.Row(y);
        // The highest bit is the leftmost column, so column 2 tests 0x20. Clear bits leave the
        // target as it was.
        for (int32_t x = visible.left; x < visible.right; ++x)
            if (bits & (0x80 >> (x - cellLeft)))
                row[x] = pixel;
    }
}
