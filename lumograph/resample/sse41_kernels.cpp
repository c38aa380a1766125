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
// The blend of the scalar code in 16-bit lanes, exactly: upper = a (256 - fx) + b fx and
// lower = c (256 - fx) + d fx as pairs of pixels and weights, each within 0..65280; then
// both less 32768 as signed pairs with (256 - fy, fy), and 32768 * 256 added back with
// the rounding half.
constexpr int CENTRED_ROUNDING = 32768 * 256 + 32768;

// Per 32-bit lane k: channel k of the top (or bottom) left pixel and of its right
// neighbour, zero-extended to 16 bits, out of 8 top bytes followed by 8 bottom bytes.
template <int Channels> __attribute__((target("sse4.1"))) inline __m128i PairMask(int row) {
    const int8_t base = static_cast<int8_t>(8 * row), none = -128;
    auto at = [&](int k, int pixel) {
        return k < Channels ? static_cast<int8_t>(base + pixel * Channels + k) : none;
    };
    return _mm_setr_epi8(at(0, 0), none, at(0, 1), none, at(1, 0), none, at(1, 1), none, at(2, 0), none,
                         at(2, 1), none, at(3, 0), none, at(3, 1), none);
}

// The weight pairs (256 - f, f) of the low half of `weights` (fx), or of the high (fy).
__attribute__((target("sse4.1"))) inline __m128i PairWeights(uint32_t f) {
    return _mm_set1_epi32(static_cast<int>(f << 16 | (256 - f)));
}

// One pixel's channels in 32-bit lanes, blended, from its 8 bytes at p and at p + down.
template <int Channels>
__attribute__((target("sse4.1"))) inline __m128i BlendPixelSse41(const uint8_t* p, ptrdiff_t down,
                                                                 uint32_t w) {
    __m128i both = _mm_insert_epi64(_mm_cvtsi64_si128(ReadEight(p)), ReadEight(p + down), 1);
    __m128i wx = PairWeights(w & 0xFFFF), wy = PairWeights(w >> 16);
    __m128i upper = _mm_madd_epi16(_mm_shuffle_epi8(both, PairMask<Channels>(0)), wx);
    __m128i lower = _mm_madd_epi16(_mm_shuffle_epi8(both, PairMask<Channels>(1)), wx);
    // Flipping bit 15 of a value in 0..65535 gives it less 32768 as a signed 16-bit one.
    __m128i pairs = _mm_xor_si128(_mm_blend_epi16(upper, _mm_slli_epi32(lower, 16), 0xAA),
                                  _mm_set1_epi32(static_cast<int>(0x80008000u)));
    __m128i value = _mm_add_epi32(_mm_madd_epi16(pairs, wy), _mm_set1_epi32(CENTRED_ROUNDING));
    return _mm_srli_epi32(value, 16);
}

// Two pixels' values packed to bytes, pixel by pixel with `Channels` bytes each (8 written).
template <int Channels>
__attribute__((target("sse4.1"))) inline uint64_t StoreTwo(__m128i first, __m128i second, uint8_t* kept) {
    __m128i bytes = _mm_packus_epi16(_mm_packus_epi32(first, second), _mm_setzero_si128());
    if constexpr (Channels == 3)
        bytes = _mm_shuffle_epi8(bytes, _mm_setr_epi8(0, 1, 2, 4, 5, 6, -128, -128, -128, -128, -128, -128,
                                                      -128, -128, -128, -128));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(kept), bytes);
    return static_cast<uint64_t>(_mm_cvtsi128_si64(bytes));
}

template <int Channels> __attribute__((target("sse4.1"))) void BlendAll(const ChannelBlend& b) {
    // Everything the loop needs in locals: each byte stored could otherwise alias `b`.
    const ptrdiff_t* offset = b.offsets;
    const uint32_t* weight = b.weights;
    uint8_t* kept = b.kept;
    const uint8_t* const source = b.source.base;
    const ptrdiff_t right = b.right, down = b.down, step = b.target.columnStep, limit = b.wideReadLimit;
    const int32_t rows = b.rows, columns = b.columns;
    const ptrdiff_t* const lastOffset = offset + (static_cast<ptrdiff_t>(rows) * columns - 1);
    const ptrdiff_t ahead = static_cast<ptrdiff_t>(PREFETCH_ROWS) * columns;
    for (int32_t r = 0; r < rows; ++r) {
        uint8_t* out = b.target.base + r * b.target.rowStep;
        int32_t c = 0;
        for (; c + 2 <= columns; c += 2, offset += 2, weight += 2, kept += 2 * Channels, out += 2 * step) {
            if (offset[0] > limit || offset[1] > limit) {
                BlendPixel<Channels>(source + offset[0], right, down, weight[0], kept);
                BlendPixel<Channels>(source + offset[1], right, down, weight[1], kept + Channels);
                out[0] = kept[0];
                out[step] = kept[Channels];
                continue;
            }
            FetchAhead(source, offset, lastOffset, ahead, down);
            uint64_t bytes =
                StoreTwo<Channels>(BlendPixelSse41<Channels>(source + offset[0], down, weight[0]),
                                   BlendPixelSse41<Channels>(source + offset[1], down, weight[1]), kept);
            out[0] = static_cast<uint8_t>(bytes);
            out[step] = static_cast<uint8_t>(bytes >> (8 * Channels));
        }
        if (c < columns) {
            BlendPixel<Channels>(source + *offset++, right, down, *weight++, kept);
            *out = kept[0];
            kept += Channels;
        }
    }
}
} // namespace

void BlendChannelsSse41(int32_t channels, const ChannelBlend& blend) {
    if (channels == 3)
        BlendAll<3>(blend);
    else
        BlendAll<4>(blend);
}
