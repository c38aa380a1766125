/*
 * Takes a movable global block, keeps it locked for the object's whole life and pairs its far
 * address with a native one, so that plug-in and host reach the same bytes.
 */
#include "lumograph/session/far_block.h"
#include "platform/kernel.h"

std::unique_ptr<FarBlock> FarBlock::Allocate(size_t bytes, bool zeroed) {
    // The system calls take the size as a 32-bit DWORD, so a larger one is refused, not cut short.
    if (bytes == 0 || bytes > 0xFFFFFFFFu)
        return nullptr;
    HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE | (zeroed ? GMEM_ZEROINIT : 0), static_cast<DWORD>(bytes));
    if (handle == 0)
        return nullptr;
    FARPTR address = GlobalLock(handle);
    auto* native = address ? static_cast<uint8_t*>(FarToNative(address, static_cast<DWORD>(bytes))) : nullptr;
    if (!native) {
        if (address)
            GlobalUnlock(handle);
        GlobalFree(handle);
        return nullptr;
    }
    return std::unique_ptr<FarBlock>(new FarBlock(handle, address, native, bytes));
}

FarBlock::~FarBlock() {
    GlobalUnlock(handle);
    GlobalFree(handle);
}
