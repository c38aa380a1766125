// Placeholder until the windowing stand-in exists: the box is closed at once with OK.
#include "platform/user.h"

extern "C" int16_t MessageBox(HWND, const char*, const char*, UINT) { return IDOK; }
