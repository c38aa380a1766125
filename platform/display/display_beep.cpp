// MessageBeep: counted, and a flash in a window or a bell on a terminal.
#include "platform/display.h"
#include "platform/display/display_state.h"
#include "platform/display/window_display.h"
#include <cstdio>
#include <unistd.h>

extern "C" {

void DisplayBeep(void) {
    DisplayState& display = TheDisplay();
    DisplayLock lock(display.mutex);
    ++display.beepCount;
    if (display.mode == DISPLAY_MODE_WINDOW) {
        WindowFlash();
    } else if (isatty(STDERR_FILENO)) {
        std::fputc('\a', stderr); // a bell only where someone can hear it
        std::fflush(stderr);
    }
}

DWORD DisplayBeepCount(void) {
    DisplayState& display = TheDisplay();
    DisplayLock lock(display.mutex);
    return display.beepCount;
}

} // extern "C"
