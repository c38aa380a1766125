// The window device as libplatform sees it. The device lives in a module of its own
// (window_display.so beside libplatform.so), the only part of the stand-in linked to
// SDL2, so that a process which never opens a window never loads SDL2 and the window
// system's libraries behind it. libplatform opens the module at the first window and
// calls its one C entry point, which makes the device.
#pragma once
#include "platform/display.h"

class WindowDevice {
  public:
    virtual ~WindowDevice() = default;
    virtual void Present(const uint32_t* pixels) = 0;
    virtual bool NextInput(DisplayInputEvent* event) = 0;
    // Waits for input; false once the window has been closed and no input is left.
    virtual bool WaitForInput() = 0;
    virtual DWORD TickCount() = 0;
    virtual POINT CursorPos() = 0;
    virtual bool KeyIsDown(uint16_t virtualKey) = 0;
    virtual void Yield() = 0;
    virtual void Flash() = 0;
    // The SDL_Window, for tests that read back what the window shows.
    virtual void* NativeWindow() = 0;
};

// The file of the module, looked for in the folder of libplatform.so.
#define WINDOW_MODULE_FILE "window_display.so"
// The module's entry point: a window of 640x480 pixels at `scale` (1 or 2) on the
// screen, or null with the reason in `error`. Deleting the device closes the window.
#define WINDOW_MODULE_ENTRY "CreateWindowDevice"
extern "C" {
typedef WindowDevice* (*CreateWindowDeviceProc)(int16_t scale, char* error, int32_t errorBytes);
}
