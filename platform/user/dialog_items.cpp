// Dialog items: finding them by id, their text and numbers, and button checks.
#include "platform/user/dialog_state.h"
#include <cctype>
#include <cstdio>
#include <cstring>

using namespace user;

// Reaches controls through their dialog and a 16-bit id, and converts what they hold: text,
// numbers and checks. Access by id goes through GetDlgItem, which searches the direct children and
// takes the first match, so a duplicate id hides the later control. A missing control is no error:
// setters do nothing and getters report 0 or empty text. The number functions build on the text
// functions. MapDialogRect and the two string comparisons work without any control.
extern "C" HWND GetDlgItem(HWND dialog, int16_t id) {
    Window* d = FindWindow(dialog);
    if (d == nullptr)
        return 0;
    for (HWND child : d->children)
        if ((int16_t)WindowOf(child).id == id)
            return child;
    return 0;
}

extern "C" int16_t GetDlgCtrlID(HWND window) {
    Window* w = FindWindow(window);
    return w == nullptr ? 0 : (int16_t)w->id;
}

extern "C" LRESULT SendDlgItemMessage(HWND dialog, int16_t id, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND item = GetDlgItem(dialog, id);
    return item == 0 ? 0 : SendMessage(item, message, wParam, lParam);
}

extern "C" void SetDlgItemInt(HWND dialog, int16_t id, UINT value, BOOL isSigned) {
    char text[8];
    // Signed values are read as 16 bits, so 65535 is written as "-1"; the longest, "-32768", takes
    // 7 bytes with its end mark.
    if (isSigned)
        std::snprintf(text, sizeof text, "%d", (int)(int16_t)value);
    else
        std::snprintf(text, sizeof text, "%u", (unsigned)value);
    SetDlgItemText(dialog, id, text);
}

extern "C" UINT GetDlgItemInt(HWND dialog, int16_t id, BOOL* translated, BOOL isSigned) {
    char text[32];
    GetDlgItemText(dialog, id, text, sizeof text);
    // The flag stays FALSE on every early return, which tells a typed 0 from text that is no
    // number.
    if (translated != nullptr)
        *translated = FALSE;
    const char* p = text;
    while (*p == ' ')
        ++p;
    bool negative = false;
    if (isSigned && *p == '-') {
        negative = true;
        ++p;
    }
    if (!std::isdigit((unsigned char)*p))
        return 0;
    long v = 0;
    while (std::isdigit((unsigned char)*p)) {
        v = v * 10 + (*p - '0');
        // Stopping here keeps v from overflowing on a long run of digits.
        if (v > 65535)
            return 0;
        ++p;
    }
    while (*p == ' ')
        ++p;
    if (*p != '\0')
        return 0;
    if (negative)
        v = -v;
    // The signed range is checked after the sign is applied: -32768 passes while 32768 fails.
    if (isSigned ? (v < -32768 || v > 32767) : v > 65535)
        return 0;
    if (translated != nullptr)
        *translated = TRUE;
    return (UINT)v;
}

extern "C" void SetDlgItemText(HWND dialog, int16_t id, LPCSTR text) {
    HWND item = GetDlgItem(dialog, id);
    if (item != 0)
        SetWindowText(item, text);
}

extern "C" int16_t GetDlgItemText(HWND dialog, int16_t id, char* buffer, int16_t bufferSize) {
    HWND item = GetDlgItem(dialog, id);
    if (item == 0) {
        // The empty string lets GetDlgItemInt read its buffer even when the control is missing.
        if (buffer != nullptr && bufferSize > 0)
            buffer[0] = '\0';
        return 0;
    }
    return GetWindowText(item, buffer, bufferSize);
}

extern "C" void CheckRadioButton(HWND dialog, int16_t firstId, int16_t lastId, int16_t checkId) {
    // The counter is wider than the ids: with lastId 32767 a 16-bit one would wrap and never end.
    for (int32_t id = firstId; id <= lastId; ++id) {
        HWND item = GetDlgItem(dialog, (int16_t)id);
        if (item != 0)
            SendMessage(item, BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
    }
}

extern "C" void CheckDlgButton(HWND dialog, int16_t id, UINT check) {
    SendDlgItemMessage(dialog, id, BM_SETCHECK, (WPARAM)check, 0);
}

extern "C" UINT IsDlgButtonChecked(HWND dialog, int16_t id) {
    return (UINT)SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0);
}

extern "C" void MapDialogRect(HWND, RECT* rect) {
    if (rect == nullptr)
        return;
    rect->left = DialogUnitsToPixelsX(rect->left);
    rect->right = DialogUnitsToPixelsX(rect->right);
    rect->top = DialogUnitsToPixelsY(rect->top);
    rect->bottom = DialogUnitsToPixelsY(rect->bottom);
}

extern "C" int16_t lstrcmp(LPCSTR a, LPCSTR b) {
    int r = std::strcmp(a == nullptr ? "" : a, b == nullptr ? "" : b);
    return (int16_t)(r < 0 ? -1 : r > 0 ? 1 : 0);
}

extern "C" int16_t lstrcmpi(LPCSTR a, LPCSTR b) {
    const unsigned char* p = (const unsigned char*)(a == nullptr ? "" : a);
    const unsigned char* q = (const unsigned char*)(b == nullptr ? "" : b);
    for (;; ++p, ++q) {
        // A string that ends first meets the other's larger byte with its 0, so "Ab" sorts before
        // "abc".
        int x = std::tolower(*p), y = std::tolower(*q);
        if (x != y)
            return (int16_t)(x < y ? -1 : 1);
        if (x == 0)
            return 0;
    }
}
