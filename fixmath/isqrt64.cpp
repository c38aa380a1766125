// ISqrt64: unsigned 64-bit radicand -> unsigned 32-bit root by the restoring bit-by-bit
// method whose remainder window R:L moves left one bit per step while the trial bit moves
// right. Exact floor(sqrt(n)) below 2^62; from 2^62 on the bit leaving R is lost and the
// steps themselves define the (smaller) result.
#include "fixmath/fixmath_inline.h"

// ---- The steps, in 32-bit registers -----------------------------------------------------

static uint32_t RootSteps32(uint64_t n) {
    uint32_t remainder = static_cast<uint32_t>(n >> 32), low = static_cast<uint32_t>(n);
    uint32_t trialBit = 1u << 30;
    // A zero leading byte holds four root bits' worth of steps that change nothing.
    int byte = 7;
    while (byte >= 0 && ((n >> (8 * byte)) & 0xFF) == 0) {
        remainder = (remainder << 4) | (low >> 28);
        low <<= 4;
        trialBit >>= 4;
        --byte;
    }
    if (byte < 0)
        return 0;
    uint32_t c = trialBit, trial = 2 * trialBit;
    for (;;) {
        trial -= c;
        if (remainder >= trial) {
            remainder -= trial;
            trial += 2 * c;
        }
        remainder = (remainder << 1) | (low >> 31); // the bit leaving R is lost
        low <<= 1;
        if (c == 1)
            break;
        c >>= 1;
    }
    trial -= 1;
    uint32_t nextBit = low >> 31;
    if (remainder >= trial + 1 - nextBit)
        trial += 1;
    return trial;
}

// ---- The 32-bit path: a faster exact method below 2^62 ----------------------------------
// Below 2^32 it is Root32 (fixmath_inline.h); from 2^32 to 2^62 the same normalising,
// seed table and Newton steps from above on 64-bit quantities.

// Radicands from 2^32 to 2^62: the seed scaled by 2^16 is within 65 * 2^16 of a root of
// at least 2^31; two Newton steps leave an excess below 0.005.
static uint32_t Root64(uint64_t n) {
    int shift = __builtin_clzll(n) & ~1;
    uint64_t m = n << shift;                                                            // in [2^62, 2^64)
    uint64_t root = static_cast<uint64_t>(CEIL_ROOT_SEEDS.seed[(m >> 54) - 256]) << 16; // <= 2^32
    root = (root + m / root) >> 1; // the sum stays below 2^34
    root = (root + m / root) >> 1;
    if (static_cast<unsigned __int128>(root) * root > m)
        --root;
    return static_cast<uint32_t>(root >> (shift / 2));
}

uint32_t ISqrt64Path32(uint64_t n) {
    if (n == 0)
        return 0;
    if (n >> 32 == 0)
        return Root32(static_cast<uint32_t>(n));
    if (n >> 62 == 0)
        return Root64(n);
    return RootSteps32(n);
}

// ---- The 16-bit path: the steps on word pairs ------------------------------------------

namespace {
struct WordPair {
    uint16_t high, low;
};
} // namespace

static bool PairAtLeast(WordPair a, WordPair b) {
    return a.high != b.high ? a.high > b.high : a.low >= b.low;
}

static WordPair PairSubtract(WordPair a, WordPair b) {
    uint16_t borrow = 0;
    uint16_t low = SubtractWithBorrow(a.low, b.low, borrow);
    return {SubtractWithBorrow(a.high, b.high, borrow), low};
}

static WordPair PairAdd(WordPair a, WordPair b) {
    uint16_t carry = 0;
    uint16_t low = AddWithCarry(a.low, b.low, carry);
    return {AddWithCarry(a.high, b.high, carry), low};
}

static WordPair PairShiftLeft(WordPair a, int bits, uint16_t incoming) {
    return {static_cast<uint16_t>((a.high << bits) | (a.low >> (16 - bits))),
            static_cast<uint16_t>((a.low << bits) | incoming)};
}

static WordPair PairShiftRight(WordPair a, int bits) {
    return {static_cast<uint16_t>(a.high >> bits),
            static_cast<uint16_t>((a.low >> bits) | (a.high << (16 - bits)))};
}

uint32_t ISqrt64Path16(uint64_t n) {
    uint16_t words[4] = {static_cast<uint16_t>(n), static_cast<uint16_t>(n >> 16),
                         static_cast<uint16_t>(n >> 32), static_cast<uint16_t>(n >> 48)};
    WordPair remainder = {words[3], words[2]}, low = {words[1], words[0]};
    WordPair trialBit = {0x4000, 0};
    // A zero leading word: R:L moves left by 8 bits, B right by 8 bits.
    int word = 3;
    while (word >= 0 && words[word] == 0) {
        remainder = PairShiftLeft(remainder, 8, static_cast<uint16_t>(low.high >> 8));
        low = PairShiftLeft(low, 8, 0);
        trialBit = PairShiftRight(trialBit, 8);
        --word;
    }
    if (word < 0)
        return 0;
    WordPair c = trialBit, trial = PairAdd(trialBit, trialBit);
    for (;;) {
        trial = PairSubtract(trial, c);
        if (PairAtLeast(remainder, trial)) {
            remainder = PairSubtract(remainder, trial);
            trial = PairAdd(trial, PairAdd(c, c));
        }
        remainder = PairShiftLeft(remainder, 1, static_cast<uint16_t>(low.high >> 15));
        low = PairShiftLeft(low, 1, 0);
        if (c.high == 0 && c.low == 1)
            break;
        c = PairShiftRight(c, 1);
    }
    trial = PairSubtract(trial, {0, 1});
    uint16_t nextBit = static_cast<uint16_t>(low.high >> 15);
    WordPair bound = PairSubtract(PairAdd(trial, {0, 1}), {0, nextBit});
    if (PairAtLeast(remainder, bound))
        trial = PairAdd(trial, {0, 1});
    return JoinWords(trial.high, trial.low);
}
