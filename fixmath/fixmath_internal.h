// Internals of the fixed-point library: the processor-path flag, the 16-bit register
// helpers the 16-bit path is built from, and each routine's per-path body, so that
// tests can run either path directly.
#pragma once
#include "fixmath/fixmath.h"
#include "platform/invariant.h"
#include <cstdint>

#define FIXMATH_HIDDEN __attribute__((visibility("hidden")))

// Invariants of the 16-bit path (a 32/16 division whose quotient would not fit, which
// would fault on the processor it imitates). They stay on in every build.
#define FIXMATH_ASSERT(condition) INVARIANT("fixmath", condition)

// ---- Instruction path -------------------------------------------------------------------

constexpr int16_t CPU_PATH_UNSET = 0;
constexpr int16_t CPU_PATH_32 = 1;
constexpr int16_t CPU_PATH_16 = -1;

// The library's only state: unset at load, set once by SelectCpuPath, never reset.
extern FIXMATH_HIDDEN int16_t CpuPath;

// Queries the processor flags and stores the path: WF_CPU286 selects the 16-bit path.
FIXMATH_HIDDEN void SelectCpuPath();

// The test every two-path routine makes on entry; selects on the first call.
inline bool OnSixteenBitPath() {
    if (CpuPath == CPU_PATH_UNSET)
        SelectCpuPath();
    return CpuPath < 0;
}

// A two-path routine's entry: the 32-bit body runs straight from the one comparison;
// the first call and the 16-bit path take the out-of-line test above (a tail call, so
// the fast path needs no frame).
template <auto Body32, auto Body16, typename... Args> [[gnu::noinline]] auto ChoosePath(Args... args) {
    return OnSixteenBitPath() ? Body16(args...) : Body32(args...);
}
template <auto Body32, auto Body16, typename... Args> inline auto OnPath(Args... args) {
    if (CpuPath > 0) [[likely]]
        return Body32(args...);
    return ChoosePath<Body32, Body16>(args...);
}

// ---- Angle constants --------------------------------------------------------------------

constexpr uint32_t QUARTER_PI_FIXED = 51472;        // 0.785400390625, pi/4 in Fixed units
constexpr Fixed HALF_PI_FIXED = 0x00019220;         // 1.57080078125
constexpr Fixed PI_FIXED = 0x00032440;              // 3.1416015625, rounded up
constexpr uint32_t TAN_EIGHTH_PI_FRAC = 0x1A82799A; // 0.4142135624
constexpr Frac ATAN_GAIN_FRAC = 0x40000BE5;         // 1.0000028359

// Wrapping 32-bit addition, as the registers do it.
inline int32_t WrapAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// ---- 16-bit register helpers ------------------------------------------------------------
// A 32-bit quantity on the 16-bit path is a pair of words; 64-bit quantities are arrays
// of four words, least significant first.

inline uint16_t LowWord(uint32_t value) {
    return static_cast<uint16_t>(value);
}
inline uint16_t HighWord(uint32_t value) {
    return static_cast<uint16_t>(value >> 16);
}
inline uint32_t JoinWords(uint16_t high, uint16_t low) {
    return (static_cast<uint32_t>(high) << 16) | low;
}

// The 16x16->32 unsigned multiplication.
inline uint32_t MulWords(uint16_t a, uint16_t b) {
    return static_cast<uint32_t>(a) * b;
}

// The 32/16 unsigned division; the quotient must fit a word (high < divisor).
inline void DivideWords(uint16_t high, uint16_t low, uint16_t divisor, uint16_t& quotient,
                        uint16_t& remainder) {
    FIXMATH_ASSERT(high < divisor);
    uint32_t dividend = JoinWords(high, low);
    quotient = static_cast<uint16_t>(dividend / divisor);
    remainder = static_cast<uint16_t>(dividend % divisor);
}

// Word addition and subtraction with the carry (borrow) flag in and out, 0 or 1.
inline uint16_t AddWithCarry(uint16_t a, uint16_t b, uint16_t& carry) {
    uint32_t sum = static_cast<uint32_t>(a) + b + carry;
    carry = static_cast<uint16_t>(sum >> 16);
    return static_cast<uint16_t>(sum);
}
inline uint16_t SubtractWithBorrow(uint16_t a, uint16_t b, uint16_t& borrow) {
    uint32_t difference = static_cast<uint32_t>(a) - b - borrow;
    borrow = static_cast<uint16_t>((difference >> 16) & 1);
    return static_cast<uint16_t>(difference);
}

// Adds a 32-bit partial product into words[at] and words[at + 1], carrying upward.
inline void AccumulateWords(uint16_t* words, int at, int count, uint32_t product) {
    uint16_t carry = 0;
    words[at] = AddWithCarry(words[at], LowWord(product), carry);
    words[at + 1] = AddWithCarry(words[at + 1], HighWord(product), carry);
    for (int i = at + 2; i < count && carry != 0; ++i)
        words[i] = AddWithCarry(words[i], 0, carry);
}

// The unsigned 64-bit product of two 32-bit magnitudes from four 16x16 products, each
// added at its word position.
inline void MultiplyMagnitudeWords(uint32_t a, uint32_t b, uint16_t product[4]) {
    product[0] = product[1] = product[2] = product[3] = 0;
    AccumulateWords(product, 0, 4, MulWords(LowWord(a), LowWord(b)));
    AccumulateWords(product, 1, 4, MulWords(LowWord(a), HighWord(b)));
    AccumulateWords(product, 1, 4, MulWords(HighWord(a), LowWord(b)));
    AccumulateWords(product, 2, 4, MulWords(HighWord(a), HighWord(b)));
}

// Two's-complement negation of a multi-word value (NEG on the lowest word, then
// subtract-with-borrow from zero upward).
inline void NegateWords(uint16_t* words, int count) {
    uint16_t borrow = 0;
    for (int i = 0; i < count; ++i)
        words[i] = SubtractWithBorrow(0, words[i], borrow);
}

// Multi-word shifts by 0 to 16 * count - 1 bits, in place: whole words move first,
// then the bits cross each word boundary.
inline void ShiftWordsLeft(uint16_t* words, int count, int shift) {
    int wordShift = shift / 16, bitShift = shift % 16;
    for (int i = count - 1; i >= 0; --i) { // top down: the words read are not yet written
        uint16_t here = i - wordShift >= 0 ? words[i - wordShift] : 0;
        uint16_t below = i - wordShift - 1 >= 0 ? words[i - wordShift - 1] : 0;
        words[i] =
            bitShift == 0 ? here : static_cast<uint16_t>((here << bitShift) | (below >> (16 - bitShift)));
    }
}
inline void ShiftWordsRight(uint16_t* words, int count, int shift) {
    int wordShift = shift / 16, bitShift = shift % 16;
    for (int i = 0; i < count; ++i) { // bottom up: the words read are not yet written
        uint16_t here = i + wordShift < count ? words[i + wordShift] : 0;
        uint16_t above = i + wordShift + 1 < count ? words[i + wordShift + 1] : 0;
        words[i] =
            bitShift == 0 ? here : static_cast<uint16_t>((here >> bitShift) | (above << (16 - bitShift)));
    }
}

// Bits shift .. shift+31 of a four-word value.
inline uint32_t ExtractWords(const uint16_t words[4], int shift) {
    uint16_t copy[4] = {words[0], words[1], words[2], words[3]};
    ShiftWordsRight(copy, 4, shift);
    return JoinWords(copy[1], copy[0]);
}

// A 32-bit value shifted left by 0 to 32 bits into four words.
inline void ShiftIntoWords(uint32_t value, int shift, uint16_t words[4]) {
    words[0] = LowWord(value);
    words[1] = HighWord(value);
    words[2] = words[3] = 0;
    ShiftWordsLeft(words, 4, shift);
}

inline uint64_t JoinFourWords(const uint16_t words[4]) {
    return (static_cast<uint64_t>(JoinWords(words[3], words[2])) << 32) | JoinWords(words[1], words[0]);
}
inline void SplitFourWords(uint64_t value, uint16_t words[4]) {
    for (int i = 0; i < 4; ++i)
        words[i] = static_cast<uint16_t>(value >> (16 * i));
}

inline uint32_t Magnitude(int32_t value) {
    uint32_t bits = static_cast<uint32_t>(value);
    return value < 0 ? 0u - bits : bits;
}

// ---- Per-path bodies --------------------------------------------------------------------
// Scale s: 16 for the Fixed routines, 30 for the Frac routines, 0 for long.

FIXMATH_HIDDEN Frac Fix2Frac32(Fixed x);
FIXMATH_HIDDEN Frac Fix2Frac16(Fixed x);
FIXMATH_HIDDEN Fixed Frac2Fix32(Frac x);
FIXMATH_HIDDEN Fixed Frac2Fix16(Frac x);

FIXMATH_HIDDEN int32_t MulScaled32(int32_t a, int32_t b, int scale);
FIXMATH_HIDDEN int32_t MulScaled16(int32_t a, int32_t b, int scale);
FIXMATH_HIDDEN int64_t LongMul32(int32_t a, int32_t b);
FIXMATH_HIDDEN int64_t LongMul16(int32_t a, int32_t b);

FIXMATH_HIDDEN int32_t DivideScaled32(int32_t a, int32_t b, int scale);
FIXMATH_HIDDEN int32_t DivideScaled16(int32_t a, int32_t b, int scale);
FIXMATH_HIDDEN Fixed FixRatio32(int16_t n, int16_t d);
FIXMATH_HIDDEN Fixed FixRatio16(int16_t n, int16_t d);

FIXMATH_HIDDEN uint32_t ISqrt64Path32(uint64_t n);
FIXMATH_HIDDEN uint32_t ISqrt64Path16(uint64_t n);
FIXMATH_HIDDEN int32_t LongHypot32(int32_t a, int32_t b);
FIXMATH_HIDDEN int32_t LongHypot16(int32_t a, int32_t b);

// Doubles travel as their 8 bytes in a uint64_t.
FIXMATH_HIDDEN uint64_t ScaledToDouble32(int32_t x, int scale);
FIXMATH_HIDDEN uint64_t ScaledToDouble16(int32_t x, int scale);
FIXMATH_HIDDEN int32_t DoubleToScaled32(uint64_t bits, int scale);
FIXMATH_HIDDEN int32_t DoubleToScaled16(uint64_t bits, int scale);
FIXMATH_HIDDEN int64_t DoubleToComp32(uint64_t bits);
FIXMATH_HIDDEN int64_t DoubleToComp16(uint64_t bits);

// The path-choosing forms used inside the library.
inline int32_t MulScaled(int32_t a, int32_t b, int scale) {
    return OnPath<MulScaled32, MulScaled16>(a, b, scale);
}
inline int32_t DivideScaled(int32_t a, int32_t b, int scale) {
    return OnPath<DivideScaled32, DivideScaled16>(a, b, scale);
}
inline uint32_t ISqrt64(uint64_t n) {
    return OnPath<ISqrt64Path32, ISqrt64Path16>(n);
}

// Horner's scheme over Frac coefficients (highest power first) in u, with FRACMUL and
// wrapping additions.
template <int N> inline Frac HornerFrac(const Frac (&table)[N], Frac u) {
    Frac p = table[0];
    for (int i = 1; i < N; ++i)
        p = WrapAdd(MulScaled(p, u, 30), table[i]);
    return p;
}
