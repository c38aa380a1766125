// The inner drawing routines. Callers have translated and clipped already: every pixel
// a routine is asked to touch lies inside its surface, which the routines only assert.
#pragma once
#include "platform/gdi/surface.h"

// Fills `area` with one pixel value.
void RasterFill(const Surface& surface, const DeviceRect& area, uint32_t pixel);

// How a copy turns source pixels into target pixels when the kinds differ.
struct CopyColors {
    uint32_t sourceBackground; // colour to mono: this source pixel becomes white, others black
    uint32_t targetForeground; // mono to colour: black becomes this
    uint32_t targetBackground; // mono to colour: white becomes this
};

// Copies width x height pixels from (sx, sy) of `source` to (tx, ty) of `target`. The
// two may be the same pixels, overlapping in any direction.
void RasterCopy(const Surface& target, int32_t tx, int32_t ty, const Surface& source, int32_t sx, int32_t sy,
                int32_t width, int32_t height, const CopyColors& colors);

// Writes width x height pixels of 8-bit RGB (3 bytes a pixel, rowBytes apart) at (tx, ty).
void RasterRgb(const Surface& target, int32_t tx, int32_t ty, const uint8_t* rgb, int32_t rowBytes,
               int32_t width, int32_t height);

// Sets the pixels of a glyph's set bits that lie in `visible`, part of the cell whose
// top-left corner is (cellLeft, cellTop); `rows` has one byte a row, bit 7 leftmost.
void RasterGlyph(const Surface& target, int32_t cellLeft, int32_t cellTop, const uint8_t* rows,
                 const DeviceRect& visible, uint32_t pixel);
