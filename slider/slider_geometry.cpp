// Value to position and back, each the nearest step with halves going up for
// non-negative numerators: ((v - min) * S + R/2) / R + L/2 and (p * R + S/2) / S + min.
// Products are 16 x 16 -> 32 bits, so no numerator can overflow.
#include "slider/slider_geometry.h"
#include "platform/user.h"

SliderSpan SliderSpanOf(HWND window, const SliderData& data) {
    RECT client;
    GetClientRect(window, &client);
    bool vertical = data.vertical.get() != 0;
    SliderSpan s;
    s.extent = vertical ? static_cast<int16_t>(client.bottom - client.top)
                        : static_cast<int16_t>(client.right - client.left);
    s.thumbLength = vertical ? data.thumbHeight.get() : data.thumbWidth.get();
    s.span = static_cast<int16_t>(s.extent - s.thumbLength);
    s.range = static_cast<int16_t>(data.rangeMax.get() - data.rangeMin.get());
    return s;
}

// A zero divisor (an empty range, or a control no longer than its thumb) would trap:
// the quotient counts as 0 instead, which puts the tip at the start of the track and
// gives the smallest value.
static int16_t TruncatingQuotient(int32_t numerator, int16_t divisor) {
    return divisor == 0 ? static_cast<int16_t>(0) : static_cast<int16_t>(numerator / divisor);
}

int16_t SliderValueToPos(HWND window, int16_t value) {
    SliderDataLock lock(window);
    if (lock.data == nullptr)
        return 0;
    const SliderData& d = *lock.data;
    SliderSpan s = SliderSpanOf(window, d);
    int16_t v = value;
    if (v < d.rangeMin.get())
        v = d.rangeMin.get();
    if (v > d.rangeMax.get())
        v = d.rangeMax.get();
    int16_t offset = static_cast<int16_t>(v - d.rangeMin.get());
    int32_t numerator = static_cast<int32_t>(offset) * s.span + s.range / 2;
    return static_cast<int16_t>(TruncatingQuotient(numerator, s.range) + s.thumbLength / 2);
}

int16_t SliderPosToValue(HWND window, int16_t position) {
    SliderDataLock lock(window);
    if (lock.data == nullptr)
        return 0;
    const SliderData& d = *lock.data;
    SliderSpan s = SliderSpanOf(window, d);
    int16_t p = static_cast<int16_t>(position - s.thumbLength / 2);
    if (p < 0)
        p = 0;
    if (p > s.span)
        p = s.span;
    int32_t numerator = static_cast<int32_t>(p) * s.range + s.span / 2;
    return static_cast<int16_t>(TruncatingQuotient(numerator, s.span) + d.rangeMin.get());
}

RECT SliderThumbRect(HWND window) {
    RECT r{0, 0, 0, 0};
    SliderDataLock lock(window);
    if (lock.data == nullptr)
        return r;
    const SliderData& d = *lock.data;
    int16_t width = d.thumbWidth.get(), height = d.thumbHeight.get();
    if (d.vertical.get() != 0) {
        r.left = d.thumbOffset.get();
        r.top = static_cast<int16_t>(d.thumbPos.get() - height / 2);
    } else {
        r.left = static_cast<int16_t>(d.thumbPos.get() - width / 2);
        r.top = d.thumbOffset.get();
    }
    r.right = static_cast<int16_t>(r.left + width + 1);
    r.bottom = static_cast<int16_t>(r.top + height + 1);
    return r;
}
