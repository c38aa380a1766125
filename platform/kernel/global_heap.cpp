// The global heap behind GlobalAlloc and the far-pointer resolution.
#include "platform/kernel/global_heap.h"
#include "platform/invariant.h"
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>

namespace {
enum HeapSlotState : uint8_t { SLOT_UNUSED, SLOT_LIVE, SLOT_FREED };

// Fill of blocks that are not zero-initialised: a fixed pattern, so that reading
// memory nobody wrote gives the same wrong answer on every run.
constexpr uint8_t HEAP_UNINITIALISED_FILL = 0xA5;

constexpr UINT PiecesFor(DWORD bytes) {
    return bytes == 0 ? 1u
                      : static_cast<UINT>((static_cast<uint64_t>(bytes) + KERNEL_PIECE_BYTES - 1) /
                                          KERNEL_PIECE_BYTES);
}

// Whole images are blocks of tens of megabytes; faulting them in 4 KiB pages cost more
// than some filters. Such blocks go on huge pages where the system offers them.
constexpr size_t HEAP_LARGE_BLOCK = size_t{2} << 20;

uint8_t* AllocateNative(DWORD bytes) {
    if (bytes >= HEAP_LARGE_BLOCK) {
        size_t rounded = (size_t{bytes} + HEAP_LARGE_BLOCK - 1) & ~(HEAP_LARGE_BLOCK - 1);
        if (void* base = std::aligned_alloc(HEAP_LARGE_BLOCK, rounded)) {
            madvise(base, rounded, MADV_HUGEPAGE); // only advice: failure leaves small pages
            return static_cast<uint8_t*>(base);
        }
    }
    // A zero-byte block still gets a native byte, so its base is a real, unique address.
    return static_cast<uint8_t*>(std::malloc(bytes == 0 ? 1 : bytes));
}
} // namespace

GlobalHeap& TheGlobalHeap() {
    static GlobalHeap heap; // built on first use, whatever the order of static constructors
    return heap;
}

bool GlobalHeap::AllocationRefused(DWORD bytes) {
    if (failCountdown > 0 && --failCountdown == 0)
        return true;
    return ceilingBytes != 0 && liveBytes + bytes > ceilingBytes;
}

int GlobalHeap::FindFreeRun(UINT pieces) {
    const UINT first = 1, limit = KERNEL_FIRST_CODE_SLOT; // slot 0 would give selector 7 beside null: unused
    if (pieces > limit - first)
        return -1;
    // Two passes: from the cursor to the end, then from the start, so runs that wrap are not needed.
    for (int pass = 0; pass < 2; ++pass) {
        UINT start = pass == 0 ? searchStart : first;
        UINT run = 0;
        for (UINT slot = start; slot < limit; ++slot) {
            run = slots[slot].state == SLOT_LIVE ? 0 : run + 1;
            if (run == pieces)
                return static_cast<int>(slot + 1 - pieces);
        }
    }
    return -1;
}

HGLOBAL GlobalHeap::Allocate(UINT flags, DWORD bytes) {
    std::lock_guard<std::mutex> guard(mutex);
    if (AllocationRefused(bytes))
        return 0;
    UINT pieces = PiecesFor(bytes);
    int first = FindFreeRun(pieces);
    if (first < 0)
        return 0;
    uint8_t* base = AllocateNative(bytes);
    if (base == nullptr)
        return 0;
    uint8_t value = (flags & GMEM_ZEROINIT) ? 0 : HEAP_UNINITIALISED_FILL;
    if (fillProc)
        fillProc(base, value, bytes);
    else
        std::memset(base, value, bytes);
    for (UINT piece = 0; piece < pieces; ++piece) {
        HeapSlot& slot = slots[first + piece];
        slot.base = base;
        slot.blockBytes = bytes;
        slot.firstSlot = static_cast<uint16_t>(first);
        slot.piece = static_cast<uint16_t>(piece);
        slot.lockCount = 0;
        slot.state = SLOT_LIVE;
    }
    searchStart = static_cast<UINT>(first) + pieces;
    liveBytes += bytes;
    ++liveBlocks;
    return static_cast<HGLOBAL>(HandleOfSlot(static_cast<UINT>(first)));
}

HeapSlot* GlobalHeap::BlockOfHandle(HGLOBAL handle) {
    UINT slot = SlotOfSelector(handle);
    if (!IsHandleForm(handle) || slot == 0 || slot >= KERNEL_FIRST_CODE_SLOT)
        return nullptr;
    HeapSlot& block = slots[slot];
    if (block.state != SLOT_LIVE || block.piece != 0)
        return nullptr;
    return &block;
}

FARPTR GlobalHeap::Lock(HGLOBAL handle) {
    std::lock_guard<std::mutex> guard(mutex);
    HeapSlot* block = BlockOfHandle(handle);
    if (block == nullptr)
        return 0;
    if (block->lockCount < 0xFFFF)
        ++block->lockCount;
    return MAKEFARPTR(SelectorOfSlot(block->firstSlot), 0);
}

BOOL GlobalHeap::Unlock(HGLOBAL handle) {
    std::lock_guard<std::mutex> guard(mutex);
    HeapSlot* block = BlockOfHandle(handle);
    if (block == nullptr || block->lockCount == 0)
        return FALSE;
    --block->lockCount;
    return block->lockCount > 0 ? TRUE : FALSE; // TRUE while the block stays locked
}

HGLOBAL GlobalHeap::Free(HGLOBAL handle) {
    std::lock_guard<std::mutex> guard(mutex);
    HeapSlot* block = BlockOfHandle(handle);
    if (block == nullptr)
        return handle;
    UINT pieces = PiecesFor(block->blockBytes);
    uint8_t* base = block->base;
    liveBytes -= block->blockBytes;
    --liveBlocks;
    for (UINT piece = 0; piece < pieces; ++piece) {
        HeapSlot& slot = block[piece];
        INVARIANT("KERNEL", slot.base == base && slot.piece == piece);
        slot.base = nullptr;
        slot.state = SLOT_FREED; // remembered, so a stale pointer is reported as such
    }
    std::free(base);
    return 0;
}

DWORD GlobalHeap::Size(HGLOBAL handle) {
    std::lock_guard<std::mutex> guard(mutex);
    HeapSlot* block = BlockOfHandle(handle);
    return block == nullptr ? 0 : block->blockBytes;
}

DWORD GlobalHeap::HandleOf(UINT selector) {
    std::lock_guard<std::mutex> guard(mutex);
    UINT slot = SlotOfSelector(selector);
    if (!(IsSelectorForm(selector) || IsHandleForm(selector)) || slot == 0 || slot >= KERNEL_FIRST_CODE_SLOT)
        return 0;
    const HeapSlot& piece = slots[slot];
    if (piece.state != SLOT_LIVE)
        return 0;
    if (IsHandleForm(selector) && piece.piece != 0)
        return 0; // a handle names only the first piece
    return static_cast<DWORD>(MAKELONG(HandleOfSlot(piece.firstSlot), SelectorOfSlot(piece.firstSlot)));
}

HeapResolution GlobalHeap::Resolve(FARPTR pointer, DWORD bytes) {
    if (pointer == 0)
        return {HEAP_NULL_POINTER, nullptr, 0};
    UINT selector = SELECTOROF(pointer);
    UINT slot = SlotOfSelector(selector);
    if (slot >= KERNEL_FIRST_CODE_SLOT)
        return {HEAP_CODE_SELECTOR, nullptr, 0};
    if (!IsSelectorForm(selector) || slot == 0)
        return {HEAP_NO_BLOCK, nullptr, 0};
    std::lock_guard<std::mutex> guard(mutex);
    const HeapSlot& piece = slots[slot];
    if (piece.state != SLOT_LIVE)
        return {piece.state == SLOT_FREED ? HEAP_FREED_BLOCK : HEAP_NO_BLOCK, nullptr, 0};
    uint64_t start = static_cast<uint64_t>(piece.piece) * KERNEL_PIECE_BYTES + OFFSETOF(pointer);
    if (start + bytes > piece.blockBytes)
        return {HEAP_PAST_END, nullptr, piece.blockBytes};
    return {HEAP_RESOLVED, piece.base + start, piece.blockBytes};
}

void GlobalHeap::FailNthAllocation(int n) {
    std::lock_guard<std::mutex> guard(mutex);
    failCountdown = n > 0 ? n : 0;
}

void GlobalHeap::SetCeiling(DWORD bytes) {
    std::lock_guard<std::mutex> guard(mutex);
    ceilingBytes = bytes;
}

DWORD GlobalHeap::LiveBlockCount() {
    std::lock_guard<std::mutex> guard(mutex);
    return liveBlocks;
}

DWORD GlobalHeap::CapacityBytes() {
    std::lock_guard<std::mutex> guard(mutex);
    // Slot 0 is never used (see FindFreeRun).
    DWORD all = (KERNEL_FIRST_CODE_SLOT - 1) * KERNEL_PIECE_BYTES;
    return ceilingBytes != 0 && ceilingBytes < all ? ceilingBytes : all;
}

BlockFillProc GlobalHeap::SetFill(BlockFillProc fill) {
    std::lock_guard<std::mutex> guard(mutex);
    BlockFillProc previous = fillProc;
    fillProc = fill;
    return previous;
}
