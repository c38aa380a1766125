// The editor's main window on the system's screen: the owner of the plug-in's dialogs
// and message boxes. Destroyed with the object.
#pragma once
#include "platform/types.h"

// The host's own module instance, under which it registers its window class.
inline constexpr HINSTANCE HOST_INSTANCE = 0x0011;

class HostMainWindow {
  public:
    HostMainWindow();
    ~HostMainWindow();
    HostMainWindow(const HostMainWindow&) = delete;
    HostMainWindow& operator=(const HostMainWindow&) = delete;

    HWND handle() const { return window; }

  private:
    HWND window = 0;
};
