// Finding and loading the window module (window_display.so), once per process.
#pragma once
#include "platform/display/window_device.h"
#include <string>

// The module's entry point, loading the module on first use; null with the reason in
// `error` when it cannot be loaded, and the same answer on every later call.
CreateWindowDeviceProc WindowModuleEntry(std::string& error);
