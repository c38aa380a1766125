// Global memory: handles and selectors, huge blocks, initial contents and the test hooks.
#include "platform/kernel.h"
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {
// A block allocated and locked, freed at the end of the test.
struct LockedBlock {
    // The handle is set before the body runs, and the body locks it once. If the allocation fails
    // both members are 0, so a test that needs the block should check `handle` first.
    explicit LockedBlock(DWORD bytes, UINT flags = GMEM_MOVEABLE) : handle(GlobalAlloc(flags, bytes)) {
        address = handle != 0 ? GlobalLock(handle) : 0;
    }
    // Undoes the single lock taken by the constructor before freeing. A failed allocation has
    // nothing to release.
    ~LockedBlock() {
        if (handle != 0) {
            GlobalUnlock(handle);
            GlobalFree(handle);
        }
    }
    HGLOBAL handle;
    FARPTR address;
};
} // namespace

TEST(GlobalMemory, HandleAndSelectorAreDistinctAndMapBack) {
    LockedBlock block(100);
    ASSERT_NE(block.handle, 0);
    ASSERT_NE(block.address, 0u);
    UINT selector = SELECTOROF(block.address);
    EXPECT_EQ(OFFSETOF(block.address), 0);
    EXPECT_NE(selector, 0);
    EXPECT_NE(selector, block.handle);
    // `GlobalHandle` accepts the selector or the handle and gives the same pair for both: handle
    // in the low word, selector in the high word.
    EXPECT_EQ(GlobalHandle(selector), static_cast<DWORD>(MAKELONG(block.handle, selector)));
    EXPECT_EQ(GlobalHandle(block.handle), static_cast<DWORD>(MAKELONG(block.handle, selector)));
    EXPECT_EQ(GlobalSize(block.handle), 100u);
}

TEST(GlobalMemory, SelectorsOfLiveBlocksNeverCoincide) {
    std::vector<HGLOBAL> handles;
    std::vector<UINT> selectors;
    // The sizes sit on both sides of the piece boundary: 65536 bytes need one selector, 65537 need
    // two and 200000 need four.
    for (DWORD bytes : {1u, 70000u, 16u, 200000u, 65536u, 65537u}) {
        HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE, bytes);
        ASSERT_NE(handle, 0);
        UINT first = SELECTOROF(GlobalLock(handle));
        // Rounds up to whole pieces: (70000 + 65535) / 65536 is 2.
        UINT pieces = (bytes + 0xFFFF) / 0x10000;
        for (UINT piece = 0; piece < pieces; ++piece)
            selectors.push_back(first + piece * AHINCR);
        handles.push_back(handle);
    }
    for (size_t i = 0; i < selectors.size(); ++i) {
        for (size_t j = i + 1; j < selectors.size(); ++j)
            EXPECT_NE(selectors[i], selectors[j]);
        // Handles and selectors must not overlap, since `GlobalHandle` takes either and has to
        // tell them apart.
        for (HGLOBAL handle : handles)
            EXPECT_NE(selectors[i], handle);
    }
    for (HGLOBAL handle : handles)
        EXPECT_EQ(GlobalFree(handle), 0);
}

TEST(GlobalMemory, InnerSelectorOfHugeBlockAnswersTheBlock) {
    // Three full pieces and 10 bytes more take four selectors, and each of them must lead back to
    // the first.
    LockedBlock block(3 * 0x10000 + 10);
    UINT first = SELECTOROF(block.address);
    DWORD expected = static_cast<DWORD>(MAKELONG(block.handle, first));
    for (UINT piece = 0; piece < 4; ++piece)
        EXPECT_EQ(GlobalHandle(first + piece * AHINCR), expected) << "piece " << piece;
    EXPECT_EQ(GlobalHandle(first + 4 * AHINCR), 0u); // one past the last piece
    // The size is the byte count asked for, not rounded up to whole pieces.
    EXPECT_EQ(GlobalSize(block.handle), 3u * 0x10000 + 10);
}

TEST(GlobalMemory, SelectorsOfNoBlockAnswerZero) {
    EXPECT_EQ(GlobalHandle(0), 0u);
    EXPECT_EQ(GlobalHandle(0xFFFF), 0u);
    HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE, 8);
    UINT selector = SELECTOROF(GlobalLock(handle));
    GlobalUnlock(handle);
    ASSERT_EQ(GlobalFree(handle), 0);
    // After the free neither the old selector nor the old handle finds the block.
    EXPECT_EQ(GlobalHandle(selector), 0u);
    EXPECT_EQ(GlobalSize(handle), 0u);
    EXPECT_EQ(GlobalLock(handle), 0u);
    EXPECT_EQ(GlobalFree(handle), handle); // a second free fails and says so
}

TEST(GlobalMemory, HugeBlockIsWritableEndToEnd) {
    const DWORD bytes = 5 * 0x10000 + 123;
    LockedBlock block(bytes);
    // Write every byte through 4 KB windows formed by huge-pointer arithmetic, then
    // read it all back through one native range.
    for (DWORD at = 0; at < bytes; at += 4096) {
        // The 327803 bytes make 80 full windows and a last one of 123 bytes.
        DWORD count = bytes - at < 4096 ? bytes - at : 4096;
        auto* window =
            static_cast<uint8_t*>(FarToNative(FarAdd(block.address, static_cast<int32_t>(at)), count));
        ASSERT_NE(window, nullptr) << at;
        // The first term repeats every 256 bytes and so looks alike in every piece. Adding the
        // piece number separates them: byte 0 holds 0 and byte 0x10000 holds 1, so two pieces
        // mapped to the same memory would show.
        for (DWORD i = 0; i < count; ++i)
            window[i] = static_cast<uint8_t>((at + i) * 7 + ((at + i) >> 16));
    }
    auto* all = static_cast<const uint8_t*>(FarToNative(block.address, bytes));
    ASSERT_NE(all, nullptr);
    // Mismatches are counted and checked once, so a broken mapping gives one failure instead of
    // hundreds of thousands.
    DWORD wrong = 0;
    for (DWORD i = 0; i < bytes; ++i)
        wrong += all[i] != static_cast<uint8_t>(i * 7 + (i >> 16));
    EXPECT_EQ(wrong, 0u);
}

TEST(GlobalMemory, ZeroInitClearsAndOtherwiseNot) {
    // Dirty the native heap first so a zero fill cannot come about by chance.
    {
        // The inner scope frees this block before the next one is allocated, so its 0xEE bytes may
        // be handed out again.
        LockedBlock dirty(70000);
        std::memset(FarToNative(dirty.address, 70000), 0xEE, 70000);
    }
    // GHND combines GMEM_MOVEABLE with GMEM_ZEROINIT.
    LockedBlock zeroed(70000, GHND);
    auto* bytes = static_cast<const uint8_t*>(FarToNative(zeroed.address, 70000));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::count(bytes, bytes + 70000, 0), 70000);
    LockedBlock plain(64);
    auto* plainBytes = static_cast<const uint8_t*>(FarToNative(plain.address, 64));
    // One byte other than zero is enough to pass; the actual contents are left open.
    EXPECT_NE(std::count(plainBytes, plainBytes + 64, 0), 64);
}

TEST(GlobalMemory, LockCountsAndUnlockAnswers) {
    HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE, 10);
    // The two locks are counted, so it takes two unlocks to release the block.
    FARPTR first = GlobalLock(handle);
    EXPECT_EQ(GlobalLock(handle), first);   // a movable block does not move while locked
    EXPECT_EQ(GlobalUnlock(handle), TRUE);  // still locked once
    EXPECT_EQ(GlobalUnlock(handle), FALSE); // now unlocked
    EXPECT_EQ(GlobalUnlock(handle), FALSE); // not locked at all
    EXPECT_EQ(GlobalFree(handle), 0);
}

TEST(GlobalMemory, HandleHooksRejectWrongForms) {
    LockedBlock block(10);
    UINT selector = SELECTOROF(block.address);
    EXPECT_EQ(GlobalSize(selector), 0u); // a selector is not a handle
    EXPECT_EQ(GlobalLock(0), 0u);
    // Failure is reported by returning the argument, whereas success returns 0.
    EXPECT_EQ(GlobalFree(0x1234), 0x1234);
    EXPECT_EQ(GlobalUnlock(0), FALSE);
}

TEST(GlobalMemory, ZeroByteBlockIsAllowed) {
    LockedBlock block(0);
    // Even an empty block has a handle and a selector. An empty range at its start resolves, but
    // its very first byte is already past the end.
    ASSERT_NE(block.handle, 0);
    EXPECT_EQ(GlobalSize(block.handle), 0u);
    EXPECT_NE(FarToNative(block.address, 0), nullptr);
    EXPECT_EQ(FarToNative(block.address, 1), nullptr);
}

TEST(GlobalMemory, InjectedFailureHitsTheNthAllocationOnce) {
    // Counts are compared with this starting value, so blocks that are already live do not matter.
    DWORD live = PlatformLiveBlockCount();
    // Counting starts here, so the third allocation from now fails and the fourth works again.
    PlatformFailNthAllocation(3);
    HGLOBAL first = GlobalAlloc(GMEM_MOVEABLE, 8);
    HGLOBAL second = GlobalAlloc(GMEM_MOVEABLE, 8);
    HGLOBAL third = GlobalAlloc(GMEM_MOVEABLE, 8);
    HGLOBAL fourth = GlobalAlloc(GMEM_MOVEABLE, 8);
    EXPECT_NE(first, 0);
    EXPECT_NE(second, 0);
    EXPECT_EQ(third, 0);
    EXPECT_NE(fourth, 0);
    // Three of the four requests succeeded; the failed one must not be counted.
    EXPECT_EQ(PlatformLiveBlockCount(), live + 3);
    PlatformFailNthAllocation(1);
    PlatformFailNthAllocation(0); // turned off again before it struck
    HGLOBAL fifth = GlobalAlloc(GMEM_MOVEABLE, 8);
    EXPECT_NE(fifth, 0);
    for (HGLOBAL handle : {first, second, fourth, fifth})
        GlobalFree(handle);
    EXPECT_EQ(PlatformLiveBlockCount(), live);
}

TEST(GlobalMemory, CeilingCapsLiveBytes) {
    DWORD live = PlatformLiveBlockCount();
    HGLOBAL before = GlobalAlloc(GMEM_MOVEABLE, 0); // blocks of no bytes count for nothing
    PlatformSetMemoryCeiling(1000);
    HGLOBAL a = GlobalAlloc(GMEM_MOVEABLE, 600);
    HGLOBAL b = GlobalAlloc(GMEM_MOVEABLE, 401); // 1001 > 1000
    HGLOBAL c = GlobalAlloc(GMEM_MOVEABLE, 400); // exactly at the cap
    EXPECT_NE(a, 0);
    EXPECT_EQ(b, 0);
    EXPECT_NE(c, 0);
    // 600 + 400 has reached the cap, so even a single byte more is refused.
    EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, 1), 0);
    GlobalFree(a);
    // Freeing `a` leaves 400 bytes live, and 600 more bring the total back to exactly 1000.
    HGLOBAL d = GlobalAlloc(GMEM_MOVEABLE, 600); // room again once freed
    EXPECT_NE(d, 0);
    // A ceiling of 0 means no ceiling, so a request far above the old cap succeeds.
    PlatformSetMemoryCeiling(0);
    HGLOBAL e = GlobalAlloc(GMEM_MOVEABLE, 100000);
    EXPECT_NE(e, 0);
    for (HGLOBAL handle : {before, c, d, e})
        GlobalFree(handle);
    EXPECT_EQ(PlatformLiveBlockCount(), live);
}

// Every selector but the null one and the procedures' code segment is data: a block of
// 500 MB, more than the heap held when code took an eighth of the selectors, fits.
TEST(GlobalMemory, TheHeapHoldsEveryDataSelector) {
    // Stepping by 8 through 16 bits gives 8192 selectors; without the null one and the code one,
    // 8190 pieces of 64 KB remain.
    EXPECT_EQ(PlatformFarHeapBytes(), 8190u * 0x10000u);
    // 500 MB is 8000 pieces. The size also stays below 2 GB, so it fits the signed offset of
    // `FarAdd`.
    const DWORD bytes = 500u << 20;
    HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE, bytes);
    ASSERT_NE(handle, 0);
    FARPTR block = GlobalLock(handle);
    auto* last = static_cast<uint8_t*>(FarToNative(FarAdd(block, static_cast<int32_t>(bytes - 1)), 1));
    ASSERT_NE(last, nullptr);
    *last = 7;
    EXPECT_EQ(FarToNative(FarAdd(block, static_cast<int32_t>(bytes)), 1), nullptr);
    GlobalUnlock(handle);
    GlobalFree(handle);
    // With a ceiling set, the reported heap size is the ceiling itself. It is lifted again below,
    // since it would otherwise still limit the tests that follow.
    PlatformSetMemoryCeiling(1 << 20);
    EXPECT_EQ(PlatformFarHeapBytes(), 1u << 20);
    PlatformSetMemoryCeiling(0);
}

TEST(GlobalMemory, RequestBeyondTheSelectorSpaceFails) {
    DWORD live = PlatformLiveBlockCount();
    // This size would need 65536 pieces. Rounding it up in 32 bits would wrap to 0xFFFE, which is
    // 0 pieces, so the test also covers that overflow.
    EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, 0xFFFFFFFFu), 0);
    EXPECT_EQ(PlatformLiveBlockCount(), live);
}
