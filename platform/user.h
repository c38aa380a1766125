// USER stand-in: windows, messages, dialogs, controls, strings and message boxes.
#pragma once
#include "platform/types.h"

extern "C" {
// Runs a modal dialog from the module's template; -1 when it cannot be created.
int16_t DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC dialogProc);
}
