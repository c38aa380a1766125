// Row mapping eight pixels at a time in 256-bit lanes, where the processor has them: the
// steps of MapStretched for each pixel, with FIXMUL's 32-bit body
// done lane by lane, so that every coordinate is the one the scalar steps give.
#pragma once
#include "engine/coordinate_mapping.h"

// True when the processor has the lanes and the tests have not switched them off.
bool LaneRowsInUse();

// Tests clear this to run the scalar rows on a processor that has the lanes.
extern bool laneRowsAllowed;

// A row for the lanes: its pixels' stretched column offsets, the row's offset and, where
// they are used, each column's scale and the row's mask bytes.
struct LaneRow {
    const Fixed* dxs;
    int32_t columns;
    Fixed dy;
    const Fixed* columnScales; // the horizontal mode: ProfileEntry of each column's AxisIndex
    const uint8_t* maskRow;    // null without the mask
};

// Maps the first columns - columns % 8 pixels of a row into the pair layout (v, h) as
// MapStretched does in `mode`: the normal mode takes the radial indexes in the lanes, the
// horizontal mode the columns' scales, the vertical mode the row's. Returns how many it
// mapped.
int32_t MapRowInLanes(const MapGeometry& geometry, int16_t mode, const LaneRow& row, le32* pairs);

// RadialIndexes of the first columns - columns % 8 pixels of a row, by the root MapRowInLanes
// takes (single precision, corrected to the exact floor root), for the tests. Returns how
// many it gave.
int32_t RadialIndexesInLanes(const Fixed* dxs, int32_t columns, Fixed dy, int32_t* indexes);

// The floor roots of eight radicands of at most 2^31 in the lanes, for the tests.
void FloorRootsInLanes(const uint32_t* radicands, uint32_t* roots);

// FIXMUL of eight pairs in the lanes, for the tests: out[i] = FIXMUL(a[i], b[i]) on the
// 32-bit path.
void FixMulInLanes(const Fixed* a, const Fixed* b, Fixed* out);

// The same where every a[i] is whole (its low 16 bits 0), and where every a[i] lies
// from -0xFFFF to 0x10000 (the product then lies in [-2^47, 2^47)).
void FixMulWholeInLanes(const Fixed* a, const Fixed* b, Fixed* out);
void FixMulShortInLanes(const Fixed* a, const Fixed* b, Fixed* out);
