// USER stand-in: windows, messages, dialogs, controls, strings and message boxes.
#pragma once
#include "platform/types.h"

#define MB_OK 0x0000
#define MB_ICONHAND 0x0010
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONSTOP MB_ICONHAND
#define IDOK 1
#define IDCANCEL 2

extern "C" {
// Runs a modal dialog from the module's template; -1 when it cannot be created.
int16_t DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC dialogProc);

// A modal message box; a carriage return in the text breaks the line.
int16_t MessageBox(HWND owner, const char* text, const char* caption, UINT type);

// Copies string `id` of the module into buffer (at most bufferSize - 1 characters and a
// terminator); answers the length copied, 0 when there is no such string.
int16_t LoadString(HINSTANCE instance, UINT id, char* buffer, int16_t bufferSize);
}
