// The single-line edit control: caret and selection, typing, Backspace, Delete, the
// arrows, Home and End, mouse selection, EN_CHANGE to the parent after every change.
// Without ES_AUTOHSCROLL the text is limited to what the field can show.
#pragma once
#include "platform/types.h"

namespace user {
LRESULT EditWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
}
