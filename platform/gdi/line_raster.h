// The pixels of a one-pixel line from (x0, y0) to (x1, y1), the end point excluded.
//
// The line steps one pixel at a time along its major axis (x when |dx| >= |dy|), and at
// step t takes the minor coordinate nearest to the true line: t x |minor| / |major|
// rounded. A tie (the line passes exactly between two pixels) goes to the pixel with
// the smaller coordinate: the upper one for a flat line, the left one for a steep line,
// whichever way the line is drawn. So a line and its reverse cover the same pixels but
// for the end points, and lines on a 45-degree diagonal never tie.
#pragma once
#include "platform/gdi/surface.h"

class LineRaster {
  public:
    LineRaster(int32_t x0, int32_t y0, int32_t x1, int32_t y1);

    // Pixels of the whole line (0 when the end point is the start point).
    int32_t steps() const { return majorLength; }
    void PixelAt(int32_t step, int32_t* x, int32_t* y) const;
    // The steps [*first, *end) whose pixels lie inside `clip`; a line crosses a rectangle
    // in one run, since both coordinates move monotonically.
    void ClipSteps(const DeviceRect& clip, int32_t* first, int32_t* end) const;
    // Sets the pixels of steps [first, end), which must lie inside the surface.
    void Draw(const Surface& surface, int32_t first, int32_t end, uint32_t pixel) const;

  private:
    int64_t MinorNumerator(int32_t step) const;
    int32_t MinorAt(int32_t step) const;
    // First step in [0, majorLength] whose minor offset is at least `value`.
    int32_t FirstStepWithMinor(int64_t value) const;

    int32_t startX, startY;
    bool xMajor;
    int32_t majorLength, minorLength; // lengths along each axis, majorLength >= minorLength
    int32_t majorSign, minorSign;     // +1 or -1
    int32_t tieBias;                  // 0 rounds ties up in step terms, -1 rounds them down
};
