// The window device in use, made by the window module; no window, no module loaded.
#include "platform/display/window_display.h"
#include "platform/display/window_module.h"

namespace {
// Owned by this file: WindowOpen sets it and WindowClose deletes it. Null stands for no window,
// and the other calls then answer false, zero, null or a point at 0, 0, or do nothing.
WindowDevice* device = nullptr;
} // namespace

bool WindowOpen(int16_t scale, std::string& error) {
    if (scale != 1 && scale != 2) {
        error = "the window scale must be 1 or 2";
        return false;
    }
    // A refused scale returns before this and leaves the current window open. Past this line the
    // old window is gone, so a failure to load or create leaves none.
    WindowClose();
    std::string failure;
    CreateWindowDeviceProc create = WindowModuleEntry(failure);
    if (create == nullptr) {
        error = "cannot open a window: " + failure;
        return false;
    }
    char reason[512] = "";
    device = create(scale, reason, sizeof reason);
    if (device == nullptr) {
        error = reason;
        return false;
    }
    return true;
}

void WindowPresent(const uint32_t* pixels) {
    if (device != nullptr)
        device->Present(pixels);
}

bool WindowNextInput(DisplayInputEvent* event) {
    return device != nullptr && device->NextInput(event);
}

bool WindowWaitForInput() {
    return device != nullptr && device->WaitForInput();
}

DWORD WindowTickCount() {
    return device != nullptr ? device->TickCount() : 0;
}

POINT WindowCursorPos() {
    return device != nullptr ? device->CursorPos() : POINT{0, 0};
}

bool WindowKeyIsDown(uint16_t virtualKey) {
    return device != nullptr && device->KeyIsDown(virtualKey);
}

void WindowYield() {
    if (device != nullptr)
        device->Yield();
}

void WindowFlash() {
    if (device != nullptr)
        device->Flash();
}

void WindowClose() {
    // Deleting null does nothing, so closing twice is allowed; the reset keeps later calls off the
    // deleted device.
    delete device;
    device = nullptr;
}

SDL_Window* WindowOfDisplay() {
    return device != nullptr ? static_cast<SDL_Window*>(device->NativeWindow()) : nullptr;
}
