// Where the thumb of a slider sits: the mapping between values and tip positions, and
// the rectangle the thumb covers. All 16-bit arithmetic, divisions truncating toward
// zero, computed afresh from the record and the client rectangle on every call.
#pragma once
#include "platform/types.h"
#include "slider/slider_data.h"
#include <cstdint>

// Derived from the record and the client rectangle.
struct SliderSpan {
    int16_t extent;      // client width (horizontal) or height (vertical)
    int16_t thumbLength; // along the track
    int16_t span;        // extent - thumbLength: how far the tip can travel
    int16_t range;       // rangeMax - rangeMin
};
SliderSpan SliderSpanOf(HWND window, const SliderData& data);

// The tip position of a value, clamped to the range first.
int16_t SliderValueToPos(HWND window, int16_t value);
// The value a tip position stands for, the position clamped to the track first.
int16_t SliderPosToValue(HWND window, int16_t position);
// The rectangle that covers the thumb, one pixel wider and higher than its size.
RECT SliderThumbRect(HWND window);
