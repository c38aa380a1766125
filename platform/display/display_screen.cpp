// The screen: the framebuffer, presenting it, and screenshots of it.
#include "platform/display.h"
#include "platform/display/display_state.h"
#include "platform/display/window_display.h"

extern "C" {

// Hands out the raw pixels for drawing and pushes or saves what was drawn. The returned pointer is
// used outside the display lock, while DisplayPresent and DisplayScreenshot hold it. A headless
// display has no device to present to, but its pixels can still be saved.
DisplayFramebuffer DisplayGetFramebuffer(void) {
    DisplayState& display = TheDisplay();
    return DisplayFramebuffer{display.pixels.data(), SCREEN_WIDTH, SCREEN_HEIGHT, SCREEN_WIDTH};
}

void DisplayPresent(void) {
    DisplayState& display = TheDisplay();
    DisplayLock lock(display.mutex);
    if (display.mode == DISPLAY_MODE_WINDOW)
        WindowPresent(display.pixels.data());
}

BOOL DisplayScreenshot(const char* path, char* error, int32_t errorBytes) {
    DisplayState& display = TheDisplay();
    DisplayLock lock(display.mutex);
    std::string message;
    if (path == nullptr ||
        !WritePng(path, display.pixels.data(), SCREEN_WIDTH, SCREEN_HEIGHT, SCREEN_WIDTH, message)) {
        // A null path stops the test before WritePng runs, so `message` is still empty and the
        // fixed text stands in.
        CopyError(path == nullptr ? "no screenshot file named" : message, error, errorBytes);
        return FALSE;
    }
    return TRUE;
}

} // extern "C"
