// SHORTMUL and LONGMUL: exact integer products, which cannot overflow.
#include "fixmath/comp64.h"
#include "fixmath/fixmath_internal.h"
#include "platform/kernel.h"

// short x short -> long, exact (-32768 * -32768 = 0x40000000); one 16-bit signed
// multiplication.
int32_t SHORTMUL(int16_t a, int16_t b) {
    return static_cast<int32_t>(a) * b;
}

// long x long -> 64-bit, exact.
int64_t LongMul32(int32_t a, int32_t b) {
    return static_cast<int64_t>(a) * b;
}

int64_t LongMul16(int32_t a, int32_t b) {
    uint16_t product[4];
    MultiplyMagnitudeWords(Magnitude(a), Magnitude(b), product);
    if ((a < 0) != (b < 0))
        NegateWords(product, 4);
    return static_cast<int64_t>(JoinFourWords(product));
}

// Writes the exact product as a Comp64 (hi at offset 0, lo at 4) to the far pointer
// out; a pointer outside a live block is the platform's protection fault.
void LONGMUL(int32_t a, int32_t b, uint32_t out) {
    int64_t product = OnPath<LongMul32, LongMul16>(a, b);
    if (auto* record = static_cast<Comp64*>(FarResolve(out, sizeof(Comp64)))) // null once a fault was handled
        StoreComp64(*record, product);
}
