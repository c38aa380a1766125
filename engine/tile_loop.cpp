// FilterNextTile, the continue step's work: one tile of source coordinates handed to the
// host's resampler channel by channel. The dialog call that may come first is the run's
// (host/run/continue_step.cpp), so that the engine never reaches up into the dialogs.
#include "engine/tile_loop.h"
#include "engine/coordinate_mapping.h"
#include "engine/lane_rows.h"
#include "engine/profile_table.h"
#include "host/host_services.h"
#include "host/plugin_memory.h"
#include "host/plugin_state.h"
#include "host/protocol/filter_limits.h"
#include "host/protocol/filter_param_block.h"
#include "host/protocol/plugin_codes.h"
#include "platform/kernel.h"
#include <algorithm>
#include <cstdlib>

namespace {

// The coordinate buffer is sized for at most this many pixels a tile.
constexpr int32_t TILE_MAX_COLUMNS = TILE_MAX_WIDTH;
constexpr int32_t TILE_MAX_PIXELS = TILE_MAX_WIDTH * TILE_MAX_HEIGHT;

// Rows and columns of the tile, counted from the selection's top-left corner.
struct TilePosition {
    int32_t rowStart;
    int32_t rows;
    int32_t colStart;
    int32_t columns;
};

TilePosition LocateTile(const FilterParamBlock& block) {
    const HostRect& target = block.targetArea;
    const HostRect& bounds = block.selectionBounds;
    return {target.top.get() - bounds.top.get(), target.bottom.get() - target.top.get(),
            target.left.get() - bounds.left.get(), target.right.get() - target.left.get()};
}

// A tile this run can fill: inside the area and no larger than the coordinate buffer.
bool FitsRun(const TilePosition& tile) {
    return tile.rowStart >= 0 && tile.colStart >= 0 && tile.rowStart + tile.rows <= pluginState.areaHeight &&
           tile.colStart + tile.columns <= pluginState.areaWidth && tile.rows <= pluginState.tileHeight &&
           tile.columns <= pluginState.tileWidth && tile.columns <= TILE_MAX_COLUMNS &&
           tile.rows * tile.columns <= TILE_MAX_PIXELS;
}

int32_t WrapMul(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// Progress, then the cancel question, once for every row computed or copied. False when
// the user cancelled: the rest of the tile is abandoned.
bool RowPrologue(int32_t columns) {
    pluginState.donePixels = static_cast<int32_t>(static_cast<uint32_t>(pluginState.donePixels) + columns);
    ReportProgress(pluginState.donePixels, pluginState.totalPixels);
    if (CheckCancel() != 0) {
        pluginState.resultCode = RESULT_CANCELLED;
        return false;
    }
    return true;
}

// The tile's mask rows, resolved once a tile rather than once a row: the span from the
// lowest of its rows to the end of the highest holds every mask byte the tile reads, so
// the one bounds check covers them all.
struct TileMask {
    const uint8_t* firstRow; // null where the span could not be resolved
    int32_t stride;

    const uint8_t* Row(int32_t r) const {
        return firstRow == nullptr ? nullptr : firstRow + static_cast<ptrdiff_t>(r) * stride;
    }
};

TileMask ResolveTileMask(const FilterParamBlock& block, const TilePosition& tile) {
    int32_t stride = block.maskRowStride.get();
    FARPTR first = FarAdd(block.maskPixels.get(), WrapMul(tile.rowStart, stride) + tile.colStart);
    // With a negative stride the last row is the lowest.
    int64_t lastRow = static_cast<int64_t>(tile.rows - 1) * stride;
    int64_t below = std::min<int64_t>(lastRow, 0);
    // A span too large for any block is left to fail the bounds check.
    int64_t span = std::min<int64_t>(std::abs(lastRow) + tile.columns, 0xFFFFFFFF);
    auto* lowest = static_cast<const uint8_t*>(
        FarResolve(FarAdd(first, static_cast<int32_t>(below)), static_cast<DWORD>(span)));
    return {lowest == nullptr ? nullptr : lowest - below, stride};
}

// Pair layout, both axes mapped for every pixel: in sets of eight in the lanes where the
// processor has them, the rest in scalar steps. Neighbours at the same distance (and with
// the same mask byte) share the scale, and so the source row: it is reused. The lanes
// write into the buffer; the rest is made in a local array, which the compiler knows the
// geometry does not share, and stored in one copy.
template <bool WITH_MASK>
void MapRowBothAxes(const MapGeometry& geometry, const Fixed* dxs, int32_t columns, Fixed dy,
                    const uint8_t* maskRow, le32* out) {
    // The lanes do the 32-bit path's bodies; the 16-bit path keeps to its own.
    bool lanes = !OnSixteenBitPath() && LaneRowsInUse();
    int32_t mapped = lanes ? MapRowInLanes(geometry, MODE_NORMAL,
                                           {dxs, columns, dy, nullptr, WITH_MASK ? maskRow : nullptr}, out)
                           : 0;
    // The distances of the rest first, in a loop of their own.
    int32_t indexes[TILE_MAX_COLUMNS];
    RadialIndexes(dxs + mapped, columns - mapped, dy, indexes + mapped);
    Fixed pairs[2 * TILE_MAX_COLUMNS];
    int32_t lastIndex = -1;
    int16_t lastMask = MAP_NO_MASK;
    Fixed v = 0;
    for (int32_t c = mapped; c < columns; ++c) {
        int32_t index = indexes[c];
        Fixed scale = ProfileEntry(geometry, index);
        int16_t mask = WITH_MASK ? maskRow[c] : MAP_NO_MASK;
        if (WITH_MASK)
            scale = MaskedScale(scale, mask);
        if (index != lastIndex || mask != lastMask) {
            v = SourceRow(geometry, FixMulInline(dy, scale));
            lastIndex = index;
            lastMask = mask;
        }
        pairs[2 * c] = v;
        pairs[2 * c + 1] = SourceColumn(geometry, FixMulInline(dxs[c], scale));
    }
    StoreFixedRun(out + 2 * mapped, pairs + 2 * mapped, 2 * (columns - mapped));
}

// Pair layout through MapCoordinate's steps, with what a row or a column shares computed
// once: the stretched column offsets for the tile; with the mask in the one-axis modes,
// the row's undisplaced source row and each column's scale (horizontal), or the row's
// scale and each column's undisplaced source column (vertical). Where the mask byte
// repeats along the axis that is displaced, so does the result.
bool FillMappedPairs(const FilterParamBlock& block, const MapGeometry& geometry, const TilePosition& tile,
                     int16_t mode, bool withMask, le32* out) {
    Fixed dxs[TILE_MAX_COLUMNS];
    Fixed perColumn[TILE_MAX_COLUMNS];
    int16_t lastMask[TILE_MAX_COLUMNS];
    Fixed lastColumn[TILE_MAX_COLUMNS];
    // The lanes do the 32-bit path's bodies; the 16-bit path keeps to its own.
    bool lanes = !OnSixteenBitPath() && LaneRowsInUse();
    for (int32_t c = 0; c < tile.columns; ++c) {
        lastMask[c] = MAP_NO_MASK;
        dxs[c] = StretchedColumnOffset(geometry, static_cast<int16_t>(tile.colStart + c));
        if (withMask && mode == MODE_HORIZONTAL)
            perColumn[c] = ProfileEntry(geometry, AxisIndex(dxs[c]));
        if (withMask && mode == MODE_VERTICAL)
            perColumn[c] = SourceColumn(geometry, dxs[c]);
    }
    TileMask mask = withMask ? ResolveTileMask(block, tile) : TileMask{nullptr, 0};
    // The mask's rows lie an image row apart, which the processor does not foresee, so
    // each row would wait for memory in turn: asked for all at once, the waits overlap.
    if (mask.firstRow != nullptr)
        for (int32_t r = 0; r < tile.rows; ++r)
            for (int32_t offset = 0; offset < tile.columns + 64; offset += 64)
                __builtin_prefetch(mask.Row(r) + std::min(offset, tile.columns - 1));
    for (int32_t row = tile.rowStart; row < tile.rowStart + tile.rows; ++row) {
        const uint8_t* maskRow = mask.Row(row - tile.rowStart);
        if (!RowPrologue(tile.columns))
            return false;
        Fixed dy = StretchedRowOffset(geometry, static_cast<int16_t>(row));
        if (!withMask || mode == MODE_NORMAL) {
            if (withMask)
                MapRowBothAxes<true>(geometry, dxs, tile.columns, dy, maskRow, out);
            else
                MapRowBothAxes<false>(geometry, dxs, tile.columns, dy, nullptr, out);
        } else {
            // The one-axis modes with the mask: sets of eight in the lanes, then the rest.
            Fixed pairs[2 * TILE_MAX_COLUMNS];
            int32_t mapped =
                lanes ? MapRowInLanes(geometry, mode, {dxs, tile.columns, dy, perColumn, maskRow}, out) : 0;
            if (mode == MODE_HORIZONTAL) {
                Fixed v = SourceRow(geometry, dy);
                for (int32_t c = mapped; c < tile.columns; ++c) {
                    // A column's source column depends on its mask byte only.
                    if (maskRow[c] != lastMask[c]) {
                        lastMask[c] = maskRow[c];
                        Fixed scale = MaskedScale(perColumn[c], lastMask[c]);
                        lastColumn[c] = SourceColumn(geometry, FixMulInline(dxs[c], scale));
                    }
                    pairs[2 * c] = v;
                    pairs[2 * c + 1] = lastColumn[c];
                }
            } else {
                Fixed rowScale = ProfileEntry(geometry, AxisIndex(dy));
                // Along the row the source row depends on the mask byte only.
                int16_t previousMask = MAP_NO_MASK;
                Fixed v = 0;
                for (int32_t c = mapped; c < tile.columns; ++c) {
                    if (maskRow[c] != previousMask) {
                        previousMask = maskRow[c];
                        v = SourceRow(geometry, FixMulInline(dy, MaskedScale(rowScale, previousMask)));
                    }
                    pairs[2 * c] = v;
                    pairs[2 * c + 1] = perColumn[c];
                }
            }
            StoreFixedRun(out + 2 * mapped, pairs + 2 * mapped, 2 * (tile.columns - mapped));
        }
        out += 2 * tile.columns;
    }
    return true;
}

// Pair layout, one mapped value a row; the column passes through untouched.
bool FillVerticalPairs(const MapGeometry& geometry, const TilePosition& tile, le32* out) {
    for (int32_t row = tile.rowStart; row < tile.rowStart + tile.rows; ++row) {
        if (!RowPrologue(tile.columns))
            return false;
        Fixed v = MapVertical(geometry, static_cast<int16_t>(row));
        for (int32_t c = 0; c < tile.columns; ++c) {
            StoreFixed(out[0], v);
            StoreFixed(out[1], WholeFixed(static_cast<int16_t>(tile.colStart + c)));
            out += 2;
        }
    }
    return true;
}

// Single layout: the first row is mapped, every further row is a copy of it.
bool FillHorizontalRows(const MapGeometry& geometry, const TilePosition& tile, le32* out) {
    if (!RowPrologue(tile.columns))
        return false;
    for (int32_t c = 0; c < tile.columns; ++c)
        StoreFixed(out[c], MapHorizontal(geometry, static_cast<int16_t>(tile.colStart + c)));
    int32_t rowBytes = tile.columns * 4;
    for (int32_t r = 1; r < tile.rows; ++r) {
        if (!RowPrologue(tile.columns))
            return false;
        CopyLongs(pluginState.coordBuffer, FarAdd(pluginState.coordBuffer, r * rowBytes), rowBytes);
    }
    return true;
}

void RequestPairResampling(const FilterParamBlock& block, const TilePosition& tile) {
    const HostRect& bounds = block.selectionBounds;
    int16_t channels = block.channelCount.get();
    for (int16_t k = 0; k < channels; ++k)
        HostResample(pluginState.coordBuffer, FarAdd(block.sourcePixels.get(), k),
                     FarAdd(block.targetPixels.get(), k), static_cast<int16_t>(tile.rows),
                     static_cast<int16_t>(tile.columns), block.sourceRowStride.get(), channels,
                     block.targetRowStride.get(), channels, 0,
                     static_cast<int16_t>(bounds.bottom.get() - bounds.top.get()), 0,
                     static_cast<int16_t>(bounds.right.get() - bounds.left.get()), pluginState.resampleParam);
}

// Tile row r comes from source row rowStart + r, so the source starts at the tile's row.
void RequestRowResampling(const FilterParamBlock& block, const TilePosition& tile) {
    const HostRect& bounds = block.selectionBounds;
    int16_t channels = block.channelCount.get();
    int32_t rowOffset = WrapMul(tile.rowStart, block.sourceRowStride.get());
    for (int16_t k = 0; k < channels; ++k)
        HostResampleRows(pluginState.coordBuffer, FarAdd(block.sourcePixels.get(), rowOffset + k),
                         FarAdd(block.targetPixels.get(), k), static_cast<int16_t>(tile.rows),
                         static_cast<int16_t>(tile.columns), block.sourceRowStride.get(), channels,
                         block.targetRowStride.get(), channels, 0,
                         static_cast<int16_t>(bounds.right.get() - bounds.left.get()),
                         pluginState.resampleParam);
}

void EndRun(FilterParamBlock& block, bool maskInUse) {
    HostRect empty{};
    block.sourceArea = empty;
    block.targetArea = empty;
    if (maskInUse)
        block.maskArea = empty;
}

// Left to right within a band of rows, bands from top to bottom; all in 16 bits.
void AdvanceTile(FilterParamBlock& block, bool maskInUse) {
    HostRect& target = block.targetArea;
    const HostRect& bounds = block.selectionBounds;
    auto add = [](const le16& a, int32_t b) {
        return static_cast<int16_t>(a.get() + static_cast<int16_t>(b));
    };
    if (target.right.get() != bounds.right.get()) {
        target.left.set(add(target.left, pluginState.tileWidth));
        target.right.set(add(target.right, pluginState.tileWidth));
        if (target.right.get() >= bounds.right.get())
            target.right = bounds.right;
    } else if (target.bottom.get() != bounds.bottom.get()) {
        target.left = bounds.left;
        target.right.set(add(bounds.left, pluginState.tileWidth));
        target.bottom.set(add(target.bottom, pluginState.tileHeight));
        target.top.set(add(target.top, pluginState.tileHeight));
        if (target.bottom.get() >= bounds.bottom.get())
            target.bottom = bounds.bottom;
    } else {
        EndRun(block, maskInUse);
    }
}

} // namespace

void FilterNextTile() {
    FilterParamBlock& block = CurrentParamBlock();
    FilterSettings& settings = CurrentSettings();
    int16_t mode = settings.mode.get();
    FARPTR table = settings.profileTable.get();
    bool maskInUse = IsMaskInUse(block);
    TilePosition tile = LocateTile(block);

    // Without both the table and the buffer (a failed build) there is nothing to map with.
    if (table == 0 || pluginState.coordBuffer == 0) {
        pluginState.resultCode = ERR_NO_MEMORY;
        return;
    }
    // A continue call after the run has ended, or on an empty area: nothing is left.
    if (tile.rows <= 0 || tile.columns <= 0) {
        EndRun(block, maskInUse);
        return;
    }
    // A target area the plug-in did not ask for cannot be mapped safely.
    if (!FitsRun(tile)) {
        pluginState.resultCode = ERR_NO_MEMORY;
        return;
    }
    if (maskInUse)
        block.maskFollowUp = 0;

    bool known = mode == MODE_NORMAL || mode == MODE_HORIZONTAL || mode == MODE_VERTICAL;
    if (known) {
        auto* entries = static_cast<const le32*>(
            FarResolve(table, static_cast<DWORD>(pluginState.profileRadius + 1) * 4));
        MapGeometry geometry = CurrentMapGeometry(entries);
        bool single = !maskInUse && mode == MODE_HORIZONTAL;
        DWORD bytes = static_cast<DWORD>(tile.rows * tile.columns) * (single ? 4 : 8);
        auto* out = static_cast<le32*>(FarResolve(pluginState.coordBuffer, bytes));
        bool filled = maskInUse               ? FillMappedPairs(block, geometry, tile, mode, true, out)
                      : mode == MODE_NORMAL   ? FillMappedPairs(block, geometry, tile, mode, false, out)
                      : mode == MODE_VERTICAL ? FillVerticalPairs(geometry, tile, out)
                                              : FillHorizontalRows(geometry, tile, out);
        if (!filled)
            return;
        if (single)
            RequestRowResampling(block, tile);
        else
            RequestPairResampling(block, tile);
    }
    AdvanceTile(block, maskInUse);
}
