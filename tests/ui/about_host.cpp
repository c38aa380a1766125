// The about call's host.
#include "tests/ui/about_host.h"
#include "host/plugin_state.h"
#include "host/protocol/entry_point.h"
#include "host/protocol/filter_param_block.h"
#include "host/protocol/plugin_codes.h"
#include "platform/kernel.h"
#include "platform/module.h"
#include "platform/user.h"
#include "tests/ui/about_box_screen.h"
#include <gtest/gtest.h>

namespace {

// The block comes zeroed and stays locked while its far pointer is in use. The handle isn't kept,
// because FreeBlock can find it again from the selector.
FARPTR FarBlock(DWORD bytes) {
    HGLOBAL h = GlobalAlloc(GHND, bytes);
    return h == 0 ? 0 : GlobalLock(h);
}

template <typename T> T* Native(FARPTR p) {
    return static_cast<T*>(FarToNative(p, sizeof(T)));
}

void FreeBlock(FARPTR p) {
    if (p == 0)
        return;
    // GlobalHandle answers the handle in the low word and the selector in the high word.
    HGLOBAL h = LOWORD(GlobalHandle(SELECTOROF(p)));
    GlobalUnlock(h);
    GlobalFree(h);
}

} // namespace

bool AboutHost::Open() {
    module = LoadLibrary(DOMEWARP_PLUGIN_FILE);
    EXPECT_GE(module, HINSTANCE_ERROR) << DOMEWARP_PLUGIN_FILE;
    if (module < HINSTANCE_ERROR)
        return false;
    pluginState = PluginState{};
    pluginState.instanceHandle = module;
    WNDCLASS c{};
    c.lpfnWndProc = DefWindowProc;
    c.hInstance = ABOUT_HOST_INSTANCE;
    // A class brush may be a system colour index plus one, since 0 would mean no brush.
    c.hbrBackground = static_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
    c.lpszClassName = "HostMain";
    RegisterClass(&c);
    window = CreateWindow("HostMain", "Lumograph", WS_POPUP | WS_CAPTION | WS_BORDER | WS_VISIBLE, HOST_X,
                          HOST_Y, HOST_W, HOST_H, 0, 0, ABOUT_HOST_INSTANCE, nullptr);
    windowInfo = FarBlock(sizeof(HostWindowInfo));
    about = FarBlock(sizeof(AboutRecord));
    result = FarBlock(2);
    EXPECT_NE(window, 0);
    if (window == 0 || windowInfo == 0 || about == 0 || result == 0)
        return false;
    Native<HostWindowInfo>(windowInfo)->parentWindow.set(window);
    Native<AboutRecord>(about)->hostWindowInfo.set(windowInfo);
    // The cell starts nonzero, so a 0 from Result() was written by the call.
    Native<le16>(result)->set(0x5555);
    return true;
}

void AboutHost::Close() {
    if (IsWindow(window))
        DestroyWindow(window);
    UnregisterClass("HostMain", ABOUT_HOST_INSTANCE);
    FreeBlock(about);
    FreeBlock(windowInfo);
    FreeBlock(result);
    // UseParamBlock's block belongs to pluginState and is freed here. When paramBlock is the about
    // record itself, it has already gone above, so the comparison prevents a second free. It needs
    // `about` to keep its value until the line after.
    if (pluginState.paramBlock != 0 && pluginState.paramBlock != about)
        FreeBlock(pluginState.paramBlock);
    about = windowInfo = result = 0;
    if (module >= HINSTANCE_ERROR)
        FreeLibrary(module);
    module = 0;
}

void AboutHost::RunAbout() {
    ENTRYPOINT1(SEL_ABOUT, about, 0, result);
}

int16_t AboutHost::Result() const {
    return Native<le16>(result)->get();
}

// Needs a successful Open first, for windowInfo. Apart from the window record, the block's fields
// stay zero.
bool AboutHost::UseParamBlock() {
    FARPTR block = FarBlock(sizeof(FilterParamBlock));
    if (block == 0)
        return false;
    Native<FilterParamBlock>(block)->hostWindowInfo.set(windowInfo);
    pluginState.paramBlock = block;
    return true;
}

HWND TopWindow() {
    // The desktop's first child is the top-level window highest in the z-order.
    return GetWindow(GetDesktopWindow(), GW_CHILD);
}
