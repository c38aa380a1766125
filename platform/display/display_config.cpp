// Choosing the device: a script played headless, or a window.
#include "platform/display.h"
#include "platform/display/display_state.h"
#include "platform/display/window_display.h"
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {
// Expects the display lock to be held. All that can fail is done before the first change: the
// window is closed and the old script replaced only once the new text has parsed.
bool UseScriptText(DisplayState& display, const std::string& text, const std::string& name,
                   std::string& error) {
    std::vector<ScriptEntry> entries;
    if (!ParseInputScript(text, name, entries, error))
        return false;
    WindowClose();
    display.mode = DISPLAY_MODE_HEADLESS;
    // Script times count from the start of the run; the clock is where it is.
    display.script = std::move(entries);
    // Playback starts at the first entry, but the clock is not turned back: if it reads 500 ms, an
    // entry at 200 ms is already due.
    display.nextDelivery = 0;
    display.nextApplied = 0;
    return true;
}
} // namespace

extern "C" {

BOOL DisplayUseScript(const char* path, char* error, int32_t errorBytes) {
    if (path == nullptr) {
        CopyError("no input script named", error, errorBytes);
        return FALSE;
    }
    // Opening and reading need no display state, so both happen before the lock; a file that
    // cannot be opened leaves the display as it was.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        CopyError(std::string("cannot read input script ") + path + ": " + std::strerror(errno), error,
                  errorBytes);
        return FALSE;
    }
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
    // The parser gets strings in every case: null text counts as empty, and a null name is
    // replaced by "script".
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
    // Must succeed before anything else changes, because DisplayAutoSelect relies on a failed
    // attempt leaving the headless display usable.
    if (!WindowOpen(scale, message)) {
        CopyError(message, error, errorBytes);
        return FALSE;
    }
    display.mode = DISPLAY_MODE_WINDOW;
    display.script.clear();
    // The new window gets the current pixels at once, without waiting for the next DisplayPresent.
    WindowPresent(display.pixels.data());
    return TRUE;
}

BOOL DisplayAutoSelect(const char* requested, const char* scriptPath, int16_t scale, char* error,
                       int32_t errorBytes) {
    std::string mode = requested != nullptr ? requested : "auto";
    // An empty path counts as no script, so "window" with an empty path is accepted.
    bool haveScript = scriptPath != nullptr && scriptPath[0] != 0;
    if (mode != "auto" && mode != "window" && mode != "headless") {
        CopyError("unknown display '" + mode + "' (auto, window or headless)", error, errorBytes);
        return FALSE;
    }
    if (mode == "window" && haveScript) {
        CopyError("an input script plays on the headless display, not in a window", error, errorBytes);
        return FALSE;
    }
    // No lock is taken in this function; the calls it hands over to take it themselves.
    if (haveScript)
        return DisplayUseScript(scriptPath, error, errorBytes);
    if (mode == "window")
        return DisplayUseWindow(scale, error, errorBytes);
    bool screenAvailable = std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
    if (mode == "auto" && screenAvailable) {
        // Only "auto" comes here, and for it a window that will not open is no error: the reason
        // is printed, cut to 255 characters if longer, and the result is still TRUE.
        char reason[256];
        if (DisplayUseWindow(scale, reason, sizeof reason))
            return TRUE;
        std::fprintf(stderr, "display: %s; running headless\n", reason);
    }
    // Nothing is switched on this path; the mode and script stay as they were, so it counts on the
    // display being headless already.
    return TRUE; // headless with no script: the first wait for input finds none
}

BOOL DisplayIsWindow(void) {
    DisplayState& display = TheDisplay();
    DisplayLock lock(display.mutex);
    return display.mode == DISPLAY_MODE_WINDOW ? TRUE : FALSE;
}

} // extern "C"
