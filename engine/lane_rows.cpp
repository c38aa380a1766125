// Row mapping and radial indexes in 256-bit lanes (see lane_rows.h).
#include "engine/lane_rows.h"
#include "host/protocol/filter_limits.h"
#include <immintrin.h>

bool laneRowsAllowed = true;

bool LaneRowsInUse() {
    static const bool present = __builtin_cpu_supports("avx2");
    return present && laneRowsAllowed;
}

namespace {

// The helpers are inlined into the row loops: called, each would pass its lanes through
// memory and cost more than its own work.
#define LANE_HELPER [[gnu::target("avx2"), gnu::always_inline]] inline

// The 64-bit products p = a * b of eight pairs of lanes, every negative p biased by
// 2^16 - 1 so that a shift by 16 truncates toward zero: the even lanes' in four 64-bit
// lanes, the odd lanes' in four more.
struct BiasedProducts {
    __m256i even, odd;
};

LANE_HELPER BiasedProducts BiasedProductsOf(__m256i a, __m256i b) {
    // The bias goes where the operands' signs differ, taken from the operands so that it
    // need not wait for the product. Where one is 0 the product is too, and biased it is
    // still 0 after the shift.
    __m256i negative = _mm256_srai_epi32(_mm256_xor_si256(a, b), 31);
    __m256i even = _mm256_mul_epi32(a, b);
    __m256i odd = _mm256_mul_epi32(_mm256_shuffle_epi32(a, 0xF5), _mm256_shuffle_epi32(b, 0xF5));
    // The even lanes' bias from the low half of each 64-bit lane, the odd lanes' from the high.
    even = _mm256_add_epi64(even, _mm256_and_si256(negative, _mm256_set1_epi64x(0xFFFF)));
    odd = _mm256_add_epi64(odd, _mm256_srli_epi64(negative, 48));
    return {even, odd};
}

// Bits 16 to 47 of each biased product, back in its lane.
LANE_HELPER __m256i MiddleBits(const BiasedProducts& p) {
    return _mm256_blend_epi32(_mm256_srli_epi64(p.even, 16), _mm256_slli_epi64(p.odd, 16), 0xAA);
}

// FIXMUL of eight pairs of lanes, on the 32-bit path's body: bits 16 to 46 of the biased
// product with its sign (bit 63) in bit 31.
LANE_HELPER __m256i FixMulLanes(__m256i a, __m256i b) {
    BiasedProducts p = BiasedProductsOf(a, b);
    // The high half of each 64-bit lane, where the sign is, in the result's lane.
    __m256i high = _mm256_blend_epi32(_mm256_srli_epi64(p.even, 32), p.odd, 0xAA);
    const __m256i signBit = _mm256_set1_epi32(static_cast<int32_t>(0x80000000u));
    return _mm256_or_si256(_mm256_andnot_si256(signBit, MiddleBits(p)), _mm256_and_si256(signBit, high));
}

// FIXMUL of eight pairs whose products lie in [-2^47, 2^47), as where one operand lies
// from -0xFFFF to 0x10000: bits 47 to 63 of the biased product are all its sign, so bits
// 16 to 47 are the result as they stand.
LANE_HELPER __m256i FixMulShortLanes(__m256i a, __m256i b) {
    return MiddleBits(BiasedProductsOf(a, b));
}

// FIXMUL(a, b) of eight lanes whose a is a whole offset, n in the integer half: the
// product n * b * 2^16 needs no rounding, so the result is n * b with its bits from 31 up
// dropped and its sign in bit 31. The low 32 bits of n * b are the 32-bit product; its
// sign is that of n with b's sign applied (0 where either is 0).
LANE_HELPER __m256i FixMulWholeLanes(__m256i a, __m256i b) {
    __m256i whole = _mm256_srai_epi32(a, 16);
    __m256i low = _mm256_mullo_epi32(whole, b), signs = _mm256_sign_epi32(whole, b);
    const __m256i signBit = _mm256_set1_epi32(static_cast<int32_t>(0x80000000u));
    return _mm256_xor_si256(low, _mm256_and_si256(_mm256_xor_si256(low, signs), signBit));
}

// The low 16 bits of each lane as a short.
LANE_HELPER __m256i LowShorts(__m256i lanes) {
    return _mm256_srai_epi32(_mm256_slli_epi32(lanes, 16), 16);
}

// The quarter pixels of the row's offset in the high short of every lane, ready to be
// paired with each column's.
LANE_HELPER __m256i RowQuarters(Fixed dy) {
    return _mm256_slli_epi32(_mm256_set1_epi32(QuarterPixels(dy)), 16);
}

// SHORTHYPOT's radicands qx^2 + qy^2 of eight pixels of a row, from the low shorts of the
// quarter pixels (a signed short squared is |q|^2, |-32768| = 32768). The pair of
// products is summed in 32 bits: the largest sum, 2^31, is 0x80000000, which is what the
// unsigned radicand holds.
LANE_HELPER __m256i Radicands(const Fixed* dxs, __m256i rowQuarters) {
    __m256i quarters = _mm256_srai_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(dxs)), 14);
    __m256i pairs = _mm256_blend_epi16(quarters, rowQuarters, 0xAA);
    return _mm256_madd_epi16(pairs, pairs);
}

// The floor roots of eight radicands of at most 2^31 (unsigned), from the single-precision
// root of the radicand rounded to 24 bits. That estimate grows with the radicand, as the
// floor root does, so it is within one of the floor root for every n from k^2 to
// (k + 1)^2 - 1 when it is at both ends. In any rounding mode the radicand moves by less
// than 2^-23 of itself and the root by less than one unit of 2^-8, so the truncated
// estimate is the floor root or one off either way (in the default mode, never below),
// and one exact step each way corrects it. Every square met is at most 46342^2, below
// 2^32, so the comparisons are unsigned.
LANE_HELPER __m256i FloorRoots(__m256i radicands) {
    // 2^31 converts as the signed -2^31, exactly: its magnitude is the radicand.
    __m256 n = _mm256_andnot_ps(_mm256_set1_ps(-0.0f), _mm256_cvtepi32_ps(radicands));
    __m256i root = _mm256_cvttps_epi32(_mm256_sqrt_ps(n));
    __m256i square = _mm256_mullo_epi32(root, root);
    __m256i nextSquare =
        _mm256_add_epi32(square, _mm256_add_epi32(_mm256_add_epi32(root, root), _mm256_set1_epi32(1)));
    // All ones (-1) where root^2 <= n, and where (root + 1)^2 <= n, else 0: root - 1 + 1,
    // root - 1 + 2 or root - 1 (the second implies the first).
    __m256i fits = _mm256_cmpeq_epi32(_mm256_max_epu32(square, radicands), radicands);
    __m256i nextFits = _mm256_cmpeq_epi32(_mm256_max_epu32(nextSquare, radicands), radicands);
    return _mm256_sub_epi32(_mm256_add_epi32(root, _mm256_set1_epi32(-1)), _mm256_add_epi32(fits, nextFits));
}

// Which side of the area is stretched to make it square.
enum Stretch { STRETCH_NONE, STRETCH_ROWS, STRETCH_COLUMNS };

// MapRowInLanes for one mode, mask use and stretch, so that the loop holds no test of its
// own and keeps its constants in registers.
template <int16_t MODE, bool WITH_MASK, Stretch STRETCH>
[[gnu::target("avx2")]] int32_t MapRowIn(const MapGeometry& geometry, const LaneRow& row, le32* pairs) {
    const Fixed *dxs = row.dxs, *columnScales = row.columnScales;
    const uint8_t* maskRow = row.maskRow;
    const int32_t columns = row.columns;
    const Fixed dy = row.dy;
    const __m256i dys = _mm256_set1_epi32(dy);
    const __m256i rowQuarters = RowQuarters(dy);
    const __m256i heightPerWidth = _mm256_set1_epi32(geometry.heightPerWidth);
    const __m256i widthPerHeight = _mm256_set1_epi32(geometry.widthPerHeight);
    const __m256i rowCentre = _mm256_set1_epi32(WholeFixed(geometry.halfHeight));
    const __m256i columnCentre = _mm256_set1_epi32(WholeFixed(geometry.halfWidth));
    const __m256i one = _mm256_set1_epi32(0x10000);
    const __m256i radius = _mm256_set1_epi32(geometry.profileRadius);
    __m256i outside = _mm256_setzero_si256(), fractions = _mm256_setzero_si256();
    // Unstretched offsets are whole; the ratio that shrinks the stretched side back is
    // the shorter side over the longer, at most 1.
    ENGINE_ASSERT(STRETCH == STRETCH_ROWS || (dy & 0xFFFF) == 0);
    ENGINE_ASSERT(STRETCH != STRETCH_ROWS ||
                  (geometry.heightPerWidth >= 0 && geometry.heightPerWidth <= 0x10000));
    ENGINE_ASSERT(STRETCH != STRETCH_COLUMNS ||
                  (geometry.widthPerHeight >= 0 && geometry.widthPerHeight <= 0x10000));
    const auto* table = reinterpret_cast<const int*>(geometry.table);
    static_assert(std::endian::native == std::endian::little, "the table and pairs are native integers");
    // The vertical mode's scale is the row's; ProfileEntry checks its index.
    const __m256i rowScale =
        _mm256_set1_epi32(MODE == MODE_VERTICAL ? ProfileEntry(geometry, AxisIndex(dy)) : 0);
    int32_t done = columns - columns % 8;
    // The indexes first, in a loop of their own: a gather whose index is still being
    // computed holds up the work behind it.
    alignas(32) int32_t indexes[TILE_MAX_WIDTH];
    ENGINE_ASSERT(columns <= TILE_MAX_WIDTH);
    // The roots themselves: one of 2^15 or more, which RadialIndex would give as a negative
    // short, is above the radius either way.
    if constexpr (MODE == MODE_NORMAL)
        for (int32_t c = 0; c < done; c += 8)
            _mm256_store_si256(reinterpret_cast<__m256i*>(indexes + c),
                               FloorRoots(Radicands(dxs + c, rowQuarters)));
    for (int32_t c = 0; c < done; c += 8) {
        __m256i scale = rowScale;
        if constexpr (MODE == MODE_HORIZONTAL)
            scale = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(columnScales + c));
        if constexpr (MODE == MODE_NORMAL) {
            // Out-of-range lanes read entry 0; the row is refused below before anything is
            // used.
            __m256i index = _mm256_load_si256(reinterpret_cast<const __m256i*>(indexes + c));
            outside = _mm256_or_si256(outside, _mm256_cmpgt_epi32(index, radius));
            scale = _mm256_i32gather_epi32(table, _mm256_andnot_si256(outside, index), 4);
        }
        if constexpr (WITH_MASK) {
            __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(maskRow + c));
            __m256i weight = _mm256_slli_epi32(_mm256_cvtepu8_epi32(bytes), 8);
            // The weight is below 2^16.
            scale = _mm256_add_epi32(FixMulShortLanes(weight, _mm256_sub_epi32(scale, one)), one);
        }
        __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dxs + c)), y = dys;
        // The offset along the side that is not stretched is whole.
        if constexpr (MODE != MODE_VERTICAL && STRETCH == STRETCH_COLUMNS)
            x = FixMulLanes(x, scale);
        if constexpr (MODE != MODE_VERTICAL && STRETCH != STRETCH_COLUMNS) {
            fractions = _mm256_or_si256(fractions, x);
            x = FixMulWholeLanes(x, scale);
        }
        if constexpr (MODE != MODE_HORIZONTAL && STRETCH == STRETCH_ROWS)
            y = FixMulLanes(y, scale);
        if constexpr (MODE != MODE_HORIZONTAL && STRETCH != STRETCH_ROWS)
            y = FixMulWholeLanes(y, scale);
        // The shrinking ratio is at most 1.
        if constexpr (STRETCH == STRETCH_ROWS)
            y = FixMulShortLanes(y, heightPerWidth);
        if constexpr (STRETCH == STRETCH_COLUMNS)
            x = FixMulShortLanes(x, widthPerHeight);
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
    ENGINE_ASSERT(_mm256_testz_si256(fractions, _mm256_set1_epi32(0xFFFF)));
    return done;
}

template <int16_t MODE, bool WITH_MASK>
int32_t MapRowStretched(const MapGeometry& geometry, const LaneRow& row, le32* pairs) {
    if (geometry.areaWidth > geometry.areaHeight)
        return MapRowIn<MODE, WITH_MASK, STRETCH_ROWS>(geometry, row, pairs);
    if (geometry.areaWidth < geometry.areaHeight)
        return MapRowIn<MODE, WITH_MASK, STRETCH_COLUMNS>(geometry, row, pairs);
    return MapRowIn<MODE, WITH_MASK, STRETCH_NONE>(geometry, row, pairs);
}

template <int16_t MODE> int32_t MapRowMasked(const MapGeometry& geometry, const LaneRow& row, le32* pairs) {
    if (row.maskRow != nullptr)
        return MapRowStretched<MODE, true>(geometry, row, pairs);
    return MapRowStretched<MODE, false>(geometry, row, pairs);
}

} // namespace

__attribute__((target("avx2"))) int32_t RadialIndexesInLanes(const Fixed* dxs, int32_t columns, Fixed dy,
                                                             int32_t* indexes) {
    __m256i rowQuarters = RowQuarters(dy);
    int32_t done = columns - columns % 8;
    for (int32_t c = 0; c < done; c += 8)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(indexes + c),
                            LowShorts(FloorRoots(Radicands(dxs + c, rowQuarters))));
    return done;
}

int32_t MapRowInLanes(const MapGeometry& geometry, int16_t mode, const LaneRow& row, le32* pairs) {
    switch (mode) {
    case MODE_NORMAL:
        return MapRowMasked<MODE_NORMAL>(geometry, row, pairs);
    case MODE_HORIZONTAL:
        return MapRowMasked<MODE_HORIZONTAL>(geometry, row, pairs);
    default:
        return MapRowMasked<MODE_VERTICAL>(geometry, row, pairs);
    }
}

namespace {

LANE_HELPER __m256i LoadLanes(const void* values) {
    return _mm256_loadu_si256(static_cast<const __m256i*>(values));
}

LANE_HELPER void StoreLanes(void* values, __m256i lanes) {
    _mm256_storeu_si256(static_cast<__m256i*>(values), lanes);
}

} // namespace

__attribute__((target("avx2"))) void FloorRootsInLanes(const uint32_t* radicands, uint32_t* roots) {
    StoreLanes(roots, FloorRoots(LoadLanes(radicands)));
}

__attribute__((target("avx2"))) void FixMulInLanes(const Fixed* a, const Fixed* b, Fixed* out) {
    StoreLanes(out, FixMulLanes(LoadLanes(a), LoadLanes(b)));
}

__attribute__((target("avx2"))) void FixMulWholeInLanes(const Fixed* a, const Fixed* b, Fixed* out) {
    StoreLanes(out, FixMulWholeLanes(LoadLanes(a), LoadLanes(b)));
}

__attribute__((target("avx2"))) void FixMulShortInLanes(const Fixed* a, const Fixed* b, Fixed* out) {
    StoreLanes(out, FixMulShortLanes(LoadLanes(a), LoadLanes(b)));
}

#undef LANE_HELPER
