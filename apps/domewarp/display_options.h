// The screen the plug-in's dialogs appear on: a window, or headless with an input script
// played through them, and a screenshot of the screen when the command is done with it
// or when the script runs out while a dialog still waits for input.
#pragma once
#include "lumograph/result/outcome.h"
#include <string>

struct DisplayRequest {
    std::string display;     // "auto" (default), "window" or "headless"
    std::string inputScript; // played headless
    std::string screenshot;  // PNG of the screen
};

Status SetUpDisplay(const DisplayRequest& request);
// Writes the requested screenshot, if any.
Status TakeRequestedScreenshot();
