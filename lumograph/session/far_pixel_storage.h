// Image bytes in far memory, so that the plug-in can be handed a far pointer into the
// image itself rather than a copy.
#pragma once
#include "lumograph/image/pixel_storage.h"

std::unique_ptr<PixelStorage> AllocateFarPixels(size_t bytes);
// Far memory where it can be had, else the host's own: for an image that may be handed
// over whole (its copy into far memory saved) but must load even when it cannot.
std::unique_ptr<PixelStorage> AllocateFarPixelsOrNative(size_t bytes);
