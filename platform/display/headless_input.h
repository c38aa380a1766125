// The headless input device: a scripted timeline played against a virtual clock.
#pragma once
#include "platform/display/display_state.h"

bool HeadlessNextInput(DisplayState& display, DisplayInputEvent* event);
bool HeadlessWaitForInput(DisplayState& display);
DWORD HeadlessTickCount(DisplayState& display);
POINT HeadlessCursorPos(DisplayState& display);
bool HeadlessKeyIsDown(DisplayState& display, uint16_t virtualKey);
