// Input: the display's events become mouse and key messages for the window under the
// cursor, the capture window or the focus window; focus, capture, cursor, key state,
// clock and beep.
#include "platform/display.h"
#include "platform/user/user_internal.h"
#include <cstdlib>
#include <deque>

namespace user {
namespace {

// Queues the display's events and turns each into a window message only when a reader's filter may
// accept it, so its target follows the focus, capture and windows of that moment. PullDisplayInput
// fills the queue; TakeInputMessage converts, filters and hands out entries in order. The key
// table changes only as entries leave the queue, which keeps GetKeyState in step with the messages
// taken, while GetAsyncKeyState asks the display directly. Focus, capture and the last press are
// shared by the conversion and the public functions, and ForgetWindowInput clears what refers to a
// given window.
struct RawInput {
    DisplayInputEvent event;
    // Once set, the message keeps its target, even if focus or capture changes before it is taken.
    bool converted = false;
    bool dropped = false; // converted into nothing (a click on a disabled window)
    MSG message{};
};

std::deque<RawInput> inputs;
HWND focusWindow = 0;
HWND captureWindow = 0;
HCURSOR currentCursor = 0;
// Indexed by virtual key code, nonzero while down; the mouse buttons have entries too.
BYTE keyDown[256]; // key state as of the last input message retrieved

// Double-click detection.
UINT lastDownMessage = 0;
HWND lastDownWindow = 0;
DWORD lastDownTime = 0;
POINT lastDownPoint{0, 0};
// A second press of the same button in the same window counts as double when it comes at most this
// long after the first and within the slop on both axes. Presses at 1000 and 1400 ms pair up; 1000
// and 1600 do not.
constexpr DWORD DOUBLE_CLICK_MS = 500;
constexpr int16_t DOUBLE_CLICK_SLOP = 2;

bool IsMouseKind(int32_t kind) {
    return kind == DISPLAY_MOUSE_MOVE || kind == DISPLAY_BUTTON_DOWN || kind == DISPLAY_BUTTON_UP;
}

UINT BitsOf(const DisplayInputEvent& e) {
    switch (e.kind) {
    case DISPLAY_MOUSE_MOVE:
        return QS_MOUSEMOVE;
    case DISPLAY_BUTTON_DOWN:
    case DISPLAY_BUTTON_UP:
        return QS_MOUSEBUTTON;
    default:
        return QS_KEY;
    }
}

// The deepest shown, enabled window under a screen point whose hit test is not
// transparent; `hit` receives the hit-test code. A disabled top-level window answers
// itself with HTERROR.
HWND HitWindow(POINT pt, int16_t* hit) {
    *hit = HTNOWHERE;
    Window& desktop = Desktop();
    HWND found = 0;
    // The first match wins, so this relies on the children being listed from front to back.
    for (HWND top : desktop.children) {
        Window& w = WindowOf(top);
        RECT r = VisibleWindowArea(w);
        if ((w.style & WS_VISIBLE) != 0 && PtInRect(&r, pt)) {
            found = top;
            break;
        }
    }
    if (found == 0) {
        *hit = HTCLIENT;
        return desktop.handle;
    }
    if ((WindowOf(found).style & WS_DISABLED) != 0) {
        *hit = HTERROR;
        return found;
    }
    // Descend into children; a transparent child hands the point to the next one below
    // it, and finally to its parent.
    std::vector<HWND> path{found};
    for (;;) {
        Window& w = WindowOf(path.back());
        RECT client = VisibleClientArea(w);
        HWND next = 0;
        // Children are tried only when the point is in the client area; on the frame the search
        // ends with this window.
        if (PtInRect(&client, pt)) {
            for (HWND child : w.children) {
                Window& c = WindowOf(child);
                RECT r = VisibleWindowArea(c);
                // A disabled child is passed over, so the point goes to a sibling below it or to
                // the parent.
                if ((c.style & WS_VISIBLE) == 0 || (c.style & WS_DISABLED) != 0 || !PtInRect(&r, pt))
                    continue;
                LRESULT h = SendMessage(child, WM_NCHITTEST, 0, MAKELONG(pt.x, pt.y));
                // The handler of the hit test may have destroyed the child, hence the check after
                // the call.
                if (h == HTTRANSPARENT || !IsWindow(child))
                    continue;
                next = child;
                *hit = (int16_t)h;
                break;
            }
        }
        if (next == 0)
            break;
        path.push_back(next);
    }
    // When a child was taken, `hit` already holds its answer. Only a top-level window reached
    // without a child still has to be asked.
    if (path.size() == 1)
        *hit = (int16_t)SendMessage(found, WM_NCHITTEST, 0, MAKELONG(pt.x, pt.y));
    return path.back();
}

WPARAM MouseKeyFlags() {
    WPARAM flags = 0;
    if (keyDown[VK_LBUTTON])
        flags |= MK_LBUTTON;
    if (keyDown[VK_RBUTTON])
        flags |= MK_RBUTTON;
    if (keyDown[VK_SHIFT])
        flags |= MK_SHIFT;
    if (keyDown[VK_CONTROL])
        flags |= MK_CONTROL;
    return flags;
}

// The first visible, enabled top-level window, or 0. ConvertKey falls back on it when no window
// has the focus.
HWND ActiveWindow() {
    for (HWND top : Desktop().children) {
        Window& w = WindowOf(top);
        if ((w.style & WS_VISIBLE) != 0 && (w.style & WS_DISABLED) == 0)
            return top;
    }
    return 0;
}

void ConvertMouse(RawInput& in) {
    const DisplayInputEvent& e = in.event;
    POINT pt{e.x, e.y};
    UINT clientMessage = WM_MOUSEMOVE;
    bool right = e.rightButton != 0;
    if (e.kind == DISPLAY_BUTTON_DOWN)
        clientMessage = right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN;
    else if (e.kind == DISPLAY_BUTTON_UP)
        clientMessage = right ? WM_RBUTTONUP : WM_LBUTTONUP;
    HWND target;
    int16_t hit = HTCLIENT;
    // Capture skips both the hit test and WM_SETCURSOR. `hit` stays HTCLIENT, so the window gets
    // client messages even for points outside it.
    if (captureWindow != 0 && IsWindow(captureWindow)) {
        target = captureWindow;
    } else {
        target = HitWindow(pt, &hit);
        SendMessage(target, WM_SETCURSOR, target, MAKELONG(hit, clientMessage));
        if (hit == HTERROR || hit == HTNOWHERE || !IsWindow(target)) {
            // Only the press beeps; moves and releases over a disabled window are dropped
            // silently.
            if (hit == HTERROR && e.kind == DISPLAY_BUTTON_DOWN)
                MessageBeep(0);
            in.dropped = true;
            return;
        }
    }
    MSG& m = in.message;
    m.hwnd = target;
    m.time = e.timeMs;
    m.pt = pt;
    if (e.kind == DISPLAY_BUTTON_DOWN) {
        UINT down = clientMessage;
        bool doubled = down == lastDownMessage && target == lastDownWindow &&
                       e.timeMs - lastDownTime <= DOUBLE_CLICK_MS &&
                       std::abs(pt.x - lastDownPoint.x) <= DOUBLE_CLICK_SLOP &&
                       std::abs(pt.y - lastDownPoint.y) <= DOUBLE_CLICK_SLOP &&
                       (WindowOf(target).classStyle & CS_DBLCLKS) != 0;
        if (doubled) {
            clientMessage = down + 2; // WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK
            // Forgetting the press makes a third quick click a single one again instead of another
            // double.
            lastDownMessage = 0;
        } else {
            lastDownMessage = down;
            lastDownWindow = target;
            lastDownTime = e.timeMs;
            lastDownPoint = pt;
        }
    }
    if (hit == HTCLIENT) {
        POINT client = pt;
        ScreenToClient(target, &client);
        m.message = clientMessage;
        m.lParam = MAKELONG(client.x, client.y);
        // The table does not contain this event yet, so its own button is added on a press and
        // taken out on a release. Shift and Ctrl come from the event itself: a left press with
        // Shift and no other button down gives MK_LBUTTON and MK_SHIFT.
        WPARAM flags = MouseKeyFlags() & ~(MK_SHIFT | MK_CONTROL);
        WPARAM button = right ? MK_RBUTTON : MK_LBUTTON;
        if (e.kind == DISPLAY_BUTTON_DOWN)
            flags |= button;
        else if (e.kind == DISPLAY_BUTTON_UP)
            flags &= ~button;
        if (e.shift)
            flags |= MK_SHIFT;
        if (e.ctrl)
            flags |= MK_CONTROL;
        m.wParam = flags;
    } else {
        // The frame messages follow the same order as the client ones: 0x201 - 0x200 + 0xA0 gives
        // 0xA1, WM_NCLBUTTONDOWN. They carry the hit code and screen coordinates.
        m.message = clientMessage - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
        m.wParam = (WPARAM)hit;
        m.lParam = MAKELONG(pt.x, pt.y);
    }
}

void ConvertKey(RawInput& in) {
    const DisplayInputEvent& e = in.event;
    MSG& m = in.message;
    HWND target = focusWindow;
    bool system = e.alt != 0;
    // Without a focus window the key goes to the active window as a system key, even when Alt is
    // up.
    if (target == 0 || !IsWindow(target)) {
        target = ActiveWindow();
        system = true;
    }
    if (target == 0) {
        in.dropped = true;
        return;
    }
    m.hwnd = target;
    m.time = e.timeMs;
    m.pt = POINT{e.x, e.y};
    // The low bits hold the repeat count, bit 29 tells that Alt is down, bit 30 that the key was
    // down before and bit 31 that it is being released. A further key-down for a held key
    // therefore sets bit 30.
    DWORD flags = 1; // repeat count
    if (e.alt)
        flags |= 1u << 29;
    if (e.kind == DISPLAY_KEY_UP)
        flags |= (1u << 30) | (1u << 31);
    else if (e.kind == DISPLAY_KEY_DOWN && keyDown[e.virtualKey & 0xFF])
        flags |= 1u << 30;
    m.lParam = (LPARAM)flags;
    switch (e.kind) {
    case DISPLAY_KEY_DOWN:
        m.message = system ? WM_SYSKEYDOWN : WM_KEYDOWN;
        m.wParam = e.virtualKey;
        break;
    case DISPLAY_KEY_UP:
        m.message = system ? WM_SYSKEYUP : WM_KEYUP;
        m.wParam = e.virtualKey;
        break;
    default:
        m.message = system ? WM_SYSCHAR : WM_CHAR;
        m.wParam = e.character;
        break;
    }
}

// Each entry is converted once. A second run would send WM_SETCURSOR again and compare a press
// with itself, which could turn it into a double click.
void Convert(RawInput& in) {
    if (in.converted)
        return;
    in.converted = true;
    if (IsMouseKind(in.event.kind))
        ConvertMouse(in);
    else
        ConvertKey(in);
}

// Key state follows the messages as they are taken from the queue.
void NoteRetrieved(const DisplayInputEvent& e) {
    // The modifiers are copied from each event, mouse events included. The switch comes after, so
    // a modifier key's own press or release has the last word.
    keyDown[VK_SHIFT] = e.shift != 0;
    keyDown[VK_CONTROL] = e.ctrl != 0;
    keyDown[VK_MENU] = e.alt != 0;
    switch (e.kind) {
    case DISPLAY_BUTTON_DOWN:
        keyDown[e.rightButton ? VK_RBUTTON : VK_LBUTTON] = 1;
        break;
    case DISPLAY_BUTTON_UP:
        keyDown[e.rightButton ? VK_RBUTTON : VK_LBUTTON] = 0;
        break;
    case DISPLAY_KEY_DOWN:
        keyDown[e.virtualKey & 0xFF] = 1;
        break;
    case DISPLAY_KEY_UP:
        keyDown[e.virtualKey & 0xFF] = 0;
        break;
    default:
        break;
    }
}

// A coarse test on the kind of event, made before conversion so that events outside the filter
// stay unconverted. It may let too much through: a filter for WM_MOUSEMOVE alone admits a button
// press, which TakeInputMessage then rejects by its exact message.
bool CategoryMayPass(const DisplayInputEvent& e, UINT filterMin, UINT filterMax) {
    if (filterMin == 0 && filterMax == 0)
        return true;
    UINT lo, hi;
    if (IsMouseKind(e.kind)) {
        // Client and frame mouse messages.
        if (filterMax >= WM_NCMOUSEMOVE && filterMin <= WM_NCRBUTTONUP + 4)
            return true;
        lo = WM_MOUSEFIRST;
        hi = WM_MOUSELAST;
    } else {
        lo = WM_KEYFIRST;
        hi = WM_KEYLAST;
    }
    return filterMax >= lo && filterMin <= hi;
}

} // namespace

void PullDisplayInput() {
    DisplayInputEvent e;
    while (DisplayNextInput(&e)) {
        // Only the latest of successive moves is kept.
        if (e.kind == DISPLAY_MOUSE_MOVE && !inputs.empty() &&
            inputs.back().event.kind == DISPLAY_MOUSE_MOVE && !inputs.back().converted) {
            // Only an unconverted move directly at the end is replaced. A press in between keeps
            // the moves on both sides of it, and a converted move may already have been peeked at.
            inputs.back().event = e;
        } else {
            RawInput in;
            in.event = e;
            inputs.push_back(in);
        }
        NoteQueued(BitsOf(e));
    }
}

bool TakeInputMessage(HWND filter, UINT filterMin, UINT filterMax, bool remove, MSG* out) {
    for (auto it = inputs.begin(); it != inputs.end();) {
        if (!CategoryMayPass(it->event, filterMin, filterMax)) {
            ++it;
            continue;
        }
        Convert(*it);
        if (it->dropped) {
            // A dropped event still counts for the key state, so a button pressed over a disabled
            // window reads as down.
            NoteRetrieved(it->event);
            it = inputs.erase(it);
            continue;
        }
        const MSG& m = it->message;
        bool passes =
            (filter == 0 || m.hwnd == filter) &&
            ((filterMin == 0 && filterMax == 0) || (m.message >= filterMin && m.message <= filterMax));
        if (passes) {
            *out = m;
            // Without `remove` the entry stays queued and converted, so the next matching call
            // finds the same message.
            if (remove) {
                NoteRetrieved(it->event);
                inputs.erase(it);
            }
            return true;
        }
        ++it;
    }
    return false;
}

UINT InputQueueBits() {
    UINT bits = 0;
    for (const RawInput& in : inputs)
        bits |= BitsOf(in.event);
    return bits;
}

// Clears the window's focus without sending WM_KILLFOCUS. Unconverted events stay queued, since
// they have no target yet and will find one when they are read.
void ForgetWindowInput(HWND window) {
    if (focusWindow == window)
        focusWindow = 0;
    if (captureWindow == window)
        captureWindow = 0;
    if (lastDownWindow == window)
        lastDownWindow = 0;
    for (auto it = inputs.begin(); it != inputs.end();)
        it = it->converted && it->message.hwnd == window ? inputs.erase(it) : it + 1;
}

void ResetInput() {
    inputs.clear();
    focusWindow = 0;
    captureWindow = 0;
    // A zero message matches no press, so the old time and point need no reset.
    lastDownMessage = 0;
    lastDownWindow = 0;
    for (auto& k : keyDown)
        k = 0;
}

} // namespace user

using namespace user;

// A handle that is no window, 0 included, ends the capture.
extern "C" HWND SetCapture(HWND window) {
    HWND previous = captureWindow;
    captureWindow = IsWindow(window) ? window : 0;
    return previous;
}

extern "C" void ReleaseCapture(void) {
    captureWindow = 0;
}

extern "C" HWND GetCapture(void) {
    return captureWindow;
}

// Answers the window that had the focus before. A bad handle answers 0 and changes nothing, while
// 0 itself takes the focus away from every window. The old window still has the focus during its
// WM_KILLFOCUS.
extern "C" HWND SetFocus(HWND window) {
    if (window != 0 && !IsWindow(window))
        return 0;
    HWND previous = focusWindow;
    if (window == previous)
        return previous;
    if (previous != 0 && IsWindow(previous)) {
        SendMessage(previous, WM_KILLFOCUS, window, 0);
        // The focus may have moved on inside the notification.
        if (focusWindow != previous)
            return previous;
    }
    // Set before the notification, so a handler that calls GetFocus sees the new window.
    focusWindow = window;
    if (window != 0)
        SendMessage(window, WM_SETFOCUS, previous, 0);
    return previous;
}

extern "C" HWND GetFocus(void) {
    return focusWindow;
}

extern "C" void GetCursorPos(POINT* point) {
    if (point != nullptr)
        *point = DisplayCursorPos();
}

extern "C" int16_t GetAsyncKeyState(int16_t virtualKey) {
    return DisplayKeyIsDown((uint16_t)virtualKey) ? (int16_t)0x8000 : 0;
}

// The top bit makes the result negative while the key is down, so callers can test for less than
// 0.
extern "C" int16_t GetKeyState(int16_t virtualKey) {
    return keyDown[(BYTE)virtualKey] ? (int16_t)0x8000 : 0;
}

extern "C" DWORD GetTickCount(void) {
    return DisplayTickCount();
}

extern "C" void MessageBeep(UINT) {
    DisplayBeep();
}

extern "C" HCURSOR LoadCursor(HINSTANCE instance, LPCSTR cursorName) {
    // Only the system's cursors exist: handles 1.. stand for IDC_ARROW...
    if (instance != 0 || !IS_INTRESOURCE(cursorName))
        return 0;
    WORD id = (WORD)(uintptr_t)cursorName;
    if (id < 32512 || id > 32516)
        return 0;
    // 32512 gives handle 1 and 32516 gives 5, which leaves 0 for failure.
    return (HCURSOR)(id - 32511);
}

extern "C" HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR previous = currentCursor;
    currentCursor = cursor;
    return previous;
}

extern "C" HCURSOR GetCursor(void) {
    return currentCursor;
}

// Runs the full hit test, so windows under the point receive WM_NCHITTEST. Where no window lies
// the answer is the desktop, not 0.
extern "C" HWND WindowFromPoint(POINT screenPoint) {
    int16_t hit;
    HWND w = HitWindow(screenPoint, &hit);
    return w;
}
