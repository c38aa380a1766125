// Converting an image between 8- and 16-bit samples.
#pragma once
#include "lumograph/image/image.h"

// Each 16-bit sample v as the nearest 8-bit one, v * 255 / 65535 rounded.
Outcome<Image> ToEightBits(const Image& image, const PixelStorageFactory& factory = AllocateNativePixels);
// Each 8-bit sample v as v * 257, so that 255 becomes 65535.
Outcome<Image> ToSixteenBits(const Image& image, const PixelStorageFactory& factory = AllocateNativePixels);
