// A window's text, read and written through WM_SETTEXT, WM_GETTEXT and
// WM_GETTEXTLENGTH so that a window procedure can answer for itself.
#include "platform/user/user_internal.h"

using namespace user;

extern "C" void SetWindowText(HWND window, LPCSTR text) {
    SendMessage(window, WM_SETTEXT, 0, PlatformPointerToParam(text == nullptr ? "" : text));
}

extern "C" int16_t GetWindowText(HWND window, char* buffer, int16_t bufferSize) {
    if (buffer == nullptr || bufferSize <= 0)
        return 0;
    buffer[0] = '\0';
    return (int16_t)SendMessage(window, WM_GETTEXT, (WPARAM)bufferSize, PlatformPointerToParam(buffer));
}

extern "C" int16_t GetWindowTextLength(HWND window) {
    return (int16_t)SendMessage(window, WM_GETTEXTLENGTH, 0, 0);
}
