// The 32-bit bodies of the routines that run for every pixel, inline, for callers inside
// the module. The exported routines are built from the same bodies; the inline entries
// make the same path test as OnPath, so the 16-bit path is taken whenever it is chosen.
#pragma once
#include "fixmath/fixmath_internal.h"

// ---- Multiplication ---------------------------------------------------------------------

// FIXMUL and FRACMUL in 32-bit registers, scale s: 16 or 30.
inline int32_t MulScaledInline32(int32_t a, int32_t b, int scale) {
    // |P| <= 2^62, so adding 2^s - 1 cannot overflow; the bias turns the arithmetic
    // shift's rounding toward minus infinity into truncation toward zero.
    int64_t product = static_cast<int64_t>(a) * b;
    if (product < 0)
        product += (int64_t{1} << scale) - 1;
    uint32_t field = static_cast<uint32_t>(static_cast<uint64_t>(product) >> scale) & 0x7FFFFFFFu;
    uint32_t sign = product < 0 ? 0x80000000u : 0u;
    return static_cast<int32_t>(field | sign);
}

// FIXMUL.
inline Fixed FixMulInline(Fixed a, Fixed b) {
    return OnPath<MulScaledInline32, MulScaled16>(a, b, 16);
}

// ---- Square root of a 32-bit radicand ---------------------------------------------------
// Below 2^62 ISqrt64's steps give exactly floor(sqrt(n)), so any exact method may stand in
// for them there. The radicand is normalised by an even shift 2h into the top two bits, a
// table gives an upper bound of its root, and a Newton step from above (which never goes
// below the floor of the root) closes in; one final test removes a possible excess of 1.

// CEIL_ROOT_SEEDS[i - 256] = ceil(sqrt((i + 1) * 2^22)) for the top ten bits i (256..1023)
// of a normalised 32-bit radicand: an upper bound of the root within 65 of it.
struct RootSeedTable {
    uint32_t seed[768];
};

constexpr uint32_t CeilRoot(uint64_t x) {
    uint64_t low = 0, high = 1ull << 32; // floor root in [low, high)
    while (high - low > 1) {
        uint64_t middle = (low + high) / 2;
        if (middle * middle <= x)
            low = middle;
        else
            high = middle;
    }
    return static_cast<uint32_t>(low * low == x ? low : low + 1);
}

constexpr RootSeedTable MakeRootSeeds() {
    RootSeedTable table{};
    for (uint32_t i = 256; i < 1024; ++i)
        table.seed[i - 256] = CeilRoot(static_cast<uint64_t>(i + 1) << 22);
    return table;
}

inline constexpr RootSeedTable CEIL_ROOT_SEEDS = MakeRootSeeds();

// Radicands 1 to 2^32 - 1: a seed within 65 of a root of at least 2^15 leaves, after one
// Newton step, an excess below 65^2 / 2^16 < 0.07.
inline uint32_t Root32(uint32_t n) {
    int shift = __builtin_clz(n) & ~1;
    uint32_t m = n << shift; // in [2^30, 2^32)
    uint32_t root = CEIL_ROOT_SEEDS.seed[(m >> 22) - 256];
    root = (root + m / root) >> 1;
    if (static_cast<uint64_t>(root) * root > m)
        --root;
    return root >> (shift / 2);
}

// ISqrt64 of a radicand below 2^32, in 32-bit registers.
inline uint32_t SmallRootInline32(uint32_t n) {
    return n == 0 ? 0 : Root32(n);
}

// SHORTHYPOT's radicand |a|^2 + |b|^2: an unsigned 32-bit sum of at most 2^31 from two
// 16x16 products (|-32768| = 32768).
inline uint32_t ShortHypotRadicand(int16_t a, int16_t b) {
    uint16_t ma = static_cast<uint16_t>(a < 0 ? -a : a), mb = static_cast<uint16_t>(b < 0 ? -b : b);
    return MulWords(ma, ma) + MulWords(mb, mb);
}

// SHORTHYPOT: the root of the radicand takes ISqrt64's path.
inline int32_t ShortHypotInline(int16_t a, int16_t b) {
    return static_cast<int32_t>(OnPath<SmallRootInline32, ISqrt64Path16>(ShortHypotRadicand(a, b)));
}
