// The headless input device. The virtual clock moves only when the program reads it
// (1 ms per read of the clock, the cursor or a key) or idles waiting for input (to
// the next scripted event), so a run is the same every time, busy loops included.
// Scripted screenshots are taken when the program idles or polls a key or button.
#include "platform/display/headless_input.h"
#include "platform/user.h"
#include <cstdio>

namespace {
bool IsScreenshot(const ScriptEntry& entry) {
    return entry.event.kind == 0;
}

// Brings the cursor and the button and key state up to the clock.
void ApplyDueState(DisplayState& display) {
    while (display.nextApplied < display.script.size() &&
           display.script[display.nextApplied].event.timeMs <= display.clockMs) {
        const DisplayInputEvent& event = display.script[display.nextApplied++].event;
        switch (event.kind) {
        case DISPLAY_MOUSE_MOVE:
            display.cursor = POINT{event.x, event.y};
            break;
        case DISPLAY_BUTTON_DOWN:
        case DISPLAY_BUTTON_UP:
            display.cursor = POINT{event.x, event.y};
            display.keyDown[event.rightButton ? VK_RBUTTON : VK_LBUTTON] = event.kind == DISPLAY_BUTTON_DOWN;
            break;
        case DISPLAY_KEY_DOWN:
        case DISPLAY_KEY_UP:
            display.keyDown[event.virtualKey & 0xFF] = event.kind == DISPLAY_KEY_DOWN;
            break;
        default:
            break;
        }
        if (event.kind == DISPLAY_KEY_DOWN || event.kind == DISPLAY_KEY_UP || event.kind == DISPLAY_CHAR) {
            display.keyDown[VK_SHIFT] = event.kind != DISPLAY_KEY_UP && event.shift;
            display.keyDown[VK_MENU] = event.kind != DISPLAY_KEY_UP && event.alt;
            display.keyDown[VK_CONTROL] = event.kind != DISPLAY_KEY_UP && event.ctrl;
        }
    }
}

// Takes the screenshot at the head of the timeline once the clock has reached it:
// every event before it has been delivered, so the screen shows their outcome.
void TakeDueScreenshots(DisplayState& display) {
    while (display.nextDelivery < display.script.size() &&
           IsScreenshot(display.script[display.nextDelivery]) &&
           display.script[display.nextDelivery].event.timeMs <= display.clockMs) {
        const std::string& path = display.script[display.nextDelivery++].screenshotPath;
        std::string error;
        if (!WritePng(path.c_str(), display.pixels.data(), SCREEN_WIDTH, SCREEN_HEIGHT, SCREEN_WIDTH, error))
            std::fprintf(stderr, "display: scripted screenshot: %s\n", error.c_str());
    }
}

// A read of the clock or the input state: time passes by one millisecond.
void Tick(DisplayState& display) {
    ++display.clockMs;
    ApplyDueState(display);
}
} // namespace

bool HeadlessNextInput(DisplayState& display, DisplayInputEvent* event) {
    // A screenshot waiting at the head holds back later input until the program idles.
    if (display.nextDelivery >= display.script.size())
        return false;
    const ScriptEntry& next = display.script[display.nextDelivery];
    if (IsScreenshot(next) || next.event.timeMs > display.clockMs)
        return false;
    ApplyDueState(display);
    *event = next.event;
    ++display.nextDelivery;
    return true;
}

bool HeadlessWaitForInput(DisplayState& display) {
    for (;;) {
        if (display.nextDelivery >= display.script.size())
            return false;
        ScriptEntry& next = display.script[display.nextDelivery];
        if (next.event.timeMs > display.clockMs)
            display.clockMs = next.event.timeMs; // idle until then
        ApplyDueState(display);
        if (!IsScreenshot(next))
            return true;
        TakeDueScreenshots(display);
    }
}

DWORD HeadlessTickCount(DisplayState& display) {
    DWORD now = display.clockMs;
    Tick(display);
    return now;
}

POINT HeadlessCursorPos(DisplayState& display) {
    Tick(display);
    return display.cursor;
}

bool HeadlessKeyIsDown(DisplayState& display, uint16_t virtualKey) {
    Tick(display);
    // A loop that polls the buttons (a drag) never idles, so a screenshot due in the
    // middle of it is taken here, with the screen as the loop has drawn it so far.
    TakeDueScreenshots(display);
    return display.keyDown[virtualKey & 0xFF] != 0;
}
