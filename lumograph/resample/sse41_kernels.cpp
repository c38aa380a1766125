#include "lumograph/resample/sse41_kernels.h"
#include <cstring>
#include <immintrin.h>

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

namespace {
// One pixel's channels widened to 32-bit lanes.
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
BlendAll(const ptrdiff_t* offset, const uint32_t* weight, ptrdiff_t right, ptrdiff_t down, int32_t rows,
         int32_t columns, const SourcePlane& source, const TargetPlane& target, uint8_t* kept) {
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
} // namespace

void BlendChannelsSse41(int32_t channels, const ptrdiff_t* offsets, const uint32_t* weights, ptrdiff_t right,
                        ptrdiff_t down, int32_t rows, int32_t columns, const SourcePlane& source,
                        const TargetPlane& target, uint8_t* kept) {
    if (channels == 3)
        BlendAll<3>(offsets, weights, right, down, rows, columns, source, target, kept);
    else
        BlendAll<4>(offsets, weights, right, down, rows, columns, source, target, kept);
}
