// The limits of a run that show from the image's size alone, so that a command can
// check them from a file's header, before a pixel is decoded, and a run checks them
// again before it starts. Reasons are given without the input's name.
#pragma once
#include "lumograph/session/filter_host.h"

// Inside the image, not empty, and no larger than FILTER_MAX_SIDE on a side.
Status CheckSelection(const Selection& selection, int32_t imageWidth, int32_t imageHeight);

// Far memory the host keeps aside beside the copies: its records, a tile, and the
// plug-in's own blocks (the coordinate buffer and the profile table).
inline constexpr uint32_t FAR_MEMORY_RESERVE = 4u << 20;

// Whether what the plug-in must reach fits its far address space: the selection's
// source (when it has to be copied there) and the mask's part of it (likewise).
Status CheckFarMemoryFits(const Selection& selection, int channels, bool copiesSource, bool copiesMask);
