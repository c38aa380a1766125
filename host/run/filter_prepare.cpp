// The prepare step: tile size, profile radius and the working memory the run will ask for.
#include "fixmath/fixmath.h"
#include "host/plugin_state.h"
#include "host/protocol/filter_limits.h"
#include "host/run/filter_steps.h"
#include "host/run_geometry.h"

void PrepareFilterRun() {
    FilterParamBlock& block = CurrentParamBlock();
    SetAreaSize(block);
    // Compared unsigned, so a negative size keeps the full tile.
    pluginState.tileWidth = TILE_MAX_WIDTH;
    pluginState.tileHeight = TILE_MAX_HEIGHT;
    if (static_cast<uint32_t>(pluginState.areaWidth) < static_cast<uint32_t>(TILE_MAX_WIDTH))
        pluginState.tileWidth = pluginState.areaWidth;
    if (static_cast<uint32_t>(pluginState.areaHeight) < static_cast<uint32_t>(TILE_MAX_HEIGHT))
        pluginState.tileHeight = pluginState.areaHeight;

    int16_t diameter = ProfileDiameter(pluginState.areaWidth, pluginState.areaHeight);
    pluginState.profileRadius = static_cast<int16_t>(SHORTHYPOT(diameter, diameter));

    // The coordinate buffer with two spare rows, and the profile table; 32-bit wrapping.
    uint32_t tileEntries =
        static_cast<uint32_t>(pluginState.tileWidth) * static_cast<uint32_t>(pluginState.tileHeight + 2);
    uint32_t entries =
        tileEntries + static_cast<uint32_t>(static_cast<int32_t>(pluginState.profileRadius)) + 1u;
    block.memoryRequest.set(static_cast<int32_t>(8u * entries));
}
