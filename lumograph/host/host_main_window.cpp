/*
 * Creates a visible 640 by 480 window, registering its class first when needed, and destroys it
 * with the object.
 */
#include "lumograph/host/host_main_window.h"
#include "platform/user.h"

namespace {
constexpr const char* HOST_WINDOW_CLASS = "LumographMain";
}

HostMainWindow::HostMainWindow() {
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = DefWindowProc;
    windowClass.hInstance = HOST_INSTANCE;
    windowClass.hbrBackground = static_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
    windowClass.lpszClassName = HOST_WINDOW_CLASS;
    // The destructor leaves the class registered, so a later object finds it here and must not
    // register the name twice.
    WNDCLASS existing;
    if (!GetClassInfo(HOST_INSTANCE, HOST_WINDOW_CLASS, &existing))
        RegisterClass(&windowClass);
    window = CreateWindow(HOST_WINDOW_CLASS, "Lumograph", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480, 0,
                          0, HOST_INSTANCE, nullptr);
    if (window)
        UpdateWindow(window);
}

HostMainWindow::~HostMainWindow() {
    if (window)
        DestroyWindow(window);
}
