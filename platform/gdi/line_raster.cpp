#include "platform/gdi/line_raster.h"
#include "platform/gdi/gdi_assert.h"
#include <algorithm>
#include <cstdlib>

LineRaster::LineRaster(int32_t x0, int32_t y0, int32_t x1, int32_t y1) : startX(x0), startY(y0) {
    int32_t dx = x1 - x0, dy = y1 - y0;
    xMajor = std::abs(dx) >= std::abs(dy);
    int32_t dMajor = xMajor ? dx : dy, dMinor = xMajor ? dy : dx;
    majorLength = std::abs(dMajor);
    minorLength = std::abs(dMinor);
    majorSign = dMajor < 0 ? -1 : 1;
    minorSign = dMinor < 0 ? -1 : 1;
    // Minor offset m(t) = floor((2 t minor + major + bias) / (2 major)): nearest, with
    // a tie rounding to the smaller coordinate: down in m when the minor axis grows, up
    // in m when it shrinks.
    tieBias = minorSign > 0 ? -1 : 0;
}

int64_t LineRaster::MinorNumerator(int32_t step) const {
    return 2 * static_cast<int64_t>(step) * minorLength + majorLength + tieBias;
}

int32_t LineRaster::MinorAt(int32_t step) const {
    return static_cast<int32_t>(MinorNumerator(step) / (2 * static_cast<int64_t>(majorLength)));
}

void LineRaster::PixelAt(int32_t step, int32_t* x, int32_t* y) const {
    GDI_ASSERT(step >= 0 && step < majorLength);
    int32_t a = majorSign * step, b = minorSign * MinorAt(step);
    *x = startX + (xMajor ? a : b);
    *y = startY + (xMajor ? b : a);
}

int32_t LineRaster::FirstStepWithMinor(int64_t value) const {
    int32_t low = 0, high = majorLength; // MinorAt is non-decreasing in the step
    while (low < high) {
        int32_t mid = low + (high - low) / 2;
        if (MinorAt(mid) >= value)
            high = mid;
        else
            low = mid + 1;
    }
    return low;
}

namespace {
// The offsets d for which origin + sign d (sign +1 or -1) lies in [low, high): [*from, *to).
void OffsetRange(int32_t origin, int32_t sign, int32_t low, int32_t high, int64_t* from, int64_t* to) {
    if (sign > 0) {
        *from = static_cast<int64_t>(low) - origin;
        *to = static_cast<int64_t>(high) - origin;
    } else {
        *from = static_cast<int64_t>(origin) - high + 1;
        *to = static_cast<int64_t>(origin) - low + 1;
    }
}
} // namespace

void LineRaster::ClipSteps(const DeviceRect& clip, int32_t* first, int32_t* end) const {
    *first = *end = 0;
    if (majorLength == 0 || clip.isEmpty())
        return;
    int32_t a0 = xMajor ? startX : startY, b0 = xMajor ? startY : startX;
    int32_t aLow = xMajor ? clip.left : clip.top, aHigh = xMajor ? clip.right : clip.bottom;
    int32_t bLow = xMajor ? clip.top : clip.left, bHigh = xMajor ? clip.bottom : clip.right;
    // Major axis: a0 + sign t in [aLow, aHigh).
    int64_t tLow, tHigh;
    OffsetRange(a0, majorSign, aLow, aHigh, &tLow, &tHigh);
    // Minor axis: the offset m(t) in [mLow, mHigh).
    int64_t mLow, mHigh;
    OffsetRange(b0, minorSign, bLow, bHigh, &mLow, &mHigh);
    int64_t from = std::max<int64_t>({0, tLow, FirstStepWithMinor(mLow)});
    int64_t to = std::min<int64_t>({majorLength, tHigh, FirstStepWithMinor(mHigh)});
    if (from < to) {
        *first = static_cast<int32_t>(from);
        *end = static_cast<int32_t>(to);
    }
}

void LineRaster::Draw(const Surface& surface, int32_t first, int32_t end, uint32_t pixel) const {
    GDI_ASSERT(first >= 0 && first < end && end <= majorLength);
    int32_t x, y;
    PixelAt(first, &x, &y);
    GDI_ASSERT(surface.bounds().Contains(x, y));
    int32_t lastX, lastY;
    PixelAt(end - 1, &lastX, &lastY);
    GDI_ASSERT(surface.bounds().Contains(lastX, lastY));
    // The incremental form of MinorAt: the remainder grows by 2 minor a step and the
    // minor coordinate moves each time it passes 2 major.
    int64_t twoMajor = 2 * static_cast<int64_t>(majorLength);
    int64_t remainder = MinorNumerator(first) % twoMajor;
    int32_t stepX = xMajor ? majorSign : 0, stepY = xMajor ? 0 : majorSign;
    int32_t moveX = xMajor ? 0 : minorSign, moveY = xMajor ? minorSign : 0;
    for (int32_t t = first; t < end; ++t) {
        surface.Row(y)[x] = pixel;
        x += stepX;
        y += stepY;
        remainder += 2 * static_cast<int64_t>(minorLength);
        if (remainder >= twoMajor) {
            remainder -= twoMajor;
            x += moveX;
            y += moveY;
        }
    }
}
