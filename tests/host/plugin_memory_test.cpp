// AllocLocked, ReleaseLocked and ReleaseLockedField against the platform's global memory.
#include "host/plugin_memory.h"
#include "platform/kernel.h"
#include <gtest/gtest.h>

// Exercises allocation and release of far blocks by comparing the platform's live block count
// before and after, and by checking whether addresses still resolve. Counts are compared with a
// baseline taken in each test, so blocks that are already alive do not matter. The simulated
// allocation failures are platform-wide settings and must be switched off again before a test
// ends.
TEST(PluginMemory, LargeBlockIsOneFarAddressWalkedWithHugeArithmetic) {
    DWORD blocks = PlatformLiveBlockCount();
    FARPTR block = AllocLocked(70000);
    ASSERT_NE(block, 0u);
    EXPECT_EQ(OFFSETOF(block), 0);
    EXPECT_EQ(PlatformLiveBlockCount(), blocks + 1);
    EXPECT_NE(FarToNative(block, 70000), nullptr);
    FARPTR second = FarAdd(block, 65536 + 100);
    // Offset 65636 is one full 64 KB piece plus 100, so the selector moves up by AHINCR and the
    // offset becomes 100.
    EXPECT_EQ(SELECTOROF(second), SELECTOROF(block) + AHINCR);
    EXPECT_EQ(OFFSETOF(second), 100);
    EXPECT_EQ(FarToNative(second, 4), static_cast<uint8_t*>(FarToNative(block, 70000)) + 65536 + 100);
    ReleaseLocked(block);
    EXPECT_EQ(PlatformLiveBlockCount(), blocks);
}

TEST(PluginMemory, FailedAllocationAnswersNullAndKeepsNothing) {
    DWORD blocks = PlatformLiveBlockCount();
    // An argument of 1 makes the next allocation fail, and 0 ends the simulation.
    PlatformFailNthAllocation(1);
    EXPECT_EQ(AllocLocked(16), 0u);
    PlatformFailNthAllocation(0);
    EXPECT_EQ(PlatformLiveBlockCount(), blocks);
    PlatformSetMemoryCeiling(1024);
    // One megabyte is far above the ceiling of 1024 bytes, so this request fails on size.
    EXPECT_EQ(AllocLocked(1u << 20), 0u);
    PlatformSetMemoryCeiling(0);
    EXPECT_EQ(PlatformLiveBlockCount(), blocks);
}

TEST(PluginMemory, ReleaseFindsTheBlockFromAnyAddressInIt) {
    DWORD blocks = PlatformLiveBlockCount();
    FARPTR block = AllocLocked(200000);
    ReleaseLocked(FarAdd(block, 150000)); // in its third 64 KB piece
    EXPECT_EQ(PlatformLiveBlockCount(), blocks);
    EXPECT_EQ(FarToNative(block, 1), nullptr);
}

TEST(PluginMemory, ReleaseIgnoresNullSelectorsAndUnknownBlocks) {
    FARPTR keep = AllocLocked(8);
    // The baseline is taken after `keep` is allocated, so the count would fall if an ignored
    // release freed it.
    DWORD blocks = PlatformLiveBlockCount();
    ReleaseLocked(0);
    ReleaseLocked(MAKEFARPTR(0, 0x1234)); // an offset without a selector is still null
    FARPTR gone = AllocLocked(8);
    ReleaseLocked(gone);
    ReleaseLocked(gone); // a block already freed
    EXPECT_EQ(PlatformLiveBlockCount(), blocks);
    EXPECT_NE(FarToNative(keep, 8), nullptr);
    ReleaseLocked(keep);
}

TEST(PluginMemory, ReleasingAFieldFreesItsBlockAndStoresNull) {
    DWORD blocks = PlatformLiveBlockCount();
    ule32 field;
    field.set(AllocLocked(8));
    ASSERT_NE(field.get(), 0u);
    ReleaseLockedField(field);
    EXPECT_EQ(field.get(), 0u);
    EXPECT_EQ(PlatformLiveBlockCount(), blocks);
    // Storing null after the first release is what makes a repeated release harmless.
    ReleaseLockedField(field); // null stays null
    EXPECT_EQ(field.get(), 0u);
}
