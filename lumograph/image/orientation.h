// Turning an image upright by an EXIF orientation (2..8 mirror and rotate; 1 is as stored).
#pragma once
#include "lumograph/image/image.h"

// The upright image, its bytes from `factory`; orientations 5 to 8 swap width and height.
Outcome<Image> OrientUpright(const Image& stored, int orientation,
                             const PixelStorageFactory& factory = AllocateNativePixels);
