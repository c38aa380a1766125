// The far scratch block of the service wrappers, from a process where it does not exist
// yet: a start that cannot get it answers ERR_NO_MEMORY and asks the host nothing.
#include "host/plugin_memory.h"
#include "host/protocol/entry_point.h"
#include "host/protocol/plugin_codes.h"
#include "host/service_scratch.h"
#include "platform/kernel.h"
#include <cstring>
#include <gtest/gtest.h>

namespace {
int dispatchCalls = 0;
int16_t CountingDispatch(int16_t, uint32_t cell) {
    ++dispatchCalls;
    static_cast<ule32*>(FarResolve(cell, 4))->set(1);
    return 0;
}
} // namespace

TEST(ServiceScratch, MissingScratchFailsTheStepThenIsAllocatedOnce) {
    FARPTR block = AllocLocked(sizeof(FilterParamBlock));
    FARPTR result = AllocLocked(2);
    std::memset(FarResolve(block, sizeof(FilterParamBlock)), 0, sizeof(FilterParamBlock));
    auto& record = *static_cast<FilterParamBlock*>(FarResolve(block, sizeof(FilterParamBlock)));
    FARPTR dispatch = MakeProcInstance(reinterpret_cast<void*>(&CountingDispatch), 0);
    record.hostDispatch.set(dispatch);
    record.selectionBounds.bottom.set(10);
    record.selectionBounds.right.set(10);
    record.channelCount.set(1);
    ENTRYPOINT1(SEL_PREPARE, block, 0, result); // creates the settings block

    PlatformFailNthAllocation(1);
    ENTRYPOINT1(SEL_START, block, 0, result);
    PlatformFailNthAllocation(0);
    EXPECT_EQ(static_cast<le16*>(FarResolve(result, 2))->get(), ERR_NO_MEMORY);
    EXPECT_EQ(dispatchCalls, 0);
    EXPECT_EQ(record.sourceArea.bottom.get(), 0);

    ASSERT_TRUE(EnsureServiceScratch());
    DWORD blocks = PlatformLiveBlockCount();
    ASSERT_TRUE(EnsureServiceScratch());
    EXPECT_EQ(PlatformLiveBlockCount(), blocks);
    // Every cell and request lies in far memory the host can resolve.
    EXPECT_NE(FarToNative(ServiceScratchAddress(0), sizeof(ServiceScratch)), nullptr);
    EXPECT_EQ(FarToNative(ServiceScratchAddress(offsetof(ServiceScratch, resample)), sizeof(ResampleRequest)),
              &ResolveServiceScratch().resample);
    FreeProcInstance(dispatch);
    ReleaseLocked(block);
    ReleaseLocked(result);
}
