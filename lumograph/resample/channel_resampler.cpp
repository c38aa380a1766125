#include "lumograph/resample/channel_resampler.h"
#include "lumograph/resample/fixed_position.h"
#include "lumograph/resample/interpolation.h"
#include "lumograph/resample/sse41_choice.h"
#include <cstring>
#include <immintrin.h>

namespace {
// Blends 2 x 2 neighbours with 8-bit weights; equal neighbours give the value back exactly.
inline uint8_t Blend(const uint8_t* p, ptrdiff_t right, ptrdiff_t down, uint32_t weights) {
    int32_t fx = static_cast<int32_t>(weights & 0xFFFF);
    int32_t fy = static_cast<int32_t>(weights >> 16);
    int32_t a = p[0], b = p[right], c = p[down], d = p[down + right];
    int32_t upper = (a << 8) + (b - a) * fx;
    int32_t lower = (c << 8) + (d - c) * fx;
    return static_cast<uint8_t>(((upper << 8) + (lower - upper) * fy + 32768) >> 16);
}
} // namespace

bool ChannelResampler::Reusable(const Geometry& geometry, const uint8_t* positions, size_t positionBytes) {
    bool same = havePlan && geometry == planned && plannedPositions.size() == positionBytes &&
                std::memcmp(plannedPositions.data(), positions, positionBytes) == 0;
    if (same) {
        ++reused;
        return true;
    }
    planned = geometry;
    havePlan = true;
    // Filled by the plan, which reads the positions anyway.
    plannedPositions.resize(positionBytes);
    size_t samples = static_cast<size_t>(geometry.rows) * static_cast<size_t>(geometry.columns);
    offsets.resize(samples);
    weights.resize(samples);
    nextColumn = geometry.bounds.right - geometry.bounds.left >= 2 ? geometry.columnStep : 0;
    nextRow = !geometry.rowsOnly && geometry.bounds.bottom - geometry.bounds.top >= 2 ? geometry.rowStep : 0;
    return false;
}

namespace {
// Four samples at a time of the plan below, in 32-bit lanes: the caller has checked that
// every bound fits a Fixed and every offset 31 bits. The same results as the scalar loop.
__attribute__((target("sse4.1"))) size_t PlanBilinearFour(const uint8_t* positions, size_t samples,
                                                          const SampleBounds& b, bool rowNeighbour,
                                                          bool columnNeighbour, int32_t rowStep,
                                                          int32_t columnStep, ptrdiff_t* offsets,
                                                          uint32_t* weights, uint8_t* copy) {
    const __m128i top = _mm_set1_epi32(b.top * 65536), bottom = _mm_set1_epi32((b.bottom - 1) * 65536);
    const __m128i left = _mm_set1_epi32(b.left * 65536), right = _mm_set1_epi32((b.right - 1) * 65536);
    const __m128i lastRow = _mm_set1_epi32(b.bottom - 1), lastColumn = _mm_set1_epi32(b.right - 1);
    const __m128i rowNeighbours = _mm_set1_epi32(rowNeighbour ? -1 : 0);
    const __m128i columnNeighbours = _mm_set1_epi32(columnNeighbour ? -1 : 0);
    const __m128i fraction = _mm_set1_epi32(255), full = _mm_set1_epi32(256);
    const __m128i rowSteps = _mm_set1_epi32(rowStep), columnSteps = _mm_set1_epi32(columnStep);
    size_t i = 0;
    for (; i + 4 <= samples; i += 4) {
        __m128 first = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(positions + 8 * i)));
        __m128 second =
            _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(positions + 8 * i + 16)));
        _mm_storeu_ps(reinterpret_cast<float*>(copy + 8 * i), first);
        _mm_storeu_ps(reinterpret_cast<float*>(copy + 8 * i + 16), second);
        __m128i v = _mm_castps_si128(_mm_shuffle_ps(first, second, _MM_SHUFFLE(2, 0, 2, 0)));
        __m128i h = _mm_castps_si128(_mm_shuffle_ps(first, second, _MM_SHUFFLE(3, 1, 3, 1)));
        v = _mm_min_epi32(_mm_max_epi32(v, top), bottom);
        h = _mm_min_epi32(_mm_max_epi32(h, left), right);
        __m128i row = _mm_srai_epi32(v, 16), column = _mm_srai_epi32(h, 16);
        __m128i fy = _mm_and_si128(_mm_srai_epi32(v, 8), fraction);
        __m128i fx = _mm_and_si128(_mm_srai_epi32(h, 8), fraction);
        // The last pixel as full weight on the one before it.
        __m128i rowAtLast = _mm_and_si128(_mm_cmpeq_epi32(row, lastRow), rowNeighbours);
        __m128i columnAtLast = _mm_and_si128(_mm_cmpeq_epi32(column, lastColumn), columnNeighbours);
        row = _mm_add_epi32(row, rowAtLast);
        column = _mm_add_epi32(column, columnAtLast);
        fy = _mm_blendv_epi8(fy, full, rowAtLast);
        fx = _mm_blendv_epi8(fx, full, columnAtLast);
        __m128i offset = _mm_add_epi32(_mm_mullo_epi32(row, rowSteps), _mm_mullo_epi32(column, columnSteps));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(offsets + i), _mm_cvtepi32_epi64(offset));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(offsets + i + 2),
                         _mm_cvtepi32_epi64(_mm_srli_si128(offset, 8)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(weights + i), _mm_or_si128(fx, _mm_slli_epi32(fy, 16)));
    }
    return i;
}
} // namespace

void ChannelResampler::PlanBilinear2D(const uint8_t* positions, const Geometry& g) {
    const SampleBounds& b = g.bounds;
    size_t samples = offsets.size();
    size_t i = 0;
    int64_t largest = int64_t{b.bottom} * g.rowStep + int64_t{b.right} * g.columnStep;
    bool fits = b.top >= 0 && b.left >= 0 && b.bottom <= 32767 && b.right <= 32767 && g.rowStep >= 0 &&
                g.columnStep >= 0 && largest < INT32_MAX;
    if (fits && UseSse41())
        i = PlanBilinearFour(positions, samples, b, nextRow != 0, nextColumn != 0,
                             static_cast<int32_t>(g.rowStep), static_cast<int32_t>(g.columnStep),
                             offsets.data(), weights.data(), plannedPositions.data());
    std::memcpy(plannedPositions.data() + 8 * i, positions + 8 * i, 8 * (samples - i));
    for (; i < samples; ++i) {
        int64_t v = ClampPosition(ReadFixed(positions + 8 * i), b.top, b.bottom - 1);
        int64_t h = ClampPosition(ReadFixed(positions + 8 * i + 4), b.left, b.right - 1);
        int32_t row, column;
        uint32_t fy, fx;
        SplitPosition(v, b.bottom - 1, nextRow != 0, row, fy);
        SplitPosition(h, b.right - 1, nextColumn != 0, column, fx);
        offsets[i] = row * g.rowStep + column * g.columnStep;
        weights[i] = fx | fy << 16;
    }
}

void ChannelResampler::PlanNearest2D(const uint8_t* positions, const Geometry& g) {
    const SampleBounds& b = g.bounds;
    size_t samples = offsets.size();
    for (size_t i = 0; i < samples; ++i) {
        // Round half up, then clamp: the same pixel as clamping first.
        int64_t row = (int64_t{ReadFixed(positions + 8 * i)} + 0x8000) >> 16;
        int64_t column = (int64_t{ReadFixed(positions + 8 * i + 4)} + 0x8000) >> 16;
        row = std::clamp<int64_t>(row, b.top, b.bottom - 1);
        column = std::clamp<int64_t>(column, b.left, b.right - 1);
        offsets[i] = row * g.rowStep + column * g.columnStep;
        weights[i] = 0;
    }
}

void ChannelResampler::PlanRows(const uint8_t* positions, const Geometry& g) {
    const SampleBounds& b = g.bounds;
    bool nearest = g.interpolation == INTERP_NEAREST;
    for (int32_t r = 0; r < g.rows; ++r) {
        for (int32_t c = 0; c < g.columns; ++c) {
            size_t i = static_cast<size_t>(r) * static_cast<size_t>(g.columns) + static_cast<size_t>(c);
            int32_t position = ReadFixed(positions + 4 * i);
            int32_t column;
            uint32_t fx = 0;
            if (nearest) {
                column = static_cast<int32_t>(
                    std::clamp<int64_t>((int64_t{position} + 0x8000) >> 16, b.left, b.right - 1));
            } else {
                SplitPosition(ClampPosition(position, b.left, b.right - 1), b.right - 1, nextColumn != 0,
                              column, fx);
            }
            offsets[i] = r * g.rowStep + column * g.columnStep;
            weights[i] = fx;
        }
    }
}

namespace {
void BlendPlanned(const std::vector<ptrdiff_t>& offsets, const std::vector<uint32_t>& weights,
                  ptrdiff_t right, ptrdiff_t down, bool nearest, int32_t rows, int32_t columns,
                  const SourcePlane& source, const TargetPlane& target) {
    const ptrdiff_t* offset = offsets.data();
    const uint32_t* weight = weights.data();
    for (int32_t r = 0; r < rows; ++r) {
        uint8_t* out = target.base + r * target.rowStep;
        if (nearest) {
            for (int32_t c = 0; c < columns; ++c, out += target.columnStep)
                *out = source.base[*offset++];
        } else {
            for (int32_t c = 0; c < columns; ++c, out += target.columnStep)
                *out = Blend(source.base + *offset++, right, down, *weight++);
        }
    }
}
} // namespace

namespace {
// Blends all `Channels` channels of every planned sample into `kept` and writes channel 0.
template <int Channels>
void BlendAllChannels(const std::vector<ptrdiff_t>& offsets, const std::vector<uint32_t>& weights,
                      ptrdiff_t right, ptrdiff_t down, bool nearest, int32_t rows, int32_t columns,
                      const SourcePlane& source, const TargetPlane& target, uint8_t* kept) {
    const ptrdiff_t* offset = offsets.data();
    const uint32_t* weight = weights.data();
    for (int32_t r = 0; r < rows; ++r) {
        uint8_t* out = target.base + r * target.rowStep;
        for (int32_t c = 0; c < columns; ++c, out += target.columnStep, kept += Channels) {
            const uint8_t* p = source.base + *offset++;
            uint32_t w = *weight++;
            for (int k = 0; k < Channels; ++k)
                kept[k] = nearest ? p[k] : Blend(p + k, right, down, w);
            *out = kept[0];
        }
    }
}

// The same blend, four channels at a time in 32-bit lanes; the same results bit for bit.
template <int Channels> __attribute__((target("sse4.1"))) inline __m128i LoadPixel(const uint8_t* p) {
    // Assembled in a register: a partial copy through memory would stall the load.
    uint32_t bytes;
    if constexpr (Channels == 4) {
        std::memcpy(&bytes, p, 4);
    } else {
        uint16_t low;
        std::memcpy(&low, p, 2); // no byte past the pixel is read
        bytes = low | static_cast<uint32_t>(p[2]) << 16;
    }
    return _mm_cvtepu8_epi32(_mm_cvtsi32_si128(static_cast<int>(bytes)));
}

template <int Channels>
__attribute__((target("sse4.1"))) void
BlendAllChannelsSse41(const std::vector<ptrdiff_t>& offsets, const std::vector<uint32_t>& weights,
                      ptrdiff_t right, ptrdiff_t down, int32_t rows, int32_t columns,
                      const SourcePlane& source, const TargetPlane& target, uint8_t* kept) {
    const ptrdiff_t* offset = offsets.data();
    const uint32_t* weight = weights.data();
    const __m128i half = _mm_set1_epi32(32768);
    for (int32_t r = 0; r < rows; ++r) {
        uint8_t* out = target.base + r * target.rowStep;
        for (int32_t c = 0; c < columns; ++c, out += target.columnStep, kept += Channels) {
            const uint8_t* p = source.base + *offset++;
            uint32_t w = *weight++;
            __m128i fx = _mm_set1_epi32(static_cast<int>(w & 0xFFFF));
            __m128i fy = _mm_set1_epi32(static_cast<int>(w >> 16));
            __m128i a = LoadPixel<Channels>(p), b = LoadPixel<Channels>(p + right);
            __m128i cc = LoadPixel<Channels>(p + down), d = LoadPixel<Channels>(p + down + right);
            __m128i upper = _mm_add_epi32(_mm_slli_epi32(a, 8), _mm_mullo_epi32(_mm_sub_epi32(b, a), fx));
            __m128i lower = _mm_add_epi32(_mm_slli_epi32(cc, 8), _mm_mullo_epi32(_mm_sub_epi32(d, cc), fx));
            __m128i value =
                _mm_add_epi32(_mm_slli_epi32(upper, 8), _mm_mullo_epi32(_mm_sub_epi32(lower, upper), fy));
            value = _mm_srli_epi32(_mm_add_epi32(value, half), 16);
            __m128i packed = _mm_packus_epi16(_mm_packus_epi32(value, value), value);
            uint32_t bytes = static_cast<uint32_t>(_mm_cvtsi128_si32(packed));
            kept[0] = static_cast<uint8_t>(bytes);
            kept[1] = static_cast<uint8_t>(bytes >> 8);
            kept[2] = static_cast<uint8_t>(bytes >> 16);
            if constexpr (Channels == 4)
                kept[3] = static_cast<uint8_t>(bytes >> 24);
            *out = kept[0];
        }
    }
}

void WriteKept(const uint8_t* kept, int32_t channels, int32_t rows, int32_t columns,
               const TargetPlane& target) {
    for (int32_t r = 0; r < rows; ++r) {
        uint8_t* out = target.base + r * target.rowStep;
        for (int32_t c = 0; c < columns; ++c, out += target.columnStep, kept += channels)
            *out = *kept;
    }
}
} // namespace

void ChannelResampler::Resample2D(const uint8_t* positions, int32_t rows, int32_t columns,
                                  const SourcePlane& source, const TargetPlane& target,
                                  const SampleBounds& bounds, int16_t interpolation, bool wholePixels) {
    if (rows <= 0 || columns <= 0)
        return;
    if (interpolation == INTERP_BICUBIC) {
        keptChannels = 0;
        ResampleBicubic2D(positions, rows, columns, source, target, bounds);
        return;
    }
    bool nearest = interpolation == INTERP_NEAREST;
    Geometry geometry{
        rows, columns, source.rowStep, source.columnStep, bounds, nearest ? INTERP_NEAREST : INTERP_BILINEAR,
        false};
    size_t positionBytes = static_cast<size_t>(rows) * static_cast<size_t>(columns) * 8;
    bool reused = Reusable(geometry, positions, positionBytes);
    if (!reused && nearest) {
        PlanNearest2D(positions, geometry);
        std::memcpy(plannedPositions.data(), positions, positionBytes);
    } else if (!reused)
        PlanBilinear2D(positions, geometry);
    BlendWithPlan(reused, nearest, nextRow, rows, columns, source, target, wholePixels);
}

void ChannelResampler::BlendWithPlan(bool reused, bool nearest, ptrdiff_t down, int32_t rows, int32_t columns,
                                     const SourcePlane& source, const TargetPlane& target, bool wholePixels) {
    if (!reused)
        keptChannels = 0;
    if (reused && keptChannels > 0 && source.base > keptBase && source.base < keptBase + keptChannels) {
        // A later channel of the pixels blended ahead with the same plan.
        WriteKept(kept.data() + (source.base - keptBase), keptChannels, rows, columns, target);
        ++keptAnswers;
        return;
    }
    ptrdiff_t channels = source.columnStep;
    if (wholePixels && channels >= 2 && channels <= 4) {
        kept.resize(offsets.size() * static_cast<size_t>(channels));
        if (!nearest && channels >= 3 && UseSse41()) {
            if (channels == 3)
                BlendAllChannelsSse41<3>(offsets, weights, nextColumn, down, rows, columns, source, target,
                                         kept.data());
            else
                BlendAllChannelsSse41<4>(offsets, weights, nextColumn, down, rows, columns, source, target,
                                         kept.data());
        } else if (channels == 2)
            BlendAllChannels<2>(offsets, weights, nextColumn, down, nearest, rows, columns, source, target,
                                kept.data());
        else if (channels == 3)
            BlendAllChannels<3>(offsets, weights, nextColumn, down, nearest, rows, columns, source, target,
                                kept.data());
        else
            BlendAllChannels<4>(offsets, weights, nextColumn, down, nearest, rows, columns, source, target,
                                kept.data());
        keptBase = source.base;
        keptChannels = static_cast<int32_t>(channels);
        return;
    }
    keptChannels = 0;
    BlendPlanned(offsets, weights, nextColumn, down, nearest, rows, columns, source, target);
}

void ChannelResampler::Resample(const ResampleJob& job) {
    if (job.rowsOnly)
        ResampleRows(job.positions, job.rows, job.columns, job.source, job.target, job.bounds,
                     job.interpolation, job.wholePixels);
    else
        Resample2D(job.positions, job.rows, job.columns, job.source, job.target, job.bounds,
                   job.interpolation, job.wholePixels);
}

void ChannelResampler::ResampleRows(const uint8_t* positions, int32_t rows, int32_t columns,
                                    const SourcePlane& source, const TargetPlane& target,
                                    const SampleBounds& bounds, int16_t interpolation, bool wholePixels) {
    if (rows <= 0 || columns <= 0)
        return;
    if (interpolation == INTERP_BICUBIC) {
        keptChannels = 0;
        ResampleBicubicRows(positions, rows, columns, source, target, bounds);
        return;
    }
    bool nearest = interpolation == INTERP_NEAREST;
    SampleBounds horizontal{0, 1, bounds.left, bounds.right};
    Geometry geometry{rows,
                      columns,
                      source.rowStep,
                      source.columnStep,
                      horizontal,
                      nearest ? INTERP_NEAREST : INTERP_BILINEAR,
                      true};
    size_t positionBytes = static_cast<size_t>(rows) * static_cast<size_t>(columns) * 4;
    bool reused = Reusable(geometry, positions, positionBytes);
    if (!reused) {
        PlanRows(positions, geometry);
        std::memcpy(plannedPositions.data(), positions, positionBytes);
    }
    BlendWithPlan(reused, nearest, 0, rows, columns, source, target, wholePixels);
}
