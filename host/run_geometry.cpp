// Sizes and ratios of the filtered area, kept in pluginState for the coordinate mapping.
#include "host/run_geometry.h"
#include "fixmath/fixmath.h"
#include "host/plugin_state.h"

void SetAreaSize(const FilterParamBlock& block) {
    pluginState.areaWidth = HostRectWidth(block.selectionBounds);
    pluginState.areaHeight = HostRectHeight(block.selectionBounds);
}

void SetAspectGeometry() {
    // Arithmetic shifts round toward minus infinity; only the low 16 bits are kept.
    pluginState.halfWidth = static_cast<int16_t>(pluginState.areaWidth >> 1);
    pluginState.halfHeight = static_cast<int16_t>(pluginState.areaHeight >> 1);
    auto width = static_cast<int16_t>(pluginState.areaWidth);
    auto height = static_cast<int16_t>(pluginState.areaHeight);
    pluginState.widthPerHeight = FIXRATIO(width, height);
    pluginState.heightPerWidth = FIXRATIO(height, width);
}

int16_t ProfileDiameter(int32_t areaWidth, int32_t areaHeight) {
    int32_t larger = areaWidth < areaHeight ? areaHeight : areaWidth;
    return static_cast<int16_t>(static_cast<uint32_t>(larger) * 2u);
}
