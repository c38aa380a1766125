// The mouse loop of a slider, run from WM_LBUTTONDOWN until the left button is up. It
// polls the cursor, the clock and the button without waiting or yielding, moves the
// thumb pixel by pixel and reports every movement, every pause of more than 250 ms and
// the release to the parent.
#pragma once
#include "platform/types.h"
#include <cstdint>

// 1 while a slider's mouse loop runs (shared by all sliders), else 0.
extern int16_t sliderTracking;

void SliderTrack(HWND window);
