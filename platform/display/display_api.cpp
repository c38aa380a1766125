// The display calls: configuration, the screen, and input and clock from whichever
// device is in use.
#include "platform/display.h"
#include "platform/display/display_state.h"
#include "platform/display/headless_input.h"
#include "platform/display/window_display.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {
using DisplayLock = std::lock_guard<std::recursive_mutex>;

// Calls that take an error buffer report through here. A null buffer, or a size of zero or less,
// drops the message, so a caller who wants no text may pass none.
void CopyError(const std::string& message, char* error, int32_t errorBytes) {
    if (error == nullptr || errorBytes <= 0)
        return;
    // One byte is kept back for the terminator: with errorBytes 8, "cannot read" is cut to its
    // first 7 characters and the zero goes to index 7. The check above keeps errorBytes - 1 from
    // going negative, which would turn into a huge count as a size_t.
    size_t count = std::min(message.size(), static_cast<size_t>(errorBytes - 1));
    std::memcpy(error, message.data(), count);
    error[count] = 0;
}

// The caller holds the display lock. Parsing fills a local list first, so a bad script returns
// with the mode, the window and the script in use unchanged.
bool UseScriptText(DisplayState& display, const std::string& text, const std::string& name,
                   std::string& error) {
    std::vector<ScriptEntry> entries;
    if (!ParseInputScript(text, name, entries, error))
        return false;
    WindowClose();
    display.mode = DISPLAY_MODE_HEADLESS;
    // Script times count from the start of the run; the clock is where it is.
    display.script = std::move(entries);
    // Both script positions restart together with the new entries; values left from an earlier
    // script would not match this one.
    display.nextDelivery = 0;
    display.nextApplied = 0;
    return true;
}
} // namespace

extern "C" {

// The result points straight into display.pixels, so that storage must keep its size and address
// while anyone draws. Rows follow each other without a gap: the pixel at x 10, y 2 is at index 2 *
// 640 + 10 = 1290.
DisplayFramebuffer DisplayGetFramebuffer(void) {
    DisplayState& display = TheDisplay();
    return DisplayFramebuffer{display.pixels.data(), SCREEN_WIDTH, SCREEN_HEIGHT, SCREEN_WIDTH};
}

// Headless there is nothing to push, since DisplayScreenshot reads the pixels directly.
void DisplayPresent(void) {
    DisplayState& display = TheDisplay();
    DisplayLock lock(display.mutex);
    if (display.mode == DISPLAY_MODE_WINDOW)
        WindowPresent(display.pixels.data());
}

BOOL DisplayNextInput(DisplayInputEvent* event) {
    DisplayState& display = TheDisplay();
    DisplayLock lock(display.mutex);
    DisplayInputEvent taken{};
    bool have =
        display.mode == DISPLAY_MODE_WINDOW ? WindowNextInput(&taken) : HeadlessNextInput(display, &taken);
    // With a null event the input is still taken and then discarded. When nothing is due, the
    // caller's record is left unwritten.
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
        // Copied while the lock is held, since DisplaySetExhaustedHandler may change the field as
        // soon as it is released.
        handler = display.exhaustedHandler;
    }
    // Called without the lock: the command's handler takes a screenshot and ends the process.
    if (handler != nullptr)
        handler();
    return FALSE;
}

// A headless read moves the virtual clock, so even this getter changes shared state and needs the
// lock. PlatformDisplayClock reads the same clock without moving it.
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
    DisplayLock lock(display.mutex);
    bool down = display.mode == DISPLAY_MODE_WINDOW ? WindowKeyIsDown(virtualKey)
                                                    : HeadlessKeyIsDown(display, virtualKey);
    return down ? TRUE : FALSE;
}

BOOL DisplayUseScript(const char* path, char* error, int32_t errorBytes) {
    if (path == nullptr) {
        CopyError("no input script named", error, errorBytes);
        return FALSE;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        CopyError(std::string("cannot read input script ") + path + ": " + std::strerror(errno), error,
                  errorBytes);
        return FALSE;
    }
    // The whole file is read before the lock is taken, so a slow disk does not hold up other
    // display calls.
    std::ostringstream text;
    text << in.rdbuf();
    DisplayState& display = TheDisplay();
    DisplayLock lock(display.mutex);
    std::string message;
    if (!UseScriptText(display, text.str(), path, message)) {
        CopyError(message, error, errorBytes);
        return FALSE;
    }
    return TRUE;
}

BOOL DisplayUseScriptText(const char* text, const char* name, char* error, int32_t errorBytes) {
    DisplayState& display = TheDisplay();
    DisplayLock lock(display.mutex);
    std::string message;
    // Null text is parsed as an empty script, and a null name becomes "script" where the parser
    // names its source in a message.
    if (!UseScriptText(display, text != nullptr ? text : "", name != nullptr ? name : "script", message)) {
        CopyError(message, error, errorBytes);
        return FALSE;
    }
    return TRUE;
}

BOOL DisplayUseWindow(int16_t scale, char* error, int32_t errorBytes) {
    DisplayState& display = TheDisplay();
    DisplayLock lock(display.mutex);
    std::string message;
    // The mode and script change only after the window has opened, so a failure leaves the
    // previous device in use.
    if (!WindowOpen(scale, message)) {
        CopyError(message, error, errorBytes);
        return FALSE;
    }
    display.mode = DISPLAY_MODE_WINDOW;
    display.script.clear();
    // Shows what was drawn before the window existed; DisplayPresent did nothing for it while the
    // mode was headless.
    WindowPresent(display.pixels.data());
    return TRUE;
}

BOOL DisplayAutoSelect(const char* requested, const char* scriptPath, int16_t scale, char* error,
                       int32_t errorBytes) {
    std::string mode = requested != nullptr ? requested : "auto";
    bool haveScript = scriptPath != nullptr && scriptPath[0] != 0;
    if (mode != "auto" && mode != "window" && mode != "headless") {
        CopyError("unknown display '" + mode + "' (auto, window or headless)", error, errorBytes);
        return FALSE;
    }
    if (mode == "window" && haveScript) {
        CopyError("an input script plays on the headless display, not in a window", error, errorBytes);
        return FALSE;
    }
    // The mode is "auto" or "headless" by now, as "window" with a script was refused above. A
    // script therefore wins over "auto" before the environment is looked at.
    if (haveScript)
        return DisplayUseScript(scriptPath, error, errorBytes);
    if (mode == "window")
        return DisplayUseWindow(scale, error, errorBytes);
    bool screenAvailable = std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
    if (mode == "auto" && screenAvailable) {
        // The reason goes to a local buffer because this failure is not the caller's: the call
        // still answers TRUE and the caller's error text stays untouched.
        char reason[256];
        if (DisplayUseWindow(scale, reason, sizeof reason))
            return TRUE;
        std::fprintf(stderr, "display: %s; running headless\n", reason);
    }
    return TRUE; // headless with no script: the first wait for input finds none
}

BOOL DisplayIsWindow(void) {
    DisplayState& display = TheDisplay();
    DisplayLock lock(display.mutex);
    return display.mode == DISPLAY_MODE_WINDOW ? TRUE : FALSE;
}

BOOL DisplayScreenshot(const char* path, char* error, int32_t errorBytes) {
    DisplayState& display = TheDisplay();
    DisplayLock lock(display.mutex);
    std::string message;
    // The null test comes first so that WritePng is not called without a path; message is then
    // still empty, hence the separate text below.
    if (path == nullptr ||
        !WritePng(path, display.pixels.data(), SCREEN_WIDTH, SCREEN_HEIGHT, SCREEN_WIDTH, message)) {
        CopyError(path == nullptr ? "no screenshot file named" : message, error, errorBytes);
        return FALSE;
    }
    return TRUE;
}

void DisplayBeep(void) {
    DisplayState& display = TheDisplay();
    DisplayLock lock(display.mutex);
    // Counted before the device is chosen, so a headless run with stderr sent to a file counts its
    // beeps too.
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

void DisplaySetExhaustedHandler(DisplayExhaustedHandler handler) {
    DisplayState& display = TheDisplay();
    DisplayLock lock(display.mutex);
    display.exhaustedHandler = handler;
}

// Unlike loading a script, this also puts back the clock, the cursor and the held keys. The pixels
// are overwritten in place, so a framebuffer obtained earlier still points at the screen.
void PlatformResetDisplay(void) {
    DisplayState& display = TheDisplay();
    DisplayLock lock(display.mutex);
    WindowClose();
    display.mode = DISPLAY_MODE_HEADLESS;
    std::fill(display.pixels.begin(), display.pixels.end(), 0u);
    display.script.clear();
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
    return display.clockMs;
}

} // extern "C"
