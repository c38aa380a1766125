// The display's module-wide state: the screen, the chosen device and the headless
// timeline with its virtual clock.
#pragma once
#include "platform/display.h"
#include "platform/display/input_script.h"
#include <mutex>
#include <vector>

enum DisplayMode { DISPLAY_MODE_HEADLESS, DISPLAY_MODE_WINDOW };

struct DisplayState {
    std::recursive_mutex mutex; // recursive: the exhausted handler may take a screenshot
    DisplayMode mode = DISPLAY_MODE_HEADLESS;
    std::vector<uint32_t> pixels = std::vector<uint32_t>(SCREEN_WIDTH * SCREEN_HEIGHT, 0);

    // Headless: the script, the next entry to deliver, and the next entry whose
    // effect on the cursor and the buttons is still to come (the asynchronous state
    // runs with the clock, whether or not the program has taken the events).
    std::vector<ScriptEntry> script;
    size_t nextDelivery = 0;
    size_t nextApplied = 0;
    uint32_t clockMs = 0;
    POINT cursor{0, 0};
    uint8_t keyDown[256] = {};

    DWORD beepCount = 0;
    DisplayExhaustedHandler exhaustedHandler = nullptr;
};

DisplayState& TheDisplay();
using DisplayLock = std::lock_guard<std::recursive_mutex>;

// Copies a message into a caller's buffer, cut to fit and always terminated.
void CopyError(const std::string& message, char* error, int32_t errorBytes);

// Writes the framebuffer as PNG; false with a message in `error`.
bool WritePng(const char* path, const uint32_t* pixels, int32_t width, int32_t height, int32_t stride,
              std::string& error);
