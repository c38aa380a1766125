// Input and the clock from whichever device is in use, and the end of input.
#include "platform/display.h"
#include "platform/display/display_state.h"
#include "platform/display/headless_input.h"
#include "platform/display/window_display.h"

extern "C" {

BOOL DisplayNextInput(DisplayInputEvent* event) {
    DisplayState& display = TheDisplay();
    DisplayLock lock(display.mutex);
    DisplayInputEvent taken{};
    bool have =
        display.mode == DISPLAY_MODE_WINDOW ? WindowNextInput(&taken) : HeadlessNextInput(display, &taken);
    if (have && event != nullptr)
        *event = taken;
    return have ? TRUE : FALSE;
}

BOOL DisplayWaitForInput(void) {
    DisplayState& display = TheDisplay();
    DisplayExhaustedHandler handler;
    {
        DisplayLock lock(display.mutex);
        if (display.mode == DISPLAY_MODE_WINDOW ? WindowWaitForInput() : HeadlessWaitForInput(display))
            return TRUE;
        handler = display.exhaustedHandler;
    }
    // Called without the lock: the command's handler takes a screenshot and ends the process.
    if (handler != nullptr)
        handler();
    return FALSE;
}

DWORD DisplayTickCount(void) {
    DisplayState& display = TheDisplay();
    DisplayLock lock(display.mutex);
    return display.mode == DISPLAY_MODE_WINDOW ? WindowTickCount() : HeadlessTickCount(display);
}

POINT DisplayCursorPos(void) {
    DisplayState& display = TheDisplay();
    DisplayLock lock(display.mutex);
    return display.mode == DISPLAY_MODE_WINDOW ? WindowCursorPos() : HeadlessCursorPos(display);
}

BOOL DisplayKeyIsDown(uint16_t virtualKey) {
    DisplayState& display = TheDisplay();
    bool window, down;
    {
        DisplayLock lock(display.mutex);
        window = display.mode == DISPLAY_MODE_WINDOW;
        down = window ? WindowKeyIsDown(virtualKey) : HeadlessKeyIsDown(display, virtualKey);
    }
    // A key poll is where a busy loop (a drag) can rest; outside the lock, so that
    // presenting and input go on meanwhile.
    if (window)
        WindowYield();
    return down ? TRUE : FALSE;
}

void DisplaySetExhaustedHandler(DisplayExhaustedHandler handler) {
    DisplayState& display = TheDisplay();
    DisplayLock lock(display.mutex);
    display.exhaustedHandler = handler;
}

} // extern "C"
