// Global memory calls and their test hooks, on the one global heap.
#include "platform/kernel.h"
#include "platform/kernel/global_heap.h"

extern "C" {

HGLOBAL GlobalAlloc(UINT flags, DWORD bytes) {
    return TheGlobalHeap().Allocate(flags, bytes);
}
FARPTR GlobalLock(HGLOBAL handle) {
    return TheGlobalHeap().Lock(handle);
}
// FALSE covers both the last unlock and a handle that is invalid or was not locked.
BOOL GlobalUnlock(HGLOBAL handle) {
    return TheGlobalHeap().Unlock(handle);
}
HGLOBAL GlobalFree(HGLOBAL handle) {
    return TheGlobalHeap().Free(handle);
}
DWORD GlobalHandle(UINT selector) {
    return TheGlobalHeap().HandleOf(selector);
}
// 0 means either an invalid handle or a zero-byte block.
DWORD GlobalSize(HGLOBAL handle) {
    return TheGlobalHeap().Size(handle);
}

void PlatformFailNthAllocation(int n) {
    TheGlobalHeap().FailNthAllocation(n);
}
// A ceiling below the bytes already live frees nothing; it only refuses new blocks.
void PlatformSetMemoryCeiling(DWORD bytes) {
    TheGlobalHeap().SetCeiling(bytes);
}
DWORD PlatformLiveBlockCount(void) {
    return TheGlobalHeap().LiveBlockCount();
}
DWORD PlatformFarHeapBytes(void) {
    return TheGlobalHeap().CapacityBytes();
}
// Allocate runs `fill` with the heap's mutex held, so `fill` must not call back into the heap.
BlockFillProc PlatformSetBlockFill(BlockFillProc fill) {
    return TheGlobalHeap().SetFill(fill);
}

} // extern "C"
