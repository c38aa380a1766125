// A host for the about call: the plug-in module loaded for its resources, a main window
// on the screen (see about_box_screen.h for where), and the AboutRecord, its
// HostWindowInfo and the result cell in far memory.
#pragma once
#include "platform/types.h"

inline constexpr HINSTANCE ABOUT_HOST_INSTANCE = 0x0779;

struct AboutHost {
    HINSTANCE module = 0;
    HWND window = 0;
    FARPTR about = 0, windowInfo = 0, result = 0;

    // Loads the module, sets pluginState afresh with its instance, opens the window and
    // lays the records; false (with a test failure) when one of them cannot be made.
    bool Open();
    void Close();
    void RunAbout(); // ENTRYPOINT1 with SEL_ABOUT
    int16_t Result() const;
    // A FilterParamBlock naming the same window, made the current call's record.
    bool UseParamBlock();
};

// The window on top of all others: the box while it is open.
HWND TopWindow();
