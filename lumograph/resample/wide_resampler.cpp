/*
 * Resamples one 16-bit channel directly from the positions, without storing a plan. Bicubic
 * requests are handed on whole; for the others each position is split into a pixel and a weight
 * per axis, and the sample is copied or blended from up to four neighbours. The positions are read
 * as one dense run, row by row.
 */
#include "lumograph/resample/wide_resampler.h"
#include "lumograph/resample/bicubic.h"
#include "lumograph/resample/fixed_position.h"
#include "lumograph/resample/interpolation.h"
#include <cstring>

namespace {
// Copied bytewise because the steps are in bytes and an address need not be aligned for uint16_t.
inline int64_t At(const uint8_t* p) {
    uint16_t value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

inline void Put(uint8_t* p, int64_t value) {
    uint16_t sample = static_cast<uint16_t>(value);
    std::memcpy(p, &sample, sizeof sample);
}

// The 8-bit blend's formula on 16-bit values: 8-bit weights, one rounding at the end.
inline int64_t Blend(const uint8_t* p, ptrdiff_t right, ptrdiff_t down, uint32_t fx, uint32_t fy) {
    // 64-bit signed values keep negative differences intact and hold products near 65535 * 65536.
    // For 1000, 2000, 3000, 4000 with fx 64 and fy 128, upper is 320000, lower 832000, and the
    // result 2250.
    int64_t a = At(p), b = At(p + right), c = At(p + down), d = At(p + down + right);
    int64_t upper = (a << 8) + (b - a) * fx;
    int64_t lower = (c << 8) + (d - c) * fx;
    return ((upper << 8) + (lower - upper) * fy + 32768) >> 16;
}

// One axis of a position as the 8-bit plans take it: the pixel and its weight.
inline void Locate(int32_t position, int32_t first, int32_t last, bool nearest, int32_t& whole,
                   uint32_t& weight) {
    if (nearest) {
        whole = static_cast<int32_t>(std::clamp<int64_t>((int64_t{position} + 0x8000) >> 16, first, last));
        weight = 0;
        return;
    }
    SplitPosition(ClampPosition(position, first, last), last, last > first, whole, weight);
}
} // namespace

void ResampleWide(const ResampleJob& job) {
    if (job.interpolation == INTERP_BICUBIC) {
        ResampleBicubic(job, true);
        return;
    }
    const SampleBounds& b = job.bounds;
    const SourcePlane& source = job.source;
    const uint8_t* positions = job.positions;
    bool nearest = job.interpolation == INTERP_NEAREST;
    // Must agree with the `last > first` test in Locate: a weight that leans on a neighbour needs
    // a non-zero step to reach it.
    ptrdiff_t right = b.right - b.left >= 2 ? source.columnStep : 0;
    ptrdiff_t down = !job.rowsOnly && b.bottom - b.top >= 2 ? source.rowStep : 0;
    for (int32_t r = 0; r < job.rows; ++r) {
        uint8_t* out = job.target.base + r * job.target.rowStep;
        for (int32_t c = 0; c < job.columns; ++c, out += job.target.columnStep) {
            // A rows request takes target row r from source row r.
            int32_t row = r, column;
            uint32_t fy = 0, fx;
            if (!job.rowsOnly) {
                // The vertical value comes first in each pair; a rows request has only the
                // horizontal one and keeps fy at 0.
                Locate(ReadFixed(positions), b.top, b.bottom - 1, nearest, row, fy);
                positions += 4;
            }
            Locate(ReadFixed(positions), b.left, b.right - 1, nearest, column, fx);
            positions += 4;
            const uint8_t* p = source.base + row * source.rowStep + column * source.columnStep;
            Put(out, nearest ? At(p) : Blend(p, right, down, fx, fy));
        }
    }
}
