// The per-pixel mapping (see coordinate_mapping.h).
#include "engine/coordinate_mapping.h"
#include "host/plugin_state.h"

// The run's values are copied, so later changes to pluginState do not reach the result. The table
// is only pointed to and must outlive it.
MapGeometry CurrentMapGeometry(const le32* table) {
    return {pluginState.areaWidth,      pluginState.areaHeight,
            pluginState.halfWidth,      pluginState.halfHeight,
            pluginState.widthPerHeight, pluginState.heightPerWidth,
            pluginState.profileRadius,  table};
}

SourcePoint MapCoordinate(const MapGeometry& geometry, int16_t row, int16_t col, int16_t mode, int16_t mask) {
    // MapStretched does not reject other modes: it would take the index from the row offset and
    // scale both offsets.
    ENGINE_ASSERT(mode == MODE_NORMAL || mode == MODE_HORIZONTAL || mode == MODE_VERTICAL);
    ENGINE_ASSERT(mask == MAP_NO_MASK || (mask >= 0 && mask <= 255));
    return MapStretched(geometry, StretchedColumnOffset(geometry, col), StretchedRowOffset(geometry, row),
                        mode, mask);
}

Fixed MapHorizontal(const MapGeometry& geometry, int16_t col) {
    return MapStretchedColumn(geometry, StretchedColumnOffset(geometry, col));
}

Fixed MapVertical(const MapGeometry& geometry, int16_t row) {
    return MapStretchedRow(geometry, StretchedRowOffset(geometry, row));
}
