// Window classes: registered per module instance, found by name without regard to
// case; the system's own classes are found for every instance.
#include "platform/copy_text.h"
#include "platform/user/user_internal.h"
#include <cctype>
#include <cstring>
#include <list>

namespace user {
namespace {

// Keeps the list of window classes and serves registration, lookup and removal from it. Names pass
// through ClassNameOf first, so string and integer names share one form, and SameName compares
// them. CreateWindowEx gets its class from FindClass, which calls RegisterSystemClasses before it
// searches. Lookups return pointers to list elements, which std::list keeps valid until that
// element is erased, so a result must not be held across UnregisterClass or ResetClasses.
std::list<WindowClass>& Classes() {
    static std::list<WindowClass> classes;
    return classes;
}

std::string ClassNameOf(LPCSTR name) {
    if (name == nullptr)
        return std::string();
    // Null has to be handled before this test, because it would count as integer 0 and become
    // "#0". An integer name of 5 becomes "#5".
    if (IS_INTRESOURCE(name))
        return "#" + std::to_string((unsigned)(uintptr_t)name);
    return std::string(name);
}

} // namespace

bool SameName(const std::string& a, const char* b) {
    if (b == nullptr)
        return false;
    size_t n = std::strlen(b);
    if (n != a.size())
        return false;
    // The casts matter because std::tolower is undefined for negative values other than EOF, and a
    // plain char may be negative.
    for (size_t i = 0; i < n; ++i)
        if (std::tolower((unsigned char)a[i]) != std::tolower((unsigned char)b[i]))
            return false;
    return true;
}

const WindowClass* FindClass(LPCSTR name, HINSTANCE instance) {
    RegisterSystemClasses();
    std::string wanted = ClassNameOf(name);
    const WindowClass* system = nullptr;
    for (const WindowClass& c : Classes()) {
        if (!SameName(c.name, wanted.c_str()))
            continue;
        // An exact instance match ends the search. A system or CS_GLOBALCLASS entry is only
        // remembered, since the instance's own class may come later in the list; of several such
        // entries the last wins.
        if (c.instance == instance)
            return &c;
        if (c.instance == 0 || (c.style & CS_GLOBALCLASS) != 0)
            system = &c;
    }
    return system;
}

void ResetClasses() {
    Classes().remove_if([](const WindowClass& c) { return c.instance != 0; });
}

} // namespace user

using namespace user;

extern "C" ATOM RegisterClass(const WNDCLASS* windowClass) {
    if (windowClass == nullptr || windowClass->lpfnWndProc == nullptr ||
        windowClass->lpszClassName == nullptr)
        return 0;
    std::string name = ClassNameOf(windowClass->lpszClassName);
    if (name.empty())
        return 0;
    for (const WindowClass& c : Classes())
        if (c.instance == windowClass->hInstance && SameName(c.name, name.c_str()))
            return 0; // already registered by this instance
    WindowClass c;
    c.name = name;
    c.instance = windowClass->hInstance;
    c.style = windowClass->style;
    c.proc = windowClass->lpfnWndProc;
    c.classExtra = windowClass->cbClsExtra;
    // CreateWindowEx casts this count to size_t, so a negative value would ask for an enormous
    // block.
    c.windowExtra = windowClass->cbWndExtra < 0 ? 0 : windowClass->cbWndExtra;
    c.cursor = windowClass->hCursor;
    c.background = windowClass->hbrBackground;
    Classes().push_back(c);
    // Atoms only need to be non-zero and distinct while the class lives.
    static ATOM nextAtom = 0xC000;
    ATOM atom = nextAtom++;
    // After 0xFFFF the 16-bit counter wraps to 0, which callers read as failure, so it restarts.
    if (nextAtom == 0)
        nextAtom = 0xC000;
    return atom;
}

extern "C" BOOL UnregisterClass(LPCSTR className, HINSTANCE instance) {
    std::string name = ClassNameOf(className);
    auto& classes = Classes();
    for (auto it = classes.begin(); it != classes.end(); ++it) {
        // Only the registering instance matches here, unlike in FindClass, which also falls back
        // to shared classes.
        if (it->instance == instance && SameName(it->name, name.c_str())) {
            classes.erase(it);
            return TRUE;
        }
    }
    return FALSE;
}

extern "C" BOOL GetClassInfo(HINSTANCE instance, LPCSTR className, WNDCLASS* windowClass) {
    const WindowClass* c = FindClass(className, instance);
    if (c == nullptr || windowClass == nullptr)
        return FALSE;
    windowClass->style = c->style;
    windowClass->lpfnWndProc = c->proc;
    windowClass->cbClsExtra = c->classExtra;
    windowClass->cbWndExtra = c->windowExtra;
    windowClass->hInstance = c->instance;
    windowClass->hIcon = 0;
    windowClass->hCursor = c->cursor;
    windowClass->hbrBackground = c->background;
    windowClass->lpszMenuName = nullptr;
    // This is the caller's own pointer, so it lasts only as long as the caller's string.
    windowClass->lpszClassName = className;
    return TRUE;
}

extern "C" int16_t GetClassName(HWND window, char* buffer, int16_t bufferSize) {
    Window* w = FindWindow(window);
    if (w == nullptr)
        return 0;
    return (int16_t)CopyTruncated(w->className, buffer, bufferSize);
}
