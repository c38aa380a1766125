// Displays: the 640x480 screen framebuffer, the input device and the clock.
// Headless (default): a scripted timeline of input events and a virtual clock that
// advances as it is read. Window: the screen in an SDL2 window, live input, real clock.
//
// How USER uses it: PeekMessage pulls every due event with DisplayNextInput and turns
// it into a window message; a modal loop whose queue is empty calls
// DisplayWaitForInput and, when it answers FALSE, ends as "left open". GetTickCount,
// GetCursorPos and GetAsyncKeyState are DisplayTickCount, DisplayCursorPos and
// DisplayKeyIsDown; MessageBeep is DisplayBeep. GDI draws the screen into
// DisplayGetFramebuffer() and calls DisplayPresent when it has changed.
#pragma once
#include "platform/types.h"

#define SCREEN_WIDTH 640
#define SCREEN_HEIGHT 480

extern "C" {

// The screen: SCREEN_WIDTH x SCREEN_HEIGHT pixels, 0x00RRGGBB, rows `stride` pixels apart.
// The pixels stay at the same address for the life of the process.
struct DisplayFramebuffer {
    uint32_t* pixels;
    int32_t width;
    int32_t height;
    int32_t stride;
};
DisplayFramebuffer DisplayGetFramebuffer(void);
// Tells the display that pixels changed (a window copies them to the screen).
void DisplayPresent(void);

// Input events. Keys: VK_ codes (letters and digits their upper-case ASCII); shift,
// alt and ctrl tell which modifiers are held with the key (Alt+ marks a mnemonic).
// Characters follow the stand-in's keyboard layout (DisplayCharacterOfKey): a
// character the layout types from a key arrives only as that key's KEY_DOWN and
// KEY_UP (with shift for capitals, '_' and '+'), and TranslateMessage derives the
// character from the key; every other printable character ('!', '/', '<', ...)
// arrives as a lone DISPLAY_CHAR, with no key event. So each character reaches the
// program exactly once. Key events carry the cursor position in x, y.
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

// The character a press of the key types in the stand-in's layout, 0 for none:
// A-Z (lower case, upper with shift), 0-9 (no shift), Space, BackSpace 8, Tab 9,
// Return 13, Escape 27, VK_OEM_MINUS '-' / '_', 0xBB '=' / '+', 0xBC ',', 0xBE '.'.
uint8_t DisplayCharacterOfKey(uint16_t virtualKey, BOOL shift);

// Takes the next input event that is due by the clock; FALSE when none is due now.
// It does not move the virtual clock: a loop that only polls for messages must idle
// with DisplayWaitForInput (or read the clock) for scripted input to come.
BOOL DisplayNextInput(DisplayInputEvent* event);
// Idles until input may be due: headless moves the clock to the next scripted event
// (FALSE when the script is exhausted: no input will ever come); a window waits
// (FALSE once it has been closed). Before answering FALSE it calls the exhausted
// handler, if one is set.
BOOL DisplayWaitForInput(void);
// Milliseconds since start (virtual in headless mode: every read advances it by 1 ms).
DWORD DisplayTickCount(void);
// The cursor and button state as of the clock, for GetCursorPos/GetAsyncKeyState.
// Headless: each read also advances the clock by 1 ms, so a loop polling only these
// moves through the script; the state follows the script's times, whether or not
// the events have been taken with DisplayNextInput.
POINT DisplayCursorPos(void);
// A window yields the processor for about a millisecond after each key read, so that a
// loop polling the button follows the mouse without spinning a core.
BOOL DisplayKeyIsDown(uint16_t virtualKey); // VK_LBUTTON, VK_RBUTTON or a key

// The script ran out (or the window closed) while the program waits for input. The
// command's handler takes the screenshot, names the open dialog and exits; if none
// is set or it returns, DisplayWaitForInput answers FALSE.
typedef void (*DisplayExhaustedHandler)(void);
void DisplaySetExhaustedHandler(DisplayExhaustedHandler handler); // null: none

// Configuration, before first use: headless with an optional input script, or a window.
// Script lines ("#" starts a comment line; times in ms from the start, never going
// back; positions in screen pixels):
//   T move X Y | T press X Y [right] | T release X Y [right] | T click X Y [right]
//   T key [Alt+][Shift+][Ctrl+]NAME   NAME: Return Escape Tab Left Right Up Down Home
//                                     End BackSpace Delete Space, or one character
//   T type TEXT                       the rest of the line, typed character by character
//   T screenshot FILE                 FILE relative to the working directory; PNG
//                                     taken by the display once every earlier event has
//                                     been taken and the clock has reached T, when the
//                                     program next idles or polls a key or button
// A bad line fails with "FILE:LINE: reason" in `error`.
BOOL DisplayUseScript(const char* path, char* error, int32_t errorBytes);
BOOL DisplayUseScriptText(const char* text, const char* name, char* error, int32_t errorBytes);
BOOL DisplayUseWindow(int16_t scale, char* error, int32_t errorBytes); // scale 1 or 2
// For the command's --display (null or "auto", "window", "headless") and --input-script
// (null for none): a script always plays headless (with "window" it is an error);
// "auto" opens a window when DISPLAY or WAYLAND_DISPLAY is set and falls back to
// headless, with a note on stderr, when the window cannot open.
BOOL DisplayAutoSelect(const char* requested, const char* scriptPath, int16_t scale, char* error,
                       int32_t errorBytes);
BOOL DisplayIsWindow(void);
// Writes the screen as PNG (8-bit RGB); FALSE with a message on failure.
BOOL DisplayScreenshot(const char* path, char* error, int32_t errorBytes);
// Count of MessageBeep calls; a window also flashes, a headless run rings the
// terminal bell when stderr is a terminal.
void DisplayBeep(void);
DWORD DisplayBeepCount(void);

// Test hooks: back to a fresh headless display (black screen, clock 0, no script,
// no beeps, no handler, any window closed); the virtual clock without advancing it.
void PlatformResetDisplay(void);
DWORD PlatformDisplayClock(void);
}
