// Control numbers of the module's dialog templates. The template and string numbers
// themselves (IDD_, IDS_) are in host/protocol/plugin_codes.h.
#pragma once
#include "host/protocol/plugin_codes.h"
#include <cstdint>

enum : int16_t {
    IDC_STATIC = -1,
    IDC_AMOUNT = 100,
    IDC_IMAGE_PREVIEW = 101,
    IDC_MODE_NORMAL = 200,
    IDC_MODE_HORIZONTAL = 201,
    IDC_MODE_VERTICAL = 202,
    IDC_GRID_PREVIEW = 204,
    IDC_SLIDER = 210,
};
