// The "Slider" window class, registered for the plug-in's instance while the
// parameters dialog is up. Registering also makes the far addresses of the built-in
// drawers that every new slider installs; unregistering frees them.
#include "platform/user.h"
#include "slider/slider.h"
#include "slider/slider_draw.h"

namespace {
constexpr const char* SLIDER_CLASS = "Slider";
}

int16_t RegisterSliderClass(HINSTANCE instance) {
    WNDCLASS c{};
    c.style = 0;
    c.lpfnWndProc = SLIDERWNDPROC;
    c.cbClsExtra = 0;
    c.cbWndExtra = 0;
    c.hInstance = instance;
    c.hIcon = 0;
    c.hCursor = LoadCursor(0, IDC_ARROW);
    c.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
    c.lpszMenuName = nullptr;
    c.lpszClassName = SLIDER_CLASS;
    if (RegisterClass(&c) == 0)
        return 0;
    MakeBuiltInDrawers(instance);
    return 1;
}

void UnregisterSliderClass(HINSTANCE instance) {
    if (UnregisterClass(SLIDER_CLASS, instance))
        FreeBuiltInDrawers();
}
