/*
 * Asks the display for its framebuffer on every call and keeps no copy, unless a test buffer is
 * set, which then takes its place.
 */
#include "platform/gdi/screen.h"
#include "platform/display.h"
#include "platform/gdi.h"

namespace {
Surface testScreen;
bool testScreenInUse = false;
} // namespace

Surface GdiScreenSurface() {
    if (testScreenInUse)
        return testScreen;
    DisplayFramebuffer fb = DisplayGetFramebuffer();
    if (!fb.pixels)
        return Surface{};
    return Surface{fb.pixels, fb.width, fb.height, fb.stride, false};
}

bool GdiScreenIsDisplay() {
    return !testScreenInUse;
}

extern "C" void GdiUseTestScreen(uint32_t* pixels, int16_t width, int16_t height, int32_t stride) {
    // Null pixels end the override and clear the stored surface.
    testScreenInUse = pixels != nullptr;
    testScreen = testScreenInUse ? Surface{pixels, width, height, stride, false} : Surface{};
}
