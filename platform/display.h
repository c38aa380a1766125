// Displays: the 640x480 screen framebuffer, the input device and the clock.
// Headless (default): a scripted timeline of input events and a virtual clock that
// advances as it is read. Window: the screen in an SDL2 window, live input, real clock.
#pragma once
#include "platform/types.h"

#define SCREEN_WIDTH 640
#define SCREEN_HEIGHT 480

extern "C" {

// The screen: SCREEN_WIDTH x SCREEN_HEIGHT pixels, 0x00RRGGBB, rows `stride` pixels apart.
struct DisplayFramebuffer {
    uint32_t* pixels;
    int32_t width;
    int32_t height;
    int32_t stride;
};
DisplayFramebuffer DisplayGetFramebuffer(void);
// Tells the display that pixels changed (a window copies them to the screen).
void DisplayPresent(void);

enum DisplayInputKind {
    DISPLAY_MOUSE_MOVE = 1,
    DISPLAY_BUTTON_DOWN,
    DISPLAY_BUTTON_UP,
    DISPLAY_KEY_DOWN,
    DISPLAY_KEY_UP,
    DISPLAY_CHAR,
};
struct DisplayInputEvent {
    uint32_t timeMs;
    int32_t kind;        // DisplayInputKind
    int16_t x, y;        // screen position of the cursor
    uint8_t rightButton; // for button events: 0 left, 1 right
    uint16_t virtualKey; // for key events: VK_ code
    uint8_t character;   // for DISPLAY_CHAR
    uint8_t shift, alt, ctrl;
};

// Takes the next input event that is due by the clock; FALSE when none is due now.
BOOL DisplayNextInput(DisplayInputEvent* event);
// Idles until input may be due: headless moves the clock to the next scripted event
// (FALSE when the script is exhausted: no input will ever come); a window waits.
BOOL DisplayWaitForInput(void);
// Milliseconds since start (virtual in headless mode: every read advances it by 1 ms).
DWORD DisplayTickCount(void);
// The cursor and button state as of the clock, for GetCursorPos/GetAsyncKeyState.
POINT DisplayCursorPos(void);
BOOL DisplayKeyIsDown(uint16_t virtualKey); // VK_LBUTTON, VK_RBUTTON or a key

// Configuration, before first use: headless with an optional input script, or a window.
BOOL DisplayUseScript(const char* path, char* error, int32_t errorBytes);
BOOL DisplayUseWindow(int16_t scale, char* error, int32_t errorBytes);
// Writes the screen as PNG; FALSE with a message on failure.
BOOL DisplayScreenshot(const char* path, char* error, int32_t errorBytes);
// Count of MessageBeep calls; a window also flashes.
void DisplayBeep(void);
DWORD DisplayBeepCount(void);
}
