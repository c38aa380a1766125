// The owner window of the plug-in's dialogs and message boxes.
#pragma once
#include "platform/types.h"

// The parentWindow of the HostWindowInfo at `hostWindowInfo`; 0 (the desktop) for a
// null pointer, a protection fault for one that points outside far memory.
HWND HostOwnerWindow(FARPTR hostWindowInfo);
