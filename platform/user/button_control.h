// The button control: push and default push buttons, plain and automatic radio
// buttons and check boxes. A click (mouse press and release inside, or the space bar)
// tells the parent BN_CLICKED; automatic kinds change their own check first.
#pragma once
#include "platform/types.h"

namespace user {
LRESULT ButtonWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// What a click does, as if the user had clicked the button.
void ClickButton(HWND button);
bool IsRadioButton(HWND window);
} // namespace user
