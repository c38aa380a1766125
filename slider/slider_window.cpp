// Placeholder until the slider control is built.
#include "platform/types.h"

extern "C" LRESULT SLIDERWNDPROC(HWND, UINT, WPARAM, LPARAM) { return 0; }
