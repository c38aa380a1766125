// Setting a slider's value and moving its thumb (SliderSetRange and SliderSetValue are
// declared in slider.h for the dialog).
#pragma once
#include "platform/types.h"
#include <cstdint>

// Sets the value without redraw; when the thumb's corner moved, invalidates the old and
// new thumb rectangles (erasing) and, with `update`, repaints at once. A thumb that
// stays on its pixel invalidates nothing.
void SliderMoveThumb(HWND window, int16_t value, BOOL update);
