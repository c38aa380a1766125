// The built-in test card: colour ramps under a grid, a ring and an asymmetric corner
// mark, so that any bend, flip or channel swap shows at a glance. No text.
#pragma once
#include "lumograph/image/image.h"

inline constexpr int32_t TESTCARD_WIDTH = 480;
inline constexpr int32_t TESTCARD_HEIGHT = 360;

Outcome<Image> MakeTestCard(int32_t width = TESTCARD_WIDTH, int32_t height = TESTCARD_HEIGHT,
                            const PixelStorageFactory& factory = AllocateNativePixels);
