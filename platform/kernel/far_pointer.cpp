// Far pointers: huge-pointer arithmetic and resolution to native addresses.
#include "platform/kernel.h"
#include "platform/kernel/global_heap.h"
#include "platform/kernel/protection_fault.h"

namespace {
const char* FaultReason(HeapResolveStatus status) {
    switch (status) {
    case HEAP_NULL_POINTER:
        return "null far pointer";
    case HEAP_NO_BLOCK:
        return "no block at this selector";
    case HEAP_FREED_BLOCK:
        return "the block at this selector has been freed";
    case HEAP_PAST_END:
        return "past the end of the block";
    case HEAP_CODE_SELECTOR:
        return "a code selector, not data";
    case HEAP_RESOLVED:
        break;
    }
    return "resolved";
}
} // namespace

extern "C" {

FARPTR FarAdd(FARPTR pointer, int32_t byteOffset) {
    // The offset is added to the 16-bit offset part; every 64 KB carried or borrowed
    // moves the selector by AHINCR. Floor division keeps the new offset in 0..FFFF.
    int64_t total = static_cast<int64_t>(OFFSETOF(pointer)) + byteOffset;
    int64_t pieces = total >= 0 ? total / 0x10000 : -((-total + 0xFFFF) / 0x10000);
    int64_t offset = total - pieces * 0x10000;
    UINT selector = static_cast<UINT>(SELECTOROF(pointer) + pieces * AHINCR); // wraps in 16 bits
    return MAKEFARPTR(selector, offset);
}

void* FarToNative(FARPTR pointer, DWORD bytes) {
    return TheGlobalHeap().Resolve(pointer, bytes).native;
}

void* FarResolve(FARPTR pointer, DWORD bytes) {
    HeapResolution found = TheGlobalHeap().Resolve(pointer, bytes);
    if (found.status == HEAP_RESOLVED)
        return found.native;
    if (found.status == HEAP_PAST_END)
        RaiseProtectionFault("%04X:%04X, %u bytes: %s of %u bytes", SELECTOROF(pointer), OFFSETOF(pointer),
                             bytes, FaultReason(found.status), found.blockBytes);
    else
        RaiseProtectionFault("%04X:%04X, %u bytes: %s", SELECTOROF(pointer), OFFSETOF(pointer), bytes,
                             FaultReason(found.status));
    return nullptr;
}

} // extern "C"
