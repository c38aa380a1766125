// The "Slider" control: a straight track and a triangular thumb that the user drags
// with the mouse; every movement, pause and the release is reported to the parent as
// a WM_COMMAND carrying the value (low word) and a notification code (high word).
#pragma once
#include "platform/types.h"
#include <cstdint>

// Private messages.
enum : UINT {
    SLM_SETDRAWPROC = 1224,
    SLM_SETRESERVED = 1225,
    SLM_SETTHUMBSIZE = 1226,
    SLM_SETTHUMBOFFSET = 1227,
    SLM_SETVALUE = 1228,
    SLM_GETVALUE = 1229,
    SLM_GETRANGE = 1230,
    SLM_SETRANGE = 1231,
};

// Notification codes, in the high word of the WM_COMMAND lParam.
enum : WORD {
    SLN_TRACK = 0x7FFB,
    SLN_RELEASE = 0x7FFC,
    SLN_HOLD_AGAIN = 0x7FFD,
    SLN_HOLD_FIRST = 0x7FFE,
};

// Window style bit of a vertical slider.
inline constexpr DWORD SLS_VERTICAL = 0x1000;

extern "C" LRESULT SLIDERWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// 1 when the class could be registered for the instance, else 0.
int16_t RegisterSliderClass(HINSTANCE instance);
void UnregisterSliderClass(HINSTANCE instance);

void SliderSetRange(HWND slider, int16_t minimum, int16_t maximum);
// Stores the value a pixel position stands for; with `redraw` also repaints the old and
// new thumb at once.
void SliderSetValue(HWND slider, int16_t value, BOOL redraw);
