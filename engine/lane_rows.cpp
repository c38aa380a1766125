// Row mapping and radial indexes in 256-bit lanes (see lane_rows.h).
#include "engine/lane_rows.h"
#include <immintrin.h>

bool laneRowsAllowed = true;

bool LaneRowsInUse() {
    static const bool present = __builtin_cpu_supports("avx2");
    return present && laneRowsAllowed;
}

namespace {

// FIXMUL's 32-bit body on the low halves of four 64-bit lanes: p = a * b; a negative p is
// biased by 2^16 - 1 so that the shift truncates toward zero; the result is bits 16 to 46
// of the biased product with its sign in bit 31.
__attribute__((target("avx2"))) __m256i FixMulLowHalves(__m256i product) {
    const __m256i zero = _mm256_setzero_si256();
    __m256i biased = _mm256_add_epi64(
        product, _mm256_and_si256(_mm256_cmpgt_epi64(zero, product), _mm256_set1_epi64x(0xFFFF)));
    __m256i field = _mm256_and_si256(_mm256_srli_epi64(biased, 16), _mm256_set1_epi64x(0x7FFFFFFF));
    __m256i sign = _mm256_and_si256(_mm256_cmpgt_epi64(zero, biased), _mm256_set1_epi64x(0x80000000));
    return _mm256_or_si256(field, sign);
}

// FIXMUL of eight pairs of lanes: even lanes, then odd lanes moved down and back.
__attribute__((target("avx2"))) __m256i FixMulLanes(__m256i a, __m256i b) {
    __m256i even = FixMulLowHalves(_mm256_mul_epi32(a, b));
    __m256i odd = FixMulLowHalves(_mm256_mul_epi32(_mm256_srli_epi64(a, 32), _mm256_srli_epi64(b, 32)));
    return _mm256_blend_epi32(even, _mm256_slli_epi64(odd, 32), 0xAA);
}

// The low 16 bits of each lane as a short.
__attribute__((target("avx2"))) __m256i LowShorts(__m256i lanes) {
    return _mm256_srai_epi32(_mm256_slli_epi32(lanes, 16), 16);
}

// SHORTHYPOT's radicand |q|^2 of the quarter pixels q of eight offsets (|-32768| = 32768).
__attribute__((target("avx2"))) __m256i QuarterSquares(__m256i offsets) {
    __m256i magnitude = _mm256_abs_epi32(LowShorts(_mm256_srai_epi32(offsets, 14)));
    return _mm256_mullo_epi32(magnitude, magnitude);
}

// The radicands of eight pixels of a row.
__attribute__((target("avx2"))) __m256i Radicands(const Fixed* dxs, __m256i rowSquare) {
    return _mm256_add_epi32(QuarterSquares(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(dxs))),
                            rowSquare);
}

// The floor roots of two sets of eight radicands of at most 2^31, bit by bit from the top:
// each root is below 2^16, so each trial square fits 32 bits; the comparisons are unsigned.
// Two sets at a time, so that one's steps fill the other's multiplication latency.
__attribute__((target("avx2"))) void FloorRoots(__m256i& first, __m256i& second) {
    __m256i rootFirst = _mm256_setzero_si256(), rootSecond = _mm256_setzero_si256();
#pragma GCC unroll 16
    for (int bit = 1 << 15; bit != 0; bit >>= 1) {
        __m256i trialFirst = _mm256_or_si256(rootFirst, _mm256_set1_epi32(bit));
        __m256i trialSecond = _mm256_or_si256(rootSecond, _mm256_set1_epi32(bit));
        __m256i squareFirst = _mm256_mullo_epi32(trialFirst, trialFirst);
        __m256i squareSecond = _mm256_mullo_epi32(trialSecond, trialSecond);
        rootFirst = _mm256_blendv_epi8(rootFirst, trialFirst,
                                       _mm256_cmpeq_epi32(_mm256_max_epu32(squareFirst, first), first));
        rootSecond = _mm256_blendv_epi8(rootSecond, trialSecond,
                                        _mm256_cmpeq_epi32(_mm256_max_epu32(squareSecond, second), second));
    }
    first = rootFirst;
    second = rootSecond;
}

} // namespace

__attribute__((target("avx2"))) int32_t RadialIndexesInLanes(const Fixed* dxs, int32_t columns, Fixed dy,
                                                             int32_t* indexes) {
    __m256i rowSquare = QuarterSquares(_mm256_set1_epi32(dy));
    int32_t done = columns - columns % 8;
    for (int32_t c = 0; c < done; c += 16) {
        // An odd last set of eight goes with a copy of itself.
        bool pair = c + 8 < done;
        __m256i first = Radicands(dxs + c, rowSquare),
                second = pair ? Radicands(dxs + c + 8, rowSquare) : first;
        FloorRoots(first, second);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(indexes + c), LowShorts(first));
        if (pair)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(indexes + c + 8), LowShorts(second));
    }
    return done;
}

__attribute__((target("avx2"))) int32_t MapRowInLanes(const MapGeometry& geometry, int16_t mode,
                                                      const Fixed* dxs, const int32_t* indexes,
                                                      int32_t columns, Fixed dy, const uint8_t* maskRow,
                                                      Fixed* pairs) {
    const bool stretchedRows = geometry.areaWidth > geometry.areaHeight;
    const bool stretchedColumns = geometry.areaWidth < geometry.areaHeight;
    const __m256i dys = _mm256_set1_epi32(dy);
    const __m256i heightPerWidth = _mm256_set1_epi32(geometry.heightPerWidth);
    const __m256i widthPerHeight = _mm256_set1_epi32(geometry.widthPerHeight);
    const __m256i rowCentre = _mm256_set1_epi32(WholeFixed(geometry.halfHeight));
    const __m256i columnCentre = _mm256_set1_epi32(WholeFixed(geometry.halfWidth));
    const __m256i one = _mm256_set1_epi32(0x10000);
    const __m256i radius = _mm256_set1_epi32(geometry.profileRadius);
    __m256i outside = _mm256_setzero_si256();
    const auto* table = reinterpret_cast<const int*>(geometry.table);
    static_assert(std::endian::native == std::endian::little, "the table is read as native integers");
    // The vertical mode's scale is the row's; ProfileEntry checks its index.
    const __m256i rowScale =
        _mm256_set1_epi32(mode == MODE_VERTICAL ? ProfileEntry(geometry, AxisIndex(dy)) : 0);
    int32_t done = columns - columns % 8;
    for (int32_t c = 0; c < done; c += 8) {
        __m256i scale = rowScale;
        if (mode != MODE_VERTICAL) {
            __m256i index = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(indexes + c));
            outside =
                _mm256_or_si256(outside, _mm256_or_si256(_mm256_cmpgt_epi32(index, radius),
                                                         _mm256_cmpgt_epi32(_mm256_setzero_si256(), index)));
            // Out-of-range lanes read entry 0; the row is refused below before anything is used.
            scale = _mm256_i32gather_epi32(table, _mm256_andnot_si256(outside, index), 4);
        }
        if (maskRow != nullptr) {
            __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(maskRow + c));
            __m256i weight = _mm256_slli_epi32(_mm256_cvtepu8_epi32(bytes), 8);
            scale = _mm256_add_epi32(FixMulLanes(weight, _mm256_sub_epi32(scale, one)), one);
        }
        __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dxs + c)), y = dys;
        if (mode != MODE_VERTICAL)
            x = FixMulLanes(x, scale);
        if (mode != MODE_HORIZONTAL)
            y = FixMulLanes(y, scale);
        if (stretchedRows)
            y = FixMulLanes(y, heightPerWidth);
        if (stretchedColumns)
            x = FixMulLanes(x, widthPerHeight);
        __m256i v = _mm256_add_epi32(y, rowCentre), h = _mm256_add_epi32(x, columnCentre);
        // (v, h) pairs: the unpacks pair lanes within each 128-bit half, the permutes
        // put the halves in column order.
        __m256i low = _mm256_unpacklo_epi32(v, h), high = _mm256_unpackhi_epi32(v, h);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(pairs + 2 * c),
                            _mm256_permute2x128_si256(low, high, 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(pairs + 2 * c + 8),
                            _mm256_permute2x128_si256(low, high, 0x31));
    }
    // Holds for every pixel of the area: its stretched offset lies within the table's radius.
    ENGINE_ASSERT(_mm256_testz_si256(outside, outside));
    return done;
}

__attribute__((target("avx2"))) void FixMulInLanes(const Fixed* a, const Fixed* b, Fixed* out) {
    __m256i product = FixMulLanes(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(a)),
                                  _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), product);
}
