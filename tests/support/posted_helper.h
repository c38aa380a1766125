// Reaching inside a modal loop from a test: a message posted to a helper window of the
// test's own before the loop starts is dispatched first thing inside it, in either
// display, so its procedure can read the screen and drive the dialog that is open.
#pragma once
#include "platform/user.h"

inline constexpr HINSTANCE POSTED_HELPER_INSTANCE = 0x0785;

// Posts `message` to a helper window whose procedure is `procedure`, runs `body` (which
// enters the modal loop), then removes the window and its class.
template <typename Body> void RunWithPostedMessage(WNDPROC procedure, UINT message, Body body) {
    WNDCLASS c{};
    c.lpfnWndProc = procedure;
    c.hInstance = POSTED_HELPER_INSTANCE;
    c.lpszClassName = "PostedHelper";
    RegisterClass(&c);
    HWND helper =
        CreateWindow("PostedHelper", "", WS_POPUP, 0, 0, 1, 1, 0, 0, POSTED_HELPER_INSTANCE, nullptr);
    PostMessage(helper, message, 0, 0);
    body();
    DestroyWindow(helper);
    UnregisterClass("PostedHelper", POSTED_HELPER_INSTANCE);
}
