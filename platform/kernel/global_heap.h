// The global heap: movable blocks addressed through the selector table. A block of
// more than 64 KB is one contiguous native allocation behind consecutive selectors,
// so a range may cross a 64 KB piece boundary and still resolve to one native range.
#pragma once
#include "platform/kernel.h"
#include "platform/kernel/selectors.h"
#include "platform/types.h"
#include <mutex>

enum HeapResolveStatus {
    HEAP_RESOLVED,
    HEAP_NULL_POINTER,
    HEAP_NO_BLOCK,    // the selector never named a block, or is malformed
    HEAP_FREED_BLOCK, // the selector named a block that has been freed
    HEAP_PAST_END,    // the range runs past the end of the block
    HEAP_CODE_SELECTOR,
};

struct HeapResolution {
    HeapResolveStatus status;
    void* native;
    DWORD blockBytes; // size of the block the selector names, for messages
};

// One slot per selector. Every piece of a block carries the block's base and size, so
// resolving needs only the slot the selector names.
struct HeapSlot {
    uint8_t* base;
    DWORD blockBytes;
    uint16_t firstSlot;
    uint16_t piece;     // 64 KB pieces before this one in the block
    uint16_t lockCount; // kept in the first piece only
    uint8_t state;      // HeapSlotState
};

class GlobalHeap {
  public:
    HGLOBAL Allocate(UINT flags, DWORD bytes);
    FARPTR Lock(HGLOBAL handle);
    BOOL Unlock(HGLOBAL handle);
    HGLOBAL Free(HGLOBAL handle);
    DWORD Size(HGLOBAL handle);
    DWORD HandleOf(UINT selector);
    HeapResolution Resolve(FARPTR pointer, DWORD bytes);

    void FailNthAllocation(int n);
    void SetCeiling(DWORD bytes);
    DWORD LiveBlockCount();
    DWORD CapacityBytes();
    BlockFillProc SetFill(BlockFillProc fill);

  private:
    HeapSlot* BlockOfHandle(HGLOBAL handle); // the first piece, or null; lock held
    int FindFreeRun(UINT pieces);            // first slot of a run of free slots, or -1; lock held
    bool AllocationRefused(DWORD bytes);     // the test hooks; lock held

    std::mutex mutex;
    HeapSlot slots[KERNEL_FIRST_CODE_SLOT] = {};
    UINT searchStart = 1; // next-fit, so a freed selector is reused as late as possible
    uint64_t liveBytes = 0;
    DWORD liveBlocks = 0;
    int failCountdown = 0;
    DWORD ceilingBytes = 0;
    BlockFillProc fillProc = nullptr;
};

GlobalHeap& TheGlobalHeap();
