// The 8-byte signed integer record written by LONGMUL and NUM2COMP: high half first,
// each half little-endian, alignment 1. Its value is hi * 2^32 + lo.
#pragma once
#include "host/protocol/le_field.h"
#include <cstddef>
#include <cstdint>

struct Comp64 {
    le32 hi;  // bits 32 to 63, carries the sign
    ule32 lo; // bits 0 to 31
};

static_assert(sizeof(Comp64) == 8 && alignof(Comp64) == 1);
static_assert(offsetof(Comp64, hi) == 0);
static_assert(offsetof(Comp64, lo) == 4);

inline void StoreComp64(Comp64& record, int64_t value) {
    uint64_t bits = static_cast<uint64_t>(value);
    record.hi.set(static_cast<int32_t>(static_cast<uint32_t>(bits >> 32)));
    record.lo.set(static_cast<uint32_t>(bits));
}

inline int64_t LoadComp64(const Comp64& record) {
    uint64_t bits = (static_cast<uint64_t>(static_cast<uint32_t>(record.hi.get())) << 32) | record.lo.get();
    return static_cast<int64_t>(bits);
}
