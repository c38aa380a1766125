// The window device: the screen in an SDL2 window, live mouse and keyboard, the real clock.
// The first window loads the window module (window_device.h); until then no SDL2 code is
// in the process. Every call but WindowOpen does nothing without an open window.
#pragma once
#include "platform/display.h"
#include <string>

struct SDL_Window;

// Closes any window, then opens one; false with the reason when the scale is not 1 or 2,
// the module cannot be loaded or the window cannot open.
bool WindowOpen(int16_t scale, std::string& error);
void WindowPresent(const uint32_t* pixels);
bool WindowNextInput(DisplayInputEvent* event);
bool WindowWaitForInput();
DWORD WindowTickCount();
POINT WindowCursorPos();
bool WindowKeyIsDown(uint16_t virtualKey);
// Gives the processor away for a moment: a program polling the keys (a drag loop) would
// otherwise spin a core at full speed between two changes of the mouse.
void WindowYield();
void WindowFlash();
void WindowClose();
// For tests: the open window, or null.
SDL_Window* WindowOfDisplay();
