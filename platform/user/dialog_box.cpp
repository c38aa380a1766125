// Placeholder until the windowing stand-in exists: no dialog can be created yet, and
// DialogBox answers -1 as the real system does in that case.
#include "platform/user.h"

extern "C" int16_t DialogBox(HINSTANCE, LPCSTR, HWND, DLGPROC) { return -1; }
