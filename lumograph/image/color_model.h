// The host's colour-model codes, handed to the plug-in in colorModel. The plug-in itself
// only tells CMYK (4) apart; the others are ours. Every model has a fixed channel count
// and the channels are interleaved in the order of the name.
#pragma once
#include <cstdint>

enum : int16_t {
    COLOR_GRAY = 1,       // 1 channel
    COLOR_GRAY_ALPHA = 2, // 2 channels: gray, alpha
    COLOR_RGB = 3,        // 3 channels: red, green, blue
    COLOR_CMYK = 4,       // 4 channels: cyan, magenta, yellow, black; 0 = no ink
    COLOR_RGBA = 5,       // 4 channels: red, green, blue, alpha
};

// 0 for an unknown code.
inline int16_t ChannelsOfColorModel(int16_t colorModel) {
    switch (colorModel) {
    case COLOR_GRAY:
        return 1;
    case COLOR_GRAY_ALPHA:
        return 2;
    case COLOR_RGB:
        return 3;
    case COLOR_CMYK:
    case COLOR_RGBA:
        return 4;
    default:
        return 0;
    }
}

inline const char* ColorModelName(int16_t colorModel) {
    switch (colorModel) {
    case COLOR_GRAY:
        return "gray";
    case COLOR_GRAY_ALPHA:
        return "gray+alpha";
    case COLOR_RGB:
        return "RGB";
    case COLOR_CMYK:
        return "CMYK";
    case COLOR_RGBA:
        return "RGBA";
    default:
        return "unknown";
    }
}
