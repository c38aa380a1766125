// Where the about box appears on a 640 x 480 screen and how it must look there: the
// host window at (40, 30), 560 x 400, and the 284 x 145 box centred on it at (178, 157),
// white inside its frame but for five centred lines of text.
#pragma once
#include <cstdint>

inline constexpr int16_t HOST_X = 40, HOST_Y = 30, HOST_W = 560, HOST_H = 400;
inline constexpr int16_t BOX_X = 178, BOX_Y = 157, BOX_W = 284, BOX_H = 145;
inline constexpr int16_t FRAME = 4;
inline constexpr const char* ABOUT_LINES[5] = {
    "Domewarp V 2.5",       "Built on its own fixed-point library", "A gimmicky plug-in filter module",
    "for Orvex Lumograph.", "Made by the Domewarp developers",
};
// Tops of the five lines in the box's client area: 10, 24, 38, 52 and 66 dialog units.
inline constexpr int16_t LINE_TOPS[5] = {16, 39, 62, 85, 107};

// Checks every pixel of the box and its frame on a screen of 640-pixel rows, with the
// box's top-left corner at (boxX, boxY).
void ExpectAboutBoxAt(const uint32_t* screen, int boxX, int boxY);
inline void ExpectAboutBoxOnScreen(const uint32_t* screen) {
    ExpectAboutBoxAt(screen, BOX_X, BOX_Y);
}
