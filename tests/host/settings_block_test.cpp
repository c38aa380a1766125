// Creation of the settings block in a host's cell.
#include "host/plugin_memory.h"
#include "host/protocol/filter_param_block.h"
#include "host/settings_block.h"
#include "platform/kernel.h"
#include <cstring>
#include <gtest/gtest.h>

// EnsureSettingsBlock fills a null cell with the address of a new block holding the defaults,
// leaves a filled cell alone, and on a failed allocation answers false with the cell still null.
// The caller owns both cell and block and releases each.
TEST(SettingsBlock, NullCellGetsABlockWithDefaults) {
    FARPTR cell = AllocLocked(4);
    // The cell must be cleared first, because a nonzero value counts as an existing block.
    std::memset(FarResolve(cell, 4), 0, 4);
    ASSERT_TRUE(EnsureSettingsBlock(cell));
    FARPTR handle = static_cast<ule32*>(FarResolve(cell, 4))->get();
    ASSERT_NE(handle, 0u);
    // Twelve bytes hold the 4-byte inner pointer and the 8-byte settings record.
    EXPECT_GE(GlobalSize(LOWORD(GlobalHandle(SELECTOROF(handle)))), 12u);
    SettingsBlock block;
    std::memcpy(&block, FarResolve(handle, 12), 12);
    // The inner pointer leads to the record right behind it, 4 bytes into the same block.
    EXPECT_EQ(block.settings.get(), FarAdd(handle, 4));
    EXPECT_EQ(block.record.amount.get(), 100);
    EXPECT_EQ(block.record.mode.get(), 0);
    EXPECT_EQ(block.record.profileTable.get(), 0u);
    // A second call finds the block and allocates nothing.
    DWORD blocks = PlatformLiveBlockCount();
    ASSERT_TRUE(EnsureSettingsBlock(cell));
    EXPECT_EQ(static_cast<ule32*>(FarResolve(cell, 4))->get(), handle);
    EXPECT_EQ(PlatformLiveBlockCount(), blocks);
    ReleaseLocked(handle);
    ReleaseLocked(cell);
}

TEST(SettingsBlock, FailedAllocationLeavesTheCellNull) {
    FARPTR cell = AllocLocked(4);
    std::memset(FarResolve(cell, 4), 0, 4);
    PlatformFailNthAllocation(1);
    EXPECT_FALSE(EnsureSettingsBlock(cell));
    PlatformFailNthAllocation(0);
    EXPECT_EQ(static_cast<ule32*>(FarResolve(cell, 4))->get(), 0u);
    ReleaseLocked(cell);
}
