// The stop sign's painting: a red disc with a black rim and a white cross.
#include "platform/user/message_icon.h"
#include "platform/gdi.h"
#include "platform/user/user_internal.h"

namespace user {
namespace {

void PaintStopSign(HWND, HDC dc) {
    // Squared distances from the centre (15.5, 15.5) in quarter pixels keep it integral.
    for (int16_t y = 0; y < 32; ++y) {
        for (int16_t x = 0; x < 32; ++x) {
            int32_t dx = 2 * x - 31, dy = 2 * y - 31;
            int32_t d2 = dx * dx + dy * dy;
            if (d2 > 31 * 31)
                continue;
            COLORREF color = d2 > 28 * 28 ? RGB(0, 0, 0) : RGB(255, 0, 0);
            bool onCross =
                (x >= 9 && x <= 22) && ((x - y >= -1 && x - y <= 1) || (x + y >= 30 && x + y <= 32));
            if (onCross)
                color = RGB(255, 255, 255);
            SetPixel(dc, x, y, color);
        }
    }
}

} // namespace

LRESULT MessageIconWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        PaintControl(window, PaintStopSign);
        return 0;
    case WM_NCHITTEST:
        return HTTRANSPARENT;
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

} // namespace user
