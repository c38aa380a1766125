// CopyLongs: byteCount / 4 32-bit values, ascending, with huge-pointer addressing.
#include "host/host_services.h"
#include "platform/kernel.h"
#include <cstring>

void CopyLongs(FARPTR source, FARPTR destination, int32_t byteCount) {
    int32_t count = byteCount / 4; // truncates toward zero, so -7 copies nothing
    if (count <= 0)
        return;
    DWORD bytes = static_cast<DWORD>(count) * 4;
    auto* from = static_cast<const uint8_t*>(FarToNative(source, bytes));
    auto* to = static_cast<uint8_t*>(FarToNative(destination, bytes));
    if (from != nullptr && to != nullptr) {
        // Both ranges inside one block each: the tile loop's case, once per row.
        // Ascending, one value at a time, so an overlap behaves as the word-wise copy.
        for (int32_t i = 0; i < count; ++i)
            std::memmove(to + 4 * i, from + 4 * i, 4);
        return;
    }
    // A range that leaves its block faults at the first value outside it.
    for (int32_t i = 0; i < count; ++i) {
        const void* value = FarResolve(FarAdd(source, 4 * i), 4);
        std::memmove(FarResolve(FarAdd(destination, 4 * i), 4), value, 4);
    }
}
