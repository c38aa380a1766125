// Test hooks: a fresh display, and the virtual clock read without moving it.
#include "platform/display.h"
#include "platform/display/display_state.h"
#include "platform/display/window_display.h"
#include <algorithm>

extern "C" {

// Returns the single process-wide display to its initial headless state, and exposes the virtual
// clock to tests. Script, positions, clock and key state are reset under one lock.
void PlatformResetDisplay(void) {
    DisplayState& display = TheDisplay();
    DisplayLock lock(display.mutex);
    WindowClose();
    display.mode = DISPLAY_MODE_HEADLESS;
    std::fill(display.pixels.begin(), display.pixels.end(), 0u);
    display.script.clear();
    // Both positions index `script`, so they go back to 0 together with clearing it.
    display.nextDelivery = 0;
    display.nextApplied = 0;
    display.clockMs = 0;
    display.cursor = POINT{0, 0};
    std::fill(std::begin(display.keyDown), std::end(display.keyDown), 0);
    display.beepCount = 0;
    display.exhaustedHandler = nullptr;
}

DWORD PlatformDisplayClock(void) {
    DisplayState& display = TheDisplay();
    DisplayLock lock(display.mutex);
    // Reading through DisplayTickCount would advance the headless clock by 1 ms.
    return display.clockMs;
}

} // extern "C"
