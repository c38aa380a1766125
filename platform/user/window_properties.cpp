// Window properties: named handles attached to a window, names compared without
// regard to case.
#include "platform/user/user_internal.h"

using namespace user;

// Keeps a list of name and handle pairs on each window record and searches it from the front.
// Setting a name that is already there replaces its handle in place, so a call never adds a second
// entry for one name, and lookup and removal can stop at the first match. An unknown window or a
// null name gives FALSE or 0.
extern "C" BOOL SetProp(HWND window, LPCSTR name, HANDLE data) {
    Window* w = FindWindow(window);
    if (w == nullptr || name == nullptr)
        return FALSE;
    for (auto& p : w->props)
        if (SameName(p.first, name)) {
            p.second = data;
            return TRUE;
        }
    w->props.emplace_back(name, data);
    return TRUE;
}

extern "C" HANDLE GetProp(HWND window, LPCSTR name) {
    Window* w = FindWindow(window);
    if (w == nullptr || name == nullptr)
        return 0;
    for (auto& p : w->props)
        if (SameName(p.first, name))
            return p.second;
    // A property stored with handle 0 gives the same answer as a missing one.
    return 0;
}

extern "C" HANDLE RemoveProp(HWND window, LPCSTR name) {
    Window* w = FindWindow(window);
    if (w == nullptr || name == nullptr)
        return 0;
    for (auto it = w->props.begin(); it != w->props.end(); ++it)
        if (SameName(it->first, name)) {
            // The handle is copied out first because erase destroys the entry that the iterator
            // refers to.
            HANDLE data = it->second;
            w->props.erase(it);
            return data;
        }
    return 0;
}
