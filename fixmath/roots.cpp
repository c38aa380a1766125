// Square roots of long, Fixed and Frac values, each one ISqrt64 of the argument read as
// unsigned 32-bit u and scaled; all truncated.
#include "fixmath/fixmath_internal.h"

// floor(sqrt(u)), 0 to 65535; -1 reads as 0xFFFFFFFF and gives 65535.
int32_t LONGSQRT(int32_t x) {
    return static_cast<int32_t>(ISqrt64(static_cast<uint32_t>(x)));
}

// Fixed -> Fixed: floor(sqrt(u * 2^16)).
Fixed FIXSQRT(Fixed x) {
    return static_cast<Fixed>(ISqrt64(static_cast<uint64_t>(static_cast<uint32_t>(x)) << 16));
}

// Frac -> Frac: floor(sqrt(u * 2^30)); 0x80000000 and up count as 2.0 to 3.999999999.
Frac FRACSQRT(Frac x) {
    return static_cast<Frac>(ISqrt64(static_cast<uint64_t>(static_cast<uint32_t>(x)) << 30));
}
