// Pixels a device context draws into: a bitmap's or the screen's. Colour surfaces hold
// 0x00RRGGBB; monochrome ones hold only 0x000000 (0) and 0xFFFFFF (1).
#pragma once
#include "platform/gdi/device_rect.h"
#include <cstdint>

struct Surface {
    uint32_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0; // pixels from one row to the next
    bool monochrome = false;

    DeviceRect bounds() const { return {0, 0, width, height}; }
    uint32_t* Row(int32_t y) const { return pixels + static_cast<intptr_t>(y) * stride; }
};
