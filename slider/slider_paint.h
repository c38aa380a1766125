// WM_PAINT of a slider: the drawers paint into an off-screen bitmap of the client size,
// made and deleted on every paint, which is then copied to the screen in one go.
#pragma once
#include "platform/types.h"

void SliderPaint(HWND window);
