// The dialog utilities: thin layers over USER with their own arithmetic and rules.
#include "ui/dialog_utils.h"
#include "platform/user.h"
#include <cstdint>
#include <cstdio>

namespace {

constexpr int16_t FIELD_TEXT_BYTES = 32; // at most 31 characters and a terminator
const char LONE_MINUS[] = "-";

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// A signed decimal number filling the whole text after leading blanks, saturated to
// the 32-bit range; false when there is no digit or anything follows the digits.
bool ParseWholeNumber(const char* text, int32_t* number) {
    const char* p = text;
    while (IsBlank(*p))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    if (*p < '0' || *p > '9')
        return false;
    // Accumulated as a magnitude that stops growing past 2^31, so it never overflows.
    int64_t magnitude = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        if (magnitude <= INT64_C(0x80000000))
            magnitude = magnitude * 10 + (*p - '0');
    if (*p != '\0')
        return false;
    int64_t v = negative ? -magnitude : magnitude;
    if (v > INT32_MAX)
        v = INT32_MAX;
    if (v < INT32_MIN)
        v = INT32_MIN;
    *number = static_cast<int32_t>(v);
    return true;
}

// Where a span of `size` starts in [low, high): after the free room (none when it does
// not fit) divided by `divisor`, kept from running past the screen's far edge.
int16_t CenteredStart(int16_t low, int16_t high, int16_t size, int16_t divisor, int16_t screen) {
    int16_t free = static_cast<int16_t>(high - low - size);
    if (free < 0)
        free = 0;
    int16_t start = static_cast<int16_t>(low + free / divisor);
    if (start + size > screen) {
        start = static_cast<int16_t>(screen - size);
        if (start < 0)
            start = 0;
    }
    return start;
}

} // namespace

void CenterOnParent(HWND window, WORD flags) {
    HWND parent = GetParent(window);
    if (parent == 0)
        parent = GetDesktopWindow();
    RECT pr, wr;
    GetWindowRect(parent, &pr);
    GetWindowRect(window, &wr);
    int16_t x = wr.left;
    int16_t y = wr.top;
    if ((flags & CENTER_HORZ) != 0)
        x = CenteredStart(pr.left, pr.right, static_cast<int16_t>(wr.right - wr.left), 2,
                          GetSystemMetrics(SM_CXSCREEN));
    if ((flags & CENTER_VERT) != 0) {
        int16_t divisor = (flags & CENTER_UPPER_THIRD) != 0 ? 3 : 2;
        y = CenteredStart(pr.top, pr.bottom, static_cast<int16_t>(wr.bottom - wr.top), divisor,
                          GetSystemMetrics(SM_CYSCREEN));
    }
    // WS_CHILD is 0x4000 in the style's high word.
    if ((HIWORD(GetWindowLong(window, GWL_STYLE)) & 0x4000) != 0) {
        POINT p{x, y};
        ScreenToClient(parent, &p);
        x = p.x;
        y = p.y;
    }
    SetWindowPos(window, 0, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

BOOL ReadNumberField(HWND dialog, int16_t itemId, int32_t minimum, int32_t maximum, int32_t* value,
                     BOOL rewrite) {
    char text[FIELD_TEXT_BYTES];
    if (GetDlgItemText(dialog, itemId, text, FIELD_TEXT_BYTES) == 0)
        return FALSE;
    int32_t number;
    if (!ParseWholeNumber(text, &number))
        return FALSE;
    BOOL ok = TRUE;
    if (number < minimum) {
        number = minimum;
        ok = FALSE;
    }
    if (number > maximum) {
        number = maximum;
        ok = FALSE;
    }
    *value = number;
    if (!ok && rewrite) {
        char clamped[16];
        std::snprintf(clamped, sizeof clamped, "%ld", static_cast<long>(number));
        SetDlgItemText(dialog, itemId, clamped);
    }
    return ok;
}

BOOL IsUserEdit(HWND dialog, int16_t itemId, WORD /*control*/, WORD notification) {
    if (notification != EN_CHANGE)
        return FALSE;
    return SendDlgItemMessage(dialog, itemId, EM_GETMODIFY, 0, 0) != 0 ? TRUE : FALSE;
}

void RejectFieldEntry(HWND dialog, int16_t itemId, BOOL examineText, BOOL allowLoneMinus) {
    HWND item = GetDlgItem(dialog, itemId);
    SetFocus(item);
    if (examineText) {
        char text[FIELD_TEXT_BYTES];
        GetWindowText(item, text, FIELD_TEXT_BYTES);
        if (text[0] != '\0' && lstrcmp(text, LONE_MINUS) == 0 && allowLoneMinus)
            return;
    }
    SendMessage(item, EM_SETSEL, 0, MAKELONG(0, 0x7FFF));
    MessageBeep(0);
}

void FocusFieldSelectAll(HWND dialog, int16_t itemId) {
    HWND item = GetDlgItem(dialog, itemId);
    SetFocus(item);
    SendMessage(item, EM_SETSEL, 0, MAKELONG(0, 0x7FFF));
}

BOOL IsInputPending(UINT mask, BOOL newOnly) {
    DWORD status = GetQueueStatus(mask);
    WORD word = newOnly ? LOWORD(status) : HIWORD(status);
    if ((word & mask) == 0)
        return FALSE;
    if ((word & QS_KEY) != 0) {
        // Only a key press counts; releases and characters left behind do not.
        MSG m;
        return PeekMessage(&m, 0, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE | PM_NOYIELD);
    }
    return TRUE;
}

void PumpPendingMessages(BOOL mayYield) {
    UINT options = PM_REMOVE | (mayYield ? 0 : PM_NOYIELD);
    MSG m;
    while (PeekMessage(&m, 0, 0, 0, options)) {
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
}

void MapRectBetweenWindows(RECT* rect, HWND fromWindow, HWND toWindow) {
    POINT topLeft{rect->left, rect->top};
    POINT bottomRight{rect->right, rect->bottom};
    if (IsWindow(fromWindow)) {
        ClientToScreen(fromWindow, &topLeft);
        ClientToScreen(fromWindow, &bottomRight);
    }
    if (IsWindow(toWindow)) {
        ScreenToClient(toWindow, &topLeft);
        ScreenToClient(toWindow, &bottomRight);
    }
    *rect = RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

void GetItemRectInDialog(HWND dialog, int16_t itemId, RECT* rect) {
    GetWindowRect(GetDlgItem(dialog, itemId), rect);
    MapRectBetweenWindows(rect, 0, dialog);
}
