/*
 * Turns the fixed-point positions of a nearest or bilinear request into one source offset and one
 * packed pair of weights per sample. Of reduces a job to its geometry, and Matches compares that
 * and the position bytes with what the last Make or Remember stored. Make sets the neighbour steps
 * before it picks a planning loop, because the loops read them. Vector kernels may plan a leading
 * run of samples; the scalar loops finish the rest.
 */
#include "lumograph/resample/resample_plan.h"
#include "lumograph/resample/avx2_kernels.h"
#include "lumograph/resample/fixed_position.h"
#include "lumograph/resample/interpolation.h"
#include "lumograph/resample/simd_choice.h"
#include "lumograph/resample/sse41_kernels.h"
#include <climits>
#include <cstring>

ResamplePlan::Geometry ResamplePlan::Of(const ResampleJob& job) {
    // Rows requests ignore top and bottom, so these become 0 and 1; otherwise requests differing
    // only in those unused values would fail to match.
    SampleBounds bounds = job.rowsOnly ? SampleBounds{0, 1, job.bounds.left, job.bounds.right} : job.bounds;
    // A value other than nearest or bicubic is planned as bilinear and compares equal to it.
    int16_t interpolation = job.interpolation == INTERP_NEAREST   ? INTERP_NEAREST
                            : job.interpolation == INTERP_BICUBIC ? INTERP_BICUBIC
                                                                  : INTERP_BILINEAR;
    return Geometry{job.rows, job.columns,   job.source.rowStep, job.source.columnStep,
                    bounds,   interpolation, job.rowsOnly};
}

bool ResamplePlan::Matches(const Geometry& geometry, const uint8_t* positions, size_t positionBytes) const {
    // Sizes are compared before memcmp, which could otherwise read past the shorter buffer; `made`
    // keeps the zeroed initial geometry from matching.
    return made && geometry == planned && plannedPositions.size() == positionBytes &&
           std::memcmp(plannedPositions.data(), positions, positionBytes) == 0;
}

bool ResamplePlan::nearest() const {
    return planned.interpolation == INTERP_NEAREST;
}

void ResamplePlan::Remember(const Geometry& geometry, const uint8_t* positions, size_t positionBytes) {
    planned = geometry;
    made = true;
    plannedPositions.assign(positions, positions + positionBytes);
    // Leaves samples() at 0, so no offsets of an earlier plan remain beside the new geometry.
    offsets.clear();
    weights.clear();
}

void ResamplePlan::Make(const Geometry& geometry, const uint8_t* positions, size_t positionBytes) {
    planned = geometry;
    made = true;
    // Filled by the bilinear plan, which reads the positions anyway.
    plannedPositions.resize(positionBytes);
    size_t count = static_cast<size_t>(geometry.rows) * static_cast<size_t>(geometry.columns);
    offsets.resize(count);
    weights.resize(count);
    const SampleBounds& b = geometry.bounds;
    // A step of 0 makes the right neighbour the pixel itself, so blending a one-column source
    // stays within bounds.
    nextColumn = b.right - b.left >= 2 ? geometry.columnStep : 0;
    nextRow = !geometry.rowsOnly && b.bottom - b.top >= 2 ? geometry.rowStep : 0;
    if (geometry.rowsOnly) {
        PlanRows(positions);
        std::memcpy(plannedPositions.data(), positions, positionBytes);
    } else if (nearest()) {
        PlanNearest2D(positions);
        std::memcpy(plannedPositions.data(), positions, positionBytes);
    } else {
        PlanBilinear2D(positions);
    }
}

// Whether the 2D plans fit 32-bit lanes: bounds that fit a Fixed, offsets 31 bits.
bool ResamplePlan::FitsLanes(const Geometry& g) {
    const SampleBounds& b = g.bounds;
    // Uses the exclusive ends, so it is no smaller than any offset a clamped position can give.
    int64_t largest = int64_t{b.bottom} * g.rowStep + int64_t{b.right} * g.columnStep;
    return b.top >= 0 && b.left >= 0 && b.bottom <= 32767 && b.right <= 32767 && g.rowStep >= 0 &&
           g.columnStep >= 0 && largest < INT32_MAX;
}

void ResamplePlan::PlanBilinear2D(const uint8_t* positions) {
    const Geometry& g = planned;
    const SampleBounds& b = g.bounds;
    size_t count = offsets.size();
    size_t i = 0;
    bool fits = FitsLanes(g);
    if (fits && UseAvx2())
        i = PlanBilinearEight(positions, count, b, nextRow != 0, nextColumn != 0,
                              static_cast<int32_t>(g.rowStep), static_cast<int32_t>(g.columnStep),
                              offsets.data(), weights.data(), plannedPositions.data());
    else if (fits && UseSse41())
        i = PlanBilinearFour(positions, count, b, nextRow != 0, nextColumn != 0,
                             static_cast<int32_t>(g.rowStep), static_cast<int32_t>(g.columnStep),
                             offsets.data(), weights.data(), plannedPositions.data());
    // The kernel has already copied the positions of its i samples; this copies the rest, or
    // everything when i is 0. Matches needs the whole buffer.
    std::memcpy(plannedPositions.data() + 8 * i, positions + 8 * i, 8 * (count - i));
    for (; i < count; ++i) {
        int64_t v = ClampPosition(ReadFixed(positions + 8 * i), b.top, b.bottom - 1);
        int64_t h = ClampPosition(ReadFixed(positions + 8 * i + 4), b.left, b.right - 1);
        int32_t row, column;
        uint32_t fy, fx;
        SplitPosition(v, b.bottom - 1, nextRow != 0, row, fy);
        SplitPosition(h, b.right - 1, nextColumn != 0, column, fx);
        // Away from the last pixel, row 1.5 and column 2.25 with steps 12 and 3 give row 1, fy
        // 128, column 2, fx 64: offset 12 + 6 = 18, weights 0x00800040. A weight can be 256, so
        // each gets 16 bits.
        offsets[i] = row * g.rowStep + column * g.columnStep;
        weights[i] = fx | fy << 16;
    }
}

void ResamplePlan::PlanNearest2D(const uint8_t* positions) {
    const Geometry& g = planned;
    const SampleBounds& b = g.bounds;
    size_t count = offsets.size();
    size_t i = 0;
    if (FitsLanes(g) && UseAvx2())
        i = PlanNearestEight(positions, count, b, static_cast<int32_t>(g.rowStep),
                             static_cast<int32_t>(g.columnStep), offsets.data(), weights.data());
    for (; i < count; ++i) {
        // Round half up, then clamp: the same pixel as clamping first.
        int64_t row = (int64_t{ReadFixed(positions + 8 * i)} + 0x8000) >> 16;
        // Widened first, since adding 0x8000 to a position near the top of int32_t would overflow.
        int64_t column = (int64_t{ReadFixed(positions + 8 * i + 4)} + 0x8000) >> 16;
        row = std::clamp<int64_t>(row, b.top, b.bottom - 1);
        column = std::clamp<int64_t>(column, b.left, b.right - 1);
        offsets[i] = row * g.rowStep + column * g.columnStep;
        weights[i] = 0;
    }
}

void ResamplePlan::PlanRows(const uint8_t* positions) {
    const Geometry& g = planned;
    const SampleBounds& b = g.bounds;
    bool closest = nearest();
    for (int32_t r = 0; r < g.rows; ++r) {
        for (int32_t c = 0; c < g.columns; ++c) {
            size_t i = static_cast<size_t>(r) * static_cast<size_t>(g.columns) + static_cast<size_t>(c);
            int32_t position = ReadFixed(positions + 4 * i);
            int32_t column;
            uint32_t fx = 0;
            if (closest) {
                column = static_cast<int32_t>(
                    std::clamp<int64_t>((int64_t{position} + 0x8000) >> 16, b.left, b.right - 1));
            } else {
                SplitPosition(ClampPosition(position, b.left, b.right - 1), b.right - 1, nextColumn != 0,
                              column, fx);
            }
            // The row is not clamped, so source row r must exist for each target row. The vertical
            // half of the weights stays 0. Row 2, column 1.5 with steps 12 and 3 gives 24 + 3 = 27
            // and weight 128.
            offsets[i] = r * g.rowStep + column * g.columnStep;
            weights[i] = fx;
        }
    }
}
