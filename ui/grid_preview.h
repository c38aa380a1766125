// The grid preview: a 129 x 129 wireframe grid bent the way the dialog's current amount
// and mode would bend the image, drawn off screen and copied to the IDC_GRID_PREVIEW place.
#pragma once
#include "fixmath/fixmath.h"
#include "platform/types.h"
#include <cstdint>

inline constexpr int GRID_PROFILE_SIZE = 101;
// Width and height of the picture, and of the off-screen bitmap the dialog makes for it.
inline constexpr int16_t GRID_SIZE = 129;

// Entry j: the scale of a grid point j preview pixels from the centre.
extern Fixed gridProfile[GRID_PROFILE_SIZE];

// Fills gridProfile from pluginState.currentAmount.
void BuildGridProfile();
// Redraws the picture in pluginState.gridMemoryDC and copies it into the dialog.
void DrawGridPreview(HWND dialog);
