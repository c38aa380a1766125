// The test executable's display: scripted input on a virtual clock (see scripted_input.h).
#include "platform/display.h"
#include "platform/user.h"
#include "tests/platform_user/scripted_input.h"
#include <cctype>
#include <vector>

namespace {

// Feeds scripted input to the program through the display's C interface, with no real window and
// no real time. The Script functions append events whose times never fall; DisplayNextInput hands
// out those the clock has reached, and DisplayWaitForInput jumps the clock to the next one. Events
// that were taken stay in the vector, because the cursor position and key state are found by
// replaying whatever is due. UseInputScript resets the script, the clock and the beeps, but leaves
// the framebuffer as it was.
std::vector<DisplayInputEvent> events;
size_t nextEvent = 0;
uint32_t clockMs = 0;
// Script time runs apart from clockMs: a gap counts from the previous event, so an event added
// after the clock has run ahead may be due at once.
uint32_t lastEventMs = 0;
DWORD beeps = 0;
std::vector<uint32_t> framebuffer(SCREEN_WIDTH* SCREEN_HEIGHT, 0);
std::function<void()> onExhausted;

void Add(DisplayInputEvent e, uint32_t gapMs) {
    lastEventMs += gapMs;
    e.timeMs = lastEventMs;
    events.push_back(e);
}

DisplayInputEvent Mouse(int32_t kind, int16_t x, int16_t y, bool right) {
    DisplayInputEvent e{};
    e.kind = kind;
    e.x = x;
    e.y = y;
    e.rightButton = right ? 1 : 0;
    return e;
}

POINT LastCursor(size_t count) {
    POINT p{0, 0};
    // Scans forward so that the latest mouse event wins; with none among the first `count`, the
    // answer is (0, 0).
    for (size_t i = 0; i < count; ++i)
        if (events[i].kind == DISPLAY_MOUSE_MOVE || events[i].kind == DISPLAY_BUTTON_DOWN ||
            events[i].kind == DISPLAY_BUTTON_UP)
            p = POINT{events[i].x, events[i].y};
    return p;
}

size_t EventsDue() {
    size_t n = 0;
    // Stopping at the first future event relies on the times being in order. The count includes
    // events already taken.
    while (n < events.size() && events[n].timeMs <= clockMs)
        ++n;
    return n;
}

// Keys arrive where the cursor last was.
DisplayInputEvent Key(int32_t kind, uint16_t virtualKey, bool shift, bool alt) {
    DisplayInputEvent e{};
    e.kind = kind;
    e.virtualKey = virtualKey;
    e.shift = shift;
    e.alt = alt;
    // The whole script so far is searched, not just what is due, since the key will arrive after
    // all of it.
    POINT p = LastCursor(events.size());
    e.x = p.x;
    e.y = p.y;
    return e;
}

} // namespace

void UseInputScript(const std::string&) {
    events.clear();
    nextEvent = 0;
    clockMs = 0;
    lastEventMs = 0;
    beeps = 0;
    onExhausted = nullptr;
}

void ScriptOnExhausted(std::function<void()> handler) {
    onExhausted = std::move(handler);
}
const uint32_t* ScriptScreen() {
    return framebuffer.data();
}

void ScriptMouseMove(int16_t x, int16_t y, uint32_t gapMs) {
    Add(Mouse(DISPLAY_MOUSE_MOVE, x, y, false), gapMs);
}
void ScriptButtonDown(int16_t x, int16_t y, bool right, uint32_t gapMs) {
    Add(Mouse(DISPLAY_BUTTON_DOWN, x, y, right), gapMs);
}
void ScriptButtonUp(int16_t x, int16_t y, bool right, uint32_t gapMs) {
    Add(Mouse(DISPLAY_BUTTON_UP, x, y, right), gapMs);
}
void ScriptClick(int16_t x, int16_t y, uint32_t gapMs) {
    // The gap comes before the press; the release follows 10 ms later.
    ScriptButtonDown(x, y, false, gapMs);
    ScriptButtonUp(x, y, false, 10);
}

void ScriptKeyDown(uint16_t virtualKey, bool shift, bool alt, uint32_t gapMs) {
    Add(Key(DISPLAY_KEY_DOWN, virtualKey, shift, alt), gapMs);
}
void ScriptKeyUp(uint16_t virtualKey, bool shift, bool alt, uint32_t gapMs) {
    Add(Key(DISPLAY_KEY_UP, virtualKey, shift, alt), gapMs);
}

void ScriptKey(uint16_t virtualKey, bool shift, bool alt) {
    ScriptKeyDown(virtualKey, shift, alt);
    ScriptKeyUp(virtualKey, shift, alt, 5);
}

void ScriptType(const std::string& text) {
    for (char c : text) {
        uint16_t key;
        if (std::isalpha(static_cast<unsigned char>(c)))
            key = static_cast<uint16_t>(std::toupper(static_cast<unsigned char>(c)));
        else if (c == '-')
            key = VK_OEM_MINUS;
        else
            key = static_cast<uint16_t>(c); // digits and space are their own keys
        // 'Q' and 'q' are both key 'Q', the first with shift and the second without.
        ScriptKey(key, std::isupper(static_cast<unsigned char>(c)) != 0, false);
    }
}

DWORD ScriptBeeps() {
    return beeps;
}
size_t ScriptEventsLeft() {
    return events.size() - nextEvent;
}

extern "C" {

DisplayFramebuffer DisplayGetFramebuffer(void) {
    return DisplayFramebuffer{framebuffer.data(), SCREEN_WIDTH, SCREEN_HEIGHT, SCREEN_WIDTH};
}

void DisplayPresent(void) {}

BOOL DisplayNextInput(DisplayInputEvent* event) {
    // A future event gives FALSE and leaves the clock alone, so the caller must wait to reach it.
    if (nextEvent >= events.size() || events[nextEvent].timeMs > clockMs)
        return FALSE;
    *event = events[nextEvent++];
    return TRUE;
}

BOOL DisplayWaitForInput(void) {
    if (nextEvent >= events.size()) {
        if (onExhausted) {
            // Moved out and cleared before the call, so it runs once and may install a successor.
            // The answer is FALSE even if it adds events; the next wait finds those.
            auto handler = std::move(onExhausted);
            onExhausted = nullptr;
            handler();
        }
        return FALSE;
    }
    // The clock may already be past the event, as tick readings move it too, and it must not go
    // back.
    if (events[nextEvent].timeMs > clockMs)
        clockMs = events[nextEvent].timeMs;
    return TRUE;
}

DWORD DisplayTickCount(void) {
    // Each reading costs a millisecond, so a program that polls the time still reaches the next
    // event.
    return clockMs++;
}

POINT DisplayCursorPos(void) {
    return LastCursor(EventsDue());
}

BOOL DisplayKeyIsDown(uint16_t virtualKey) {
    bool down = false;
    size_t due = EventsDue();
    for (size_t i = 0; i < due; ++i) {
        const DisplayInputEvent& e = events[i];
        // Button events carry no virtual key, so they are mapped to VK_LBUTTON or VK_RBUTTON here.
        // The last press or release that is due decides the answer.
        uint16_t key = e.kind == DISPLAY_BUTTON_DOWN || e.kind == DISPLAY_BUTTON_UP
                           ? static_cast<uint16_t>(e.rightButton ? VK_RBUTTON : VK_LBUTTON)
                           : e.virtualKey;
        if (key != virtualKey)
            continue;
        if (e.kind == DISPLAY_BUTTON_DOWN || e.kind == DISPLAY_KEY_DOWN)
            down = true;
        else if (e.kind == DISPLAY_BUTTON_UP || e.kind == DISPLAY_KEY_UP)
            down = false;
    }
    return down ? TRUE : FALSE;
}

BOOL DisplayUseScript(const char*, char*, int32_t) {
    return TRUE;
}
BOOL DisplayUseWindow(int16_t, char* error, int32_t errorBytes) {
    if (error != nullptr && errorBytes > 0)
        error[0] = '\0';
    return FALSE;
}
BOOL DisplayScreenshot(const char*, char*, int32_t) {
    return FALSE;
}
void DisplayBeep(void) {
    ++beeps;
}
DWORD DisplayBeepCount(void) {
    return beeps;
}
}
