// The 32 x 32 stop sign shown by message boxes with MB_ICONHAND.
#pragma once
#include "platform/types.h"

namespace user {
LRESULT MessageIconWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
}
