// The message queue of the one task: sent messages call the window procedure at once
// (re-entrantly); posted messages, input, paint requests and the quit request are
// retrieved in that order by GetMessage and PeekMessage.
#include "platform/display.h"
#include "platform/user/user_internal.h"
#include <deque>

namespace user {
namespace {

// Collects messages for the task and hands them to window procedures. PostMessage and
// TranslateMessage fill this deque, and PeekMessage searches it before input, the quit flag and
// pending paint requests. GetMessage repeats PeekMessage, presenting the screen and waiting for
// input while nothing is found. SendMessage and DispatchMessage meet in CallProc, which looks the
// window up and tells the spy first. Pointers travel through LPARAM as tokens from a separate ring
// of slots.
std::deque<MSG> posted;
bool quitPosted = false;
int16_t quitCode = 0;
UINT newBits = 0;
MessageSpy spy = nullptr;

// Native pointers handed through LPARAM: a ring of slots; a token names its slot and
// carries a tag so that 0 and small numbers are never tokens.
constexpr LPARAM TOKEN_TAG = 0x7E000000;
// Must be a power of two: PlatformParamToPointer masks with TOKEN_SLOTS - 1. A token stays good
// until 4096 further pointers have been handed over, when its slot is used again.
constexpr size_t TOKEN_SLOTS = 4096;
const void* tokenSlots[TOKEN_SLOTS];
size_t nextToken = 0;

// Both limits 0 mean no filter; otherwise both ends are included.
bool InRange(UINT message, UINT filterMin, UINT filterMax) {
    if (filterMin == 0 && filterMax == 0)
        return true;
    return message >= filterMin && message <= filterMax;
}

bool WindowPasses(HWND window, HWND filter) {
    return filter == 0 || window == filter;
}

} // namespace

void NoteQueued(UINT bits) {
    newBits |= bits;
}

LRESULT CallProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool posted) {
    Window* w = FindWindow(window);
    if (w == nullptr || w->proc == nullptr)
        return 0;
    // The spy hears of a message before the procedure does; `posted` serves only to tell it how
    // the message came.
    if (spy != nullptr)
        spy(window, message, wParam, lParam, posted ? TRUE : FALSE);
    return w->proc(window, message, wParam, lParam);
}

// Keeps messages for a freed window from reaching a later one that gets the same handle.
void ForgetWindowInQueue(HWND window) {
    for (auto it = posted.begin(); it != posted.end();)
        it = it->hwnd == window ? posted.erase(it) : it + 1;
}

// quitCode may keep its old value, since it is read only while quitPosted is set.
void ResetQueue() {
    posted.clear();
    quitPosted = false;
    newBits = 0;
}

void ResetPointerTokens() {
    for (auto& slot : tokenSlots)
        slot = nullptr;
    nextToken = 0;
}

} // namespace user

using namespace user;

extern "C" LPARAM PlatformPointerToParam(const void* pointer) {
    if (pointer == nullptr)
        return 0;
    size_t slot = nextToken;
    nextToken = (nextToken + 1) % TOKEN_SLOTS;
    tokenSlots[slot] = pointer;
    return TOKEN_TAG | (LPARAM)slot;
}

extern "C" void* PlatformParamToPointer(LPARAM param) {
    // Everything above the slot bits must equal the tag: 0x7E000005 names slot 5, while 0 or 5
    // gives null.
    if ((param & ~(LPARAM)(TOKEN_SLOTS - 1)) != TOKEN_TAG)
        return nullptr;
    return const_cast<void*>(tokenSlots[(size_t)(param & (LPARAM)(TOKEN_SLOTS - 1))]);
}

extern "C" MessageSpy PlatformSetMessageSpy(MessageSpy newSpy) {
    MessageSpy previous = spy;
    spy = newSpy;
    return previous;
}

extern "C" LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return CallProc(window, message, wParam, lParam, false);
}

extern "C" LRESULT CallWindowProc(WNDPROC procedure, HWND window, UINT message, WPARAM wParam,
                                  LPARAM lParam) {
    if (procedure == nullptr)
        return 0;
    return procedure(window, message, wParam, lParam);
}

extern "C" BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Window 0 is accepted: such a message can be retrieved, but DispatchMessage delivers it
    // nowhere.
    if (window != 0 && !IsWindow(window))
        return FALSE;
    MSG m{};
    m.hwnd = window;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = GetTickCount();
    GetCursorPos(&m.pt);
    posted.push_back(m);
    NoteQueued(QS_POSTMESSAGE);
    return TRUE;
}

// Sets a flag instead of queueing, so messages already posted still come out first; a second call
// replaces the code.
extern "C" void PostQuitMessage(int16_t exitCode) {
    quitPosted = true;
    quitCode = exitCode;
}

extern "C" BOOL PeekMessage(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT options) {
    PullDisplayInput();
    bool remove = (options & PM_REMOVE) != 0;
    MSG found{};
    bool have = false;
    for (auto it = posted.begin(); it != posted.end(); ++it) {
        if (WindowPasses(it->hwnd, window) && InRange(it->message, filterMin, filterMax)) {
            found = *it;
            // Erasing invalidates the iterator, so the message is copied first and the loop left
            // at once.
            if (remove)
                posted.erase(it);
            have = true;
            break;
        }
    }
    if (!have)
        have = TakeInputMessage(window, filterMin, filterMax, remove, &found);
    if (!have && quitPosted && window == 0 && InRange(WM_QUIT, filterMin, filterMax)) {
        found = MSG{};
        found.message = WM_QUIT;
        found.wParam = (WPARAM)quitCode;
        if (remove)
            quitPosted = false;
        have = true;
    }
    // A paint request is made up on the spot and never removed here, even with PM_REMOVE; it
    // returns until BeginPaint or ValidateRect clears the window's flags.
    if (!have && InRange(WM_PAINT, filterMin, filterMax)) {
        HWND toPaint = NextWindowToPaint(window);
        if (toPaint != 0) {
            found = MSG{};
            found.hwnd = toPaint;
            found.message = WM_PAINT;
            have = true;
        }
    }
    newBits = 0;
    if (!have)
        return FALSE;
    if (found.time == 0)
        found.time = GetTickCount();
    if (message != nullptr)
        *message = found;
    return TRUE;
}

extern "C" BOOL GetMessage(MSG* message, HWND window, UINT filterMin, UINT filterMax) {
    MSG m{};
    for (;;) {
        if (PeekMessage(&m, window, filterMin, filterMax, PM_REMOVE))
            break;
        // The screen is presented only once no message is left, so a run of paints shows as one
        // update.
        PresentIfDirty();
        if (!DisplayWaitForInput()) {
            // Nothing will ever come: answer as if the task were told to quit.
            m = MSG{};
            m.message = WM_QUIT;
            break;
        }
    }
    if (message != nullptr)
        *message = m;
    return m.message == WM_QUIT ? FALSE : TRUE;
}

extern "C" DWORD GetQueueStatus(UINT flags) {
    PullDisplayInput();
    UINT now = InputQueueBits();
    if (!posted.empty())
        now |= QS_POSTMESSAGE;
    // This call can itself paint the desktop, as NextWindowToPaint does so on its way.
    if (NextWindowToPaint(0) != 0)
        now |= QS_PAINT;
    // Low word: kinds added since the last query or retrieval and still waiting; high word: all
    // kinds waiting.
    UINT added = newBits & now;
    newBits = 0;
    return (DWORD)MAKELONG(added & flags, now & flags);
}

extern "C" BOOL TranslateMessage(const MSG* message) {
    if (message == nullptr)
        return FALSE;
    if (message->message != WM_KEYDOWN && message->message != WM_SYSKEYDOWN)
        return FALSE;
    // The display's keyboard layout says what a key types.
    char c = (char)DisplayCharacterOfKey(message->wParam, GetKeyState(VK_SHIFT) < 0 ? TRUE : FALSE);
    if (c == 0)
        return FALSE;
    // The character comes straight after the key press, ahead of later posted messages.
    MSG m = *message;
    m.message = message->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    // Going through BYTE prevents sign extension: character 0xE9 stays 0x00E9.
    m.wParam = (WPARAM)(BYTE)c;
    posted.push_front(m);
    NoteQueued(QS_POSTMESSAGE);
    return TRUE;
}

extern "C" LRESULT DispatchMessage(const MSG* message) {
    if (message == nullptr || message->hwnd == 0)
        return 0;
    return CallProc(message->hwnd, message->message, message->wParam, message->lParam, true);
}
