// AllocLocked and ReleaseLocked on the system's movable global blocks.
#include "host/plugin_memory.h"
#include "platform/kernel.h"

FARPTR AllocLocked(uint32_t bytes) {
    HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (handle == 0)
        return 0;
    FARPTR address = GlobalLock(handle);
    // The caller would see only null, so the handle has to be freed here or the block would be
    // lost.
    if (address == 0) {
        GlobalFree(handle);
        return 0;
    }
    return address;
}

void ReleaseLocked(FARPTR address) {
    if (SELECTOROF(address) == 0)
        return;
    // GlobalHandle returns the handle in the low word and the selector in the high word.
    HGLOBAL handle = LOWORD(GlobalHandle(SELECTOROF(address)));
    if (handle == 0)
        return;
    GlobalUnlock(handle);
    GlobalFree(handle);
}

void ReleaseLockedField(ule32& field) {
    ReleaseLocked(field.get());
    field.set(0);
}
