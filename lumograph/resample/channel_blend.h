// One bilinear blend of every channel of planned samples, as the processor codes take
// it, and the scalar blend of one pixel that each of them falls back on.
#pragma once
#include "lumograph/resample/bilinear_blend.h"
#include "lumograph/resample/resample_job.h"
#include <algorithm>
#include <cstring>

struct ChannelBlend {
    const ptrdiff_t* offsets; // per sample, as the plan has them
    const uint32_t* weights;
    ptrdiff_t right, down; // the plan's neighbour steps
    int32_t rows, columns;
    SourcePlane source;
    TargetPlane target; // channel 0 is written here
    uint8_t* kept;      // every channel of every sample, and 16 bytes to spare
    // A sample at an offset up to this may be read 8 bytes at a time from the offset and
    // from offset + down without leaving the bytes the request can reach.
    ptrdiff_t wideReadLimit;
};

// Bytes the vector codes may write past the last kept sample.
constexpr size_t KEPT_SPARE_BYTES = 16;

// The source rows a tile needs are seldom in the cache, and the samples of one target row
// reach only a few lines of each: the vector codes fetch the lines a few rows ahead.
constexpr int32_t PREFETCH_ROWS = 4;

// Fetches the lines of the sample `ahead` samples on from `offset` (or of the last one).
inline void FetchAhead(const uint8_t* source, const ptrdiff_t* offset, const ptrdiff_t* lastOffset,
                       ptrdiff_t ahead, ptrdiff_t down) {
    __builtin_prefetch(source + *std::min(offset + ahead, lastOffset) + down);
}

// 8 bytes read as one value: a plain load, which the sanitizers check like any other.
inline int64_t ReadEight(const uint8_t* p) {
    int64_t bytes;
    std::memcpy(&bytes, p, sizeof bytes);
    return bytes;
}

template <int Channels>
inline void BlendPixel(const uint8_t* p, ptrdiff_t right, ptrdiff_t down, uint32_t weights, uint8_t* kept) {
    for (int k = 0; k < Channels; ++k)
        kept[k] = BlendBilinear(p + k, right, down, weights);
}
