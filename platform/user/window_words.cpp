// Window words and longs: the style, the id, the instance and the parent, and the
// window's extra bytes a class reserves.
#include "platform/user/user_internal.h"

using namespace user;

namespace {

// The window's extra bytes hold little-endian values; `size` bytes at `index` must lie
// inside them.
bool ExtraFits(const Window& w, int16_t index, size_t size) {
    // The sign is tested first because a negative index would turn into a huge size_t. With 6
    // extra bytes and size 4, index 2 fits (2 + 4 = 6) and index 3 does not.
    return index >= 0 && (size_t)index + size <= w.extra.size();
}
DWORD ReadExtra(const Window& w, int16_t index, size_t size) {
    DWORD v = 0;
    // Goes from the highest byte down, so the byte at index ends up lowest: bytes 0x34, 0x12 give
    // 0x12 first and then 0x1234.
    for (size_t i = size; i-- > 0;)
        v = (v << 8) | w.extra[(size_t)index + i];
    return v;
}
void WriteExtra(Window& w, int16_t index, size_t size, DWORD value) {
    // The lowest byte goes first, and bits of value beyond size bytes are dropped.
    for (size_t i = 0; i < size; ++i)
        w.extra[(size_t)index + i] = (BYTE)(value >> (8 * i));
}

} // namespace

extern "C" LONG GetWindowLong(HWND window, int16_t index) {
    Window* w = FindWindow(window);
    if (w == nullptr)
        return 0;
    switch (index) {
    case GWL_STYLE:
        return (LONG)w->style;
    case GWL_EXSTYLE:
        return (LONG)w->exStyle;
    default:
        // An index outside the extra bytes gives 0, just as a stored zero does.
        return ExtraFits(*w, index, 4) ? (LONG)ReadExtra(*w, index, 4) : 0;
    }
}

extern "C" LONG SetWindowLong(HWND window, int16_t index, LONG value) {
    Window* w = FindWindow(window);
    if (w == nullptr)
        return 0;
    // Read before the switch overwrites it, since the caller gets the old value back.
    LONG previous = GetWindowLong(window, index);
    switch (index) {
    case GWL_STYLE:
        // Only the stored bits change. Unlike ShowWindow and EnableWindow, this sends no message,
        // repaints nothing and leaves focus and capture alone.
        w->style = (DWORD)value;
        break;
    case GWL_EXSTYLE:
        w->exStyle = (DWORD)value;
        break;
    default:
        if (!ExtraFits(*w, index, 4))
            return 0;
        WriteExtra(*w, index, 4, (DWORD)value);
    }
    return previous;
}

extern "C" WORD GetWindowWord(HWND window, int16_t index) {
    Window* w = FindWindow(window);
    if (w == nullptr)
        return 0;
    switch (index) {
    case GWW_ID:
        return w->id;
    case GWW_HINSTANCE:
        return w->instance;
    case GWW_HWNDPARENT:
        // GetParent decides, so a window without WS_CHILD yields its owner here.
        return GetParent(window);
    default:
        return ExtraFits(*w, index, 2) ? (WORD)ReadExtra(*w, index, 2) : 0;
    }
}

extern "C" WORD SetWindowWord(HWND window, int16_t index, WORD value) {
    Window* w = FindWindow(window);
    if (w == nullptr)
        return 0;
    WORD previous = GetWindowWord(window, index);
    // Of the named words only the id can be set. The instance and parent indices are negative, so
    // they fail ExtraFits and return 0 with nothing changed.
    if (index == GWW_ID) {
        w->id = value;
    } else if (ExtraFits(*w, index, 2)) {
        WriteExtra(*w, index, 2, value);
    } else {
        return 0;
    }
    return previous;
}
