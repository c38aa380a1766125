// Placeholder until the slider control is built.
#include "slider/slider.h"

extern "C" LRESULT SLIDERWNDPROC(HWND, UINT, WPARAM, LPARAM) { return 0; }

int16_t RegisterSliderClass(HINSTANCE) { return 0; }
void UnregisterSliderClass(HINSTANCE) {}
void SliderSetRange(HWND, int16_t, int16_t) {}
void SliderSetValue(HWND, int16_t, BOOL) {}
