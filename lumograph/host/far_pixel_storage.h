// Image bytes in far memory, so that the plug-in can be handed a far pointer into the
// image itself rather than a copy.
#pragma once
#include "lumograph/image/pixel_storage.h"

std::unique_ptr<PixelStorage> AllocateFarPixels(size_t bytes);
