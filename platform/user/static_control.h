// The static control: left, centred or right-aligned text with an underlined mnemonic;
// transparent to the mouse, so clicks reach the window below it.
#pragma once
#include "platform/types.h"

namespace user {
LRESULT StaticWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
}
