// The loops of sse41_kernels.cpp at twice the width: the plans eight samples at a time,
// the blends two pixels side by side (one in each 128-bit half), four pixels a step.
#include "lumograph/resample/avx2_kernels.h"
#include <algorithm>
#include <immintrin.h>

#define AVX2 __attribute__((target("avx2")))

namespace {
// Eight (vertical, horizontal) Fixed pairs, copied to `copy` unless it is null, as the
// vertical and the horizontal positions in order.
AVX2 inline void LoadEightPositions(const uint8_t* positions, uint8_t* copy, __m256i& v, __m256i& h) {
    __m256 first = _mm256_loadu_ps(reinterpret_cast<const float*>(positions));
    __m256 second = _mm256_loadu_ps(reinterpret_cast<const float*>(positions + 32));
    if (copy) {
        _mm256_storeu_ps(reinterpret_cast<float*>(copy), first);
        _mm256_storeu_ps(reinterpret_cast<float*>(copy + 32), second);
    }
    // Per half the shuffles give samples 0 1 4 5 | 2 3 6 7: the 64-bit permute puts them
    // back in order.
    v = _mm256_castps_si256(_mm256_shuffle_ps(first, second, _MM_SHUFFLE(2, 0, 2, 0)));
    h = _mm256_castps_si256(_mm256_shuffle_ps(first, second, _MM_SHUFFLE(3, 1, 3, 1)));
    v = _mm256_permute4x64_epi64(v, _MM_SHUFFLE(3, 1, 2, 0));
    h = _mm256_permute4x64_epi64(h, _MM_SHUFFLE(3, 1, 2, 0));
}

AVX2 inline void StoreEightOffsets(__m256i offset, ptrdiff_t* offsets) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(offsets),
                        _mm256_cvtepi32_epi64(_mm256_castsi256_si128(offset)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(offsets + 4),
                        _mm256_cvtepi32_epi64(_mm256_extracti128_si256(offset, 1)));
}
} // namespace

AVX2 size_t PlanBilinearEight(const uint8_t* positions, size_t samples, const SampleBounds& b,
                              bool rowNeighbour, bool columnNeighbour, int32_t rowStep, int32_t columnStep,
                              ptrdiff_t* offsets, uint32_t* weights, uint8_t* copy) {
    const __m256i top = _mm256_set1_epi32(b.top * 65536), bottom = _mm256_set1_epi32((b.bottom - 1) * 65536);
    const __m256i left = _mm256_set1_epi32(b.left * 65536), right = _mm256_set1_epi32((b.right - 1) * 65536);
    const __m256i lastRow = _mm256_set1_epi32(b.bottom - 1), lastColumn = _mm256_set1_epi32(b.right - 1);
    const __m256i rowNeighbours = _mm256_set1_epi32(rowNeighbour ? -1 : 0);
    const __m256i columnNeighbours = _mm256_set1_epi32(columnNeighbour ? -1 : 0);
    const __m256i fraction = _mm256_set1_epi32(255), full = _mm256_set1_epi32(256);
    const __m256i rowSteps = _mm256_set1_epi32(rowStep), columnSteps = _mm256_set1_epi32(columnStep);
    size_t i = 0;
    for (; i + 8 <= samples; i += 8) {
        __m256i v, h;
        LoadEightPositions(positions + 8 * i, copy ? copy + 8 * i : nullptr, v, h);
        v = _mm256_min_epi32(_mm256_max_epi32(v, top), bottom);
        h = _mm256_min_epi32(_mm256_max_epi32(h, left), right);
        __m256i row = _mm256_srai_epi32(v, 16), column = _mm256_srai_epi32(h, 16);
        __m256i fy = _mm256_and_si256(_mm256_srai_epi32(v, 8), fraction);
        __m256i fx = _mm256_and_si256(_mm256_srai_epi32(h, 8), fraction);
        // The last pixel as full weight on the one before it.
        __m256i rowAtLast = _mm256_and_si256(_mm256_cmpeq_epi32(row, lastRow), rowNeighbours);
        __m256i columnAtLast = _mm256_and_si256(_mm256_cmpeq_epi32(column, lastColumn), columnNeighbours);
        row = _mm256_add_epi32(row, rowAtLast);
        column = _mm256_add_epi32(column, columnAtLast);
        fy = _mm256_blendv_epi8(fy, full, rowAtLast);
        fx = _mm256_blendv_epi8(fx, full, columnAtLast);
        __m256i offset =
            _mm256_add_epi32(_mm256_mullo_epi32(row, rowSteps), _mm256_mullo_epi32(column, columnSteps));
        StoreEightOffsets(offset, offsets + i);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(weights + i),
                            _mm256_or_si256(fx, _mm256_slli_epi32(fy, 16)));
    }
    return i;
}

AVX2 size_t PlanNearestEight(const uint8_t* positions, size_t samples, const SampleBounds& b, int32_t rowStep,
                             int32_t columnStep, ptrdiff_t* offsets, uint32_t* weights) {
    // Clamped first to the positions that round to the first and the last pixel, so that
    // adding the half cannot overflow: the same pixel as rounding first.
    const __m256i top = _mm256_set1_epi32(b.top * 65536 - 0x8000);
    const __m256i bottom = _mm256_set1_epi32((b.bottom - 1) * 65536 + 0x7FFF);
    const __m256i left = _mm256_set1_epi32(b.left * 65536 - 0x8000);
    const __m256i right = _mm256_set1_epi32((b.right - 1) * 65536 + 0x7FFF);
    const __m256i half = _mm256_set1_epi32(0x8000);
    const __m256i rowSteps = _mm256_set1_epi32(rowStep), columnSteps = _mm256_set1_epi32(columnStep);
    size_t i = 0;
    for (; i + 8 <= samples; i += 8) {
        __m256i v, h;
        LoadEightPositions(positions + 8 * i, nullptr, v, h);
        __m256i row =
            _mm256_srai_epi32(_mm256_add_epi32(_mm256_min_epi32(_mm256_max_epi32(v, top), bottom), half), 16);
        __m256i column =
            _mm256_srai_epi32(_mm256_add_epi32(_mm256_min_epi32(_mm256_max_epi32(h, left), right), half), 16);
        __m256i offset =
            _mm256_add_epi32(_mm256_mullo_epi32(row, rowSteps), _mm256_mullo_epi32(column, columnSteps));
        StoreEightOffsets(offset, offsets + i);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(weights + i), _mm256_setzero_si256());
    }
    return i;
}

namespace {
constexpr int CENTRED_ROUNDING = 32768 * 256 + 32768;

// In each half: per 32-bit lane k, channel k of the top (or bottom) left pixel and of
// its right neighbour, zero-extended to 16 bits, out of 8 top bytes and 8 bottom bytes.
template <int Channels> AVX2 inline __m256i PairMask(int row) {
    const char base = static_cast<char>(8 * row), none = -128;
    auto at = [&](int k, int pixel) {
        return k < Channels ? static_cast<char>(base + pixel * Channels + k) : none;
    };
    __m128i half = _mm_setr_epi8(at(0, 0), none, at(0, 1), none, at(1, 0), none, at(1, 1), none, at(2, 0),
                                 none, at(2, 1), none, at(3, 0), none, at(3, 1), none);
    return _mm256_broadcastsi128_si256(half);
}

// The 8 bytes at p and at p + down.
AVX2 inline __m128i LoadOne(const uint8_t* p, ptrdiff_t down) {
    return _mm_insert_epi64(_mm_cvtsi64_si128(ReadEight(p)), ReadEight(p + down), 1);
}

// The 8 bytes at p and at p + down, then those at q and q + down.
AVX2 inline __m256i LoadTwo(const uint8_t* p, const uint8_t* q, ptrdiff_t down) {
    return _mm256_inserti128_si256(_mm256_castsi128_si256(LoadOne(p, down)), LoadOne(q, down), 1);
}

// Two pixels' channels in 32-bit lanes, blended as in the SSE 4.1 code, with each
// half's weight pairs already in place.
template <int Channels> AVX2 inline __m256i BlendTwo(__m256i both, __m256i wx, __m256i wy) {
    __m256i upper = _mm256_madd_epi16(_mm256_shuffle_epi8(both, PairMask<Channels>(0)), wx);
    __m256i lower = _mm256_madd_epi16(_mm256_shuffle_epi8(both, PairMask<Channels>(1)), wx);
    // Flipping bit 15 of a value in 0..65535 gives it less 32768 as a signed 16-bit one.
    __m256i pairs = _mm256_xor_si256(_mm256_blend_epi16(upper, _mm256_slli_epi32(lower, 16), 0xAA),
                                     _mm256_set1_epi32(static_cast<int>(0x80008000u)));
    __m256i value = _mm256_add_epi32(_mm256_madd_epi16(pairs, wy), _mm256_set1_epi32(CENTRED_ROUNDING));
    return _mm256_srli_epi32(value, 16);
}

// Four samples' weight pairs (256 - fx, fx) and (256 - fy, fy) from horizontal |
// vertical << 16, spread so that samples 0 and 1 fill the halves of `firstX`, 2 and 3
// those of `secondX` (and likewise for y).
AVX2 inline void SpreadWeights(__m128i w, __m256i& firstX, __m256i& secondX, __m256i& firstY,
                               __m256i& secondY) {
    __m128i full = _mm_set1_epi32(256);
    __m128i x =
        _mm_or_si128(_mm_slli_epi32(w, 16), _mm_sub_epi32(full, _mm_and_si128(w, _mm_set1_epi32(0xFFFF))));
    __m128i y =
        _mm_or_si128(_mm_andnot_si128(_mm_set1_epi32(0xFFFF), w), _mm_sub_epi32(full, _mm_srli_epi32(w, 16)));
    const __m256i first = _mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1),
                  second = _mm256_setr_epi32(2, 2, 2, 2, 3, 3, 3, 3);
    firstX = _mm256_permutevar8x32_epi32(_mm256_castsi128_si256(x), first);
    secondX = _mm256_permutevar8x32_epi32(_mm256_castsi128_si256(x), second);
    firstY = _mm256_permutevar8x32_epi32(_mm256_castsi128_si256(y), first);
    secondY = _mm256_permutevar8x32_epi32(_mm256_castsi128_si256(y), second);
}

// Four pixels' values as bytes, pixel by pixel with `Channels` bytes each (16 written);
// answers the bytes in the order stored.
template <int Channels> AVX2 inline __m128i StoreFour(__m256i first, __m256i second, uint8_t* kept) {
    // Per half: one pixel of `first`, one of `second`; then pixels 0, 1, 2, 3 in order.
    __m256i words = _mm256_packus_epi32(first, second);
    __m256i bytes = _mm256_packus_epi16(words, words);
    __m128i four =
        _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 4, 1, 5, 0, 0, 0, 0)));
    if constexpr (Channels == 3)
        four = _mm_shuffle_epi8(
            four, _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -128, -128, -128, -128));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(kept), four);
    return four;
}

template <int Channels> AVX2 void BlendAll(const ChannelBlend& b) {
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
        for (; c + 4 <= columns; c += 4, offset += 4, weight += 4, kept += 4 * Channels, out += 4 * step) {
            if (std::max(std::max(offset[0], offset[1]), std::max(offset[2], offset[3])) > limit) {
                for (int i = 0; i < 4; ++i) {
                    BlendPixel<Channels>(source + offset[i], right, down, weight[i], kept + i * Channels);
                    out[i * step] = kept[i * Channels];
                }
                continue;
            }
            FetchAhead(source, offset, lastOffset, ahead, down);
            __m256i firstX, secondX, firstY, secondY;
            SpreadWeights(_mm_loadu_si128(reinterpret_cast<const __m128i*>(weight)), firstX, secondX, firstY,
                          secondY);
            __m256i first =
                BlendTwo<Channels>(LoadTwo(source + offset[0], source + offset[1], down), firstX, firstY);
            __m256i second =
                BlendTwo<Channels>(LoadTwo(source + offset[2], source + offset[3], down), secondX, secondY);
            __m128i four = StoreFour<Channels>(first, second, kept);
            out[0] = static_cast<uint8_t>(_mm_extract_epi8(four, 0));
            out[step] = static_cast<uint8_t>(_mm_extract_epi8(four, Channels));
            out[2 * step] = static_cast<uint8_t>(_mm_extract_epi8(four, 2 * Channels));
            out[3 * step] = static_cast<uint8_t>(_mm_extract_epi8(four, 3 * Channels));
        }
        for (; c < columns; ++c, out += step, kept += Channels) {
            BlendPixel<Channels>(source + *offset++, right, down, *weight++, kept);
            *out = kept[0];
        }
    }
}

} // namespace

void BlendChannelsAvx2(int32_t channels, const ChannelBlend& blend) {
    if (channels == 3)
        BlendAll<3>(blend);
    else
        BlendAll<4>(blend);
}
