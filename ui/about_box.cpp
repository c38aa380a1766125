// Placeholder until the about box is built: answers no message.
#include "platform/types.h"

extern "C" BOOL ABOUTDLGPROC(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
