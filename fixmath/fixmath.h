// The exported fixed-point routines. Fixed is signed 16.16, Frac signed 2.30; both are
// carried as int32_t. Far pointers are uint32_t selector:offset values.
#pragma once
#include <cstdint>

typedef int32_t Fixed;
typedef int32_t Frac;

extern "C" {
Fixed FIXMUL(Fixed a, Fixed b);
Frac FRACMUL(Frac a, Frac b);
Fixed FIXDIV(Fixed a, Fixed b);
Frac FRACDIV(Frac a, Frac b);
Fixed FIXRATIO(int16_t numerator, int16_t denominator);
int32_t SHORTMUL(int16_t a, int16_t b);
void LONGMUL(int32_t a, int32_t b, uint32_t out); // out: far pointer to a Comp64

Frac FIX2FRAC(Fixed x);
Fixed FRAC2FIX(Frac x);
int32_t FIX2LONG(Fixed x);
Fixed LONG2FIX(int32_t n);
int16_t FIXROUND(Fixed x);

int32_t LONGSQRT(int32_t x);
Fixed FIXSQRT(Fixed x);
Frac FRACSQRT(Frac x);
int32_t LONGHYPOT(int32_t a, int32_t b);
int32_t SHORTHYPOT(int16_t a, int16_t b);
Frac FRACSIN(Fixed x);
Frac FRACCOS(Fixed x);
Fixed FIXATAN2(Fixed x, Fixed y);

double LONG2X(int32_t n);
double FIX2X(Fixed x);
double FRAC2X(Frac x);
int32_t X2LONG(double d);
Fixed X2FIX(double d);
Frac X2FRAC(double d);
uint32_t NUM2COMP(double d, uint32_t out); // out: far pointer to a Comp64; returns out
}
