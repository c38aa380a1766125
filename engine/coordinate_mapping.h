// The per-pixel mapping from a target pixel to its source point. A pure function of
// the pixel, the mode, an optional mask byte and the run's geometry and profile table,
// so that it can be used and tested without a host.
#pragma once
#include "engine/engine_assert.h"
#include "fixmath/fixmath.h"
#include "fixmath/fixmath_inline.h"
#include "host/protocol/le_field.h"
#include "host/protocol/plugin_codes.h"
#include <bit>
#include <cstdint>
#include <cstring>

// The run constants the mapping reads (written by BuildProfileTable) and a native view
// of the profile table, entries 0 to profileRadius.
struct MapGeometry {
    int32_t areaWidth;
    int32_t areaHeight;
    int16_t halfWidth;
    int16_t halfHeight;
    Fixed widthPerHeight;
    Fixed heightPerWidth;
    int16_t profileRadius;
    const le32* table;
};

// Source row and column relative to the area's top-left corner.
struct SourcePoint {
    Fixed v;
    Fixed h;
};

// The mask argument when no selection mask is in use (mask bytes are 0 to 255).
constexpr int16_t MAP_NO_MASK = -1;

// The geometry of the current run from pluginState, with the given native table view.
MapGeometry CurrentMapGeometry(const le32* table);

SourcePoint MapCoordinate(const MapGeometry& geometry, int16_t row, int16_t col, int16_t mode, int16_t mask);
// The h of MapCoordinate in MODE_HORIZONTAL, and the v in MODE_VERTICAL, without a mask.
Fixed MapHorizontal(const MapGeometry& geometry, int16_t col);
Fixed MapVertical(const MapGeometry& geometry, int16_t row);

// The steps of the mapping, inline so that the tile loop can hoist a row's share out of
// its column loop. Nothing here rounds differently from MapCoordinate: it is built from
// the same pieces. FIXMUL and SHORTHYPOT run for every pixel, so their inline forms are
// used (the same bodies, on the same instruction path).

// The table and the coordinate buffer hold little-endian Fixed values. LeField's byte
// loop is not merged into one access by the compiler, and these run for every pixel.
inline Fixed LoadFixed(const le32& field) {
    if constexpr (std::endian::native == std::endian::little) {
        Fixed value;
        std::memcpy(&value, field.bytes, 4);
        return value;
    }
    return field.get();
}

inline void StoreFixed(le32& field, Fixed value) {
    if constexpr (std::endian::native == std::endian::little)
        std::memcpy(field.bytes, &value, 4);
    else
        field.set(value);
}

// A run of values made in a native array, stored in one copy.
inline void StoreFixedRun(le32* fields, const Fixed* values, int32_t count) {
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(fields, values, static_cast<size_t>(count) * 4);
        return;
    }
    for (int32_t i = 0; i < count; ++i)
        fields[i].set(values[i]);
}

// n in the integer half of a Fixed; n is a 16-bit quantity, so this never overflows.
inline Fixed WholeFixed(int16_t n) {
    return static_cast<Fixed>(static_cast<uint32_t>(static_cast<uint16_t>(n)) << 16);
}

// The offsets from the centre, stretched so that the area becomes a square. The pixel
// offsets are whole, so the products are exact.
inline Fixed StretchedRowOffset(const MapGeometry& geometry, int16_t row) {
    Fixed dy = WholeFixed(static_cast<int16_t>(row - geometry.halfHeight));
    if (geometry.areaWidth > geometry.areaHeight)
        dy = FixMulInline(dy, geometry.widthPerHeight);
    return dy;
}

inline Fixed StretchedColumnOffset(const MapGeometry& geometry, int16_t col) {
    Fixed dx = WholeFixed(static_cast<int16_t>(col - geometry.halfWidth));
    if (geometry.areaWidth < geometry.areaHeight)
        dx = FixMulInline(dx, geometry.heightPerWidth);
    return dx;
}

// Whole quarter pixels of an offset, rounded toward minus infinity.
inline int32_t QuarterPixels(Fixed d) {
    return d >> 14;
}

inline int32_t RadialIndex(Fixed dx, Fixed dy) {
    return static_cast<int16_t>(
        ShortHypotInline(static_cast<int16_t>(QuarterPixels(dx)), static_cast<int16_t>(QuarterPixels(dy))));
}

// The radial indexes of a row of pixels at one vertical offset dy, RadialIndex of each.
// Along a row only the horizontal offset moves, by a few quarter pixels a column, so the
// root is carried from pixel to pixel: each step moves it until r^2 <= n < (r+1)^2 again,
// which is the exact floor root. A big step (a narrow area's stretch) takes a root of its
// own. The carried root is the 32-bit path's; the 16-bit path roots every pixel.
inline void RadialIndexesCarried(const Fixed* dxs, int32_t columns, Fixed dy, int32_t* indexes) {
    constexpr int32_t LARGEST_CARRIED_STEP = 8;
    auto qy = static_cast<int16_t>(QuarterPixels(dy));
    int32_t lastQx = 0;
    uint32_t root = 0, square = 0, nextSquare = 1;
    for (int32_t c = 0; c < columns; ++c) {
        auto qx = static_cast<int16_t>(QuarterPixels(dxs[c]));
        uint32_t n = ShortHypotRadicand(qx, qy);
        int32_t step = qx - lastQx;
        if (c == 0 || step > LARGEST_CARRIED_STEP || step < -LARGEST_CARRIED_STEP) {
            root = SmallRootInline32(n);
            square = root * root;
            nextSquare = square + 2 * root + 1; // at most 46341^2, below 2^32
        }
        while (nextSquare <= n) {
            square = nextSquare;
            nextSquare += 2 * root + 3;
            ++root;
        }
        while (square > n) {
            nextSquare = square;
            --root;
            square -= 2 * root + 1;
        }
        lastQx = qx;
        indexes[c] = static_cast<int16_t>(root);
    }
}

// The 16-bit path's row: SHORTHYPOT's own body for every pixel.
inline void RadialIndexesEach(const Fixed* dxs, int32_t columns, Fixed dy, int32_t* indexes) {
    for (int32_t c = 0; c < columns; ++c)
        indexes[c] = RadialIndex(dxs[c], dy);
}

inline void RadialIndexes(const Fixed* dxs, int32_t columns, Fixed dy, int32_t* indexes) {
    OnPath<RadialIndexesCarried, RadialIndexesEach>(dxs, columns, dy, indexes);
}

inline int32_t AxisIndex(Fixed d) {
    int32_t q = QuarterPixels(d);
    return static_cast<uint16_t>(q < 0 ? -q : q);
}

inline Fixed ProfileEntry(const MapGeometry& geometry, int32_t index) {
    // Holds for every pixel of the area: its stretched offset lies within the table's radius.
    ENGINE_ASSERT(index >= 0 && index <= geometry.profileRadius);
    return LoadFixed(geometry.table[index]);
}

// The mask byte m weighs the displacement by m/256: 0 keeps the pixel in place, 255
// leaves 1/256 of it undone.
inline Fixed MaskedScale(Fixed scale, int16_t mask) {
    return WrapAdd(FixMulInline(static_cast<Fixed>(mask) * 256, WrapAdd(scale, -0x10000)), 0x10000);
}

inline Fixed ShrinkRowOffset(const MapGeometry& geometry, Fixed y) {
    return geometry.areaWidth > geometry.areaHeight ? FixMulInline(y, geometry.heightPerWidth) : y;
}

inline Fixed ShrinkColumnOffset(const MapGeometry& geometry, Fixed x) {
    return geometry.areaWidth < geometry.areaHeight ? FixMulInline(x, geometry.widthPerHeight) : x;
}

// A displaced offset shrunk back and re-centred: the source row or column.
inline Fixed SourceRow(const MapGeometry& geometry, Fixed y) {
    return WrapAdd(ShrinkRowOffset(geometry, y), WholeFixed(geometry.halfHeight));
}

inline Fixed SourceColumn(const MapGeometry& geometry, Fixed x) {
    return WrapAdd(ShrinkColumnOffset(geometry, x), WholeFixed(geometry.halfWidth));
}

// Everything after the stretch: index, scale, displacement, shrink and re-centring.
inline SourcePoint MapStretched(const MapGeometry& geometry, Fixed dx, Fixed dy, int16_t mode, int16_t mask) {
    int32_t index = mode == MODE_NORMAL ? RadialIndex(dx, dy) : AxisIndex(mode == MODE_HORIZONTAL ? dx : dy);
    Fixed scale = ProfileEntry(geometry, index);
    if (mask != MAP_NO_MASK)
        scale = MaskedScale(scale, mask);
    Fixed x = mode == MODE_VERTICAL ? dx : FixMulInline(dx, scale);
    Fixed y = mode == MODE_HORIZONTAL ? dy : FixMulInline(dy, scale);
    return {SourceRow(geometry, y), SourceColumn(geometry, x)};
}

// The one-axis components alone: the other axis plays no part.
inline Fixed MapStretchedColumn(const MapGeometry& geometry, Fixed dx) {
    return SourceColumn(geometry, FixMulInline(dx, ProfileEntry(geometry, AxisIndex(dx))));
}

inline Fixed MapStretchedRow(const MapGeometry& geometry, Fixed dy) {
    return SourceRow(geometry, FixMulInline(dy, ProfileEntry(geometry, AxisIndex(dy))));
}
