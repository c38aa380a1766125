// The window registry: every window by its handle (small even numbers, never 0), the
// desktop at the root, and the test hooks that count and reset the windows.
#include "platform/user/user_internal.h"
#include <map>

namespace user {
namespace {

// Owns the window records in one map and lends out plain pointers and references that hold until
// the record is erased. A handle comes from NewWindowHandle, is stored in the record, and becomes
// findable once AddWindow takes the record over. FindWindow answers null for an unknown handle,
// while WindowOf treats that as a broken invariant. The desktop is created by the first call to
// Desktop and is left out of the window count.
std::map<HWND, std::unique_ptr<Window>>& Registry() {
    // Built on first use, so a call made during another file's static initialisation still finds a
    // constructed map.
    static std::map<HWND, std::unique_ptr<Window>> windows;
    return windows;
}

HWND desktopHandle = 0;

} // namespace

HWND NewWindowHandle() {
    static HWND next = 0x0100;
    auto& windows = Registry();
    for (;;) {
        // The step comes before the test, so the first handle given out is 0x0102. Should the
        // value wrap round to a small number, it restarts at 0x0100, which keeps 0 from being
        // returned.
        next = (HWND)(next + 2);
        if (next < 0x0100)
            next = 0x0100;
        // Numbers still in the map are passed over, so after a wrap a long-lived window keeps its
        // handle to itself.
        if (windows.find(next) == windows.end())
            return next;
    }
}

void AddWindow(std::unique_ptr<Window> window) {
    // Read before the move, which leaves the pointer empty.
    HWND handle = window->handle;
    Registry()[handle] = std::move(window);
}

void RemoveWindow(HWND handle) {
    // This destroys the record, so pointers from FindWindow and references from WindowOf dangle
    // afterwards. The parent's child list is not touched here; UnlinkFromParent does that.
    Registry().erase(handle);
}

Window* FindWindow(HWND handle) {
    if (handle == 0)
        return nullptr;
    auto& windows = Registry();
    auto it = windows.find(handle);
    return it == windows.end() ? nullptr : it->second.get();
}

Window& WindowOf(HWND handle) {
    Window* w = FindWindow(handle);
    INVARIANT("USER", w != nullptr); // callers pass only windows they found to exist
    return *w;
}

Window& Desktop() {
    if (desktopHandle == 0) {
        auto w = std::make_unique<Window>();
        w->handle = NewWindowHandle();
        w->className = "#32769";
        w->proc = DefWindowProc;
        w->classBackground = (HBRUSH)(COLOR_BACKGROUND + 1);
        w->style = WS_VISIBLE | WS_CLIPCHILDREN;
        w->rect = RECT{0, 0, (int16_t)GetSystemMetrics(SM_CXSCREEN), (int16_t)GetSystemMetrics(SM_CYSCREEN)};
        // The screen starts out to be painted.
        w->updatePending = true;
        w->update = w->rect;
        w->erasePending = true;
        desktopHandle = w->handle;
        AddWindow(std::move(w));
    }
    return WindowOf(desktopHandle);
}

} // namespace user

using namespace user;

extern "C" BOOL IsWindow(HWND window) {
    return FindWindow(window) != nullptr;
}
extern "C" HWND GetDesktopWindow(void) {
    return Desktop().handle;
}
extern "C" DWORD PlatformWindowCount(void) {
    DWORD n = 0;
    for (auto& entry : Registry())
        if (entry.first != desktopHandle)
            ++n;
    return n;
}

extern "C" void PlatformResetUser(void) {
    if (desktopHandle != 0) {
        // A copy, so that the loop stays valid if destroying a window edits the desktop's child
        // list, as UnlinkFromParent does.
        std::vector<HWND> tops = Desktop().children;
        for (HWND top : tops)
            DestroyWindow(top);
    }
    ResetQueue();
    ResetInput();
    ResetClasses();
    ResetPointerTokens();
    // The desktop keeps its handle across a reset, or is created here if there was none, and is
    // marked for a full repaint as when new.
    Window& desktop = Desktop();
    desktop.updatePending = true;
    desktop.update = desktop.rect;
    desktop.erasePending = true;
}
