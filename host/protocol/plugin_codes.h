// Selectors, result codes, modes and host service codes of the plug-in protocol.
#pragma once
#include <cstdint>

enum : int16_t {
    SEL_ABOUT = 0,
    SEL_PARAMETERS = 1,
    SEL_PREPARE = 2,
    SEL_START = 3,
    SEL_CONTINUE = 4,
    SEL_FINISH = 5,
};

enum : int16_t {
    RESULT_OK = 0,
    RESULT_CANCELLED = 1,
    ERR_NO_MEMORY = -108,
    ERR_BAD_SELECTOR = -30100,
};

enum : int16_t {
    MODE_NORMAL = 0,
    MODE_HORIZONTAL = 1,
    MODE_VERTICAL = 2,
};

enum : int16_t {
    HOSTSVC_QUERY = 0,
    HOSTSVC_RESAMPLE_PARAM = 2,
    HOSTSVC_RESAMPLE_ROWS = 15,
    HOSTSVC_RESAMPLE_2D = 16,
    HOSTSVC_DRAW_PIXELS = 19,
};

// Resource numbers of the module.
enum : uint16_t {
    IDS_FILTER_NAME = 100,
    IDS_NEEDS_HOST_FEATURES = 16008,
    IDD_ABOUT = 16000,
    IDD_PARAMETERS = 16001,
};
