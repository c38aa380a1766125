// The run's geometry in pluginState, derived from selectionBounds by the start step and
// again by every profile table build.
#pragma once
#include "host/protocol/filter_param_block.h"
#include <cstdint>

// areaWidth and areaHeight from the block's selectionBounds.
void SetAreaSize(const FilterParamBlock& block);
// halfWidth, halfHeight, widthPerHeight and heightPerWidth from areaWidth and areaHeight.
void SetAspectGeometry();
// Twice the larger side of the area, kept in 16 bits: the profile's diameter d.
int16_t ProfileDiameter(int32_t areaWidth, int32_t areaHeight);
