// The about box's dialog procedure (template 16000).
#pragma once
#include "platform/types.h"

extern "C" BOOL ABOUTDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
