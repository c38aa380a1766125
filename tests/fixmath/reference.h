// A plain reference of the fixed-point routines, written from their definitions with
// wide integers (and doubles where the definition is a real value). It shares no code
// with the library.
#pragma once
#include <cstdint>

namespace ref {

int32_t Fix2Frac(int32_t x);
int32_t Frac2Fix(int32_t x);
int32_t Fix2Long(int32_t x);
int32_t Long2Fix(int32_t n);
int16_t FixRound(int32_t x);

// a * b / 2^scale truncated toward zero, sign in bit 31, low 31 bits kept. With
// sixteenBitPath, a truncated magnitude that is a non-zero multiple of 2^32 gives 0.
int32_t MulScaled(int32_t a, int32_t b, int scale, bool sixteenBitPath);
int32_t DivideScaled(int32_t a, int32_t b, int scale);
int32_t FixRatio(int16_t n, int16_t d);
int64_t LongMul(int32_t a, int32_t b);

// floor(sqrt(n)) by search, for any n.
uint32_t FloorSqrt(uint64_t n);
// The bit-by-bit steps as defined, including from 2^62 on where they lose a bit.
uint32_t RootSteps(uint64_t n);
int32_t LongHypot(int32_t a, int32_t b);
int32_t ShortHypot(int16_t a, int16_t b);

// Doubles as their 8 bytes.
uint64_t ScaledToDouble(int32_t x, int scale);
int32_t DoubleToScaled(uint64_t bits, int scale);
int64_t DoubleToComp(uint64_t bits);

} // namespace ref
