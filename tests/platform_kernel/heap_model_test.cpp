// The global heap against a plain model: random allocations and frees with a fixed
// seed, and the selector space run out and given back.
#include "platform/kernel.h"
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <vector>

namespace {
struct ModelBlock {
    FARPTR address;
    DWORD bytes;
    uint8_t mark;
};

// Every byte of the block carries the block's mark; the ends are checked through
// their own selectors, so a piece mapped to the wrong memory shows.
void Mark(const ModelBlock& block) {
    if (block.bytes > 0)
        std::memset(FarToNative(block.address, block.bytes), block.mark, block.bytes);
}
bool StillMarked(const ModelBlock& block) {
    if (block.bytes == 0)
        return FarToNative(block.address, 0) != nullptr;
    for (DWORD at : {DWORD{0}, block.bytes / 2, block.bytes - 1}) {
        auto* byte =
            static_cast<const uint8_t*>(FarToNative(FarAdd(block.address, static_cast<int32_t>(at)), 1));
        if (byte == nullptr || *byte != block.mark)
            return false;
    }
    return true;
}
} // namespace

TEST(HeapModel, RandomAllocationsKeepEveryBlockApart) {
    std::mt19937 random(20261222);
    std::map<HGLOBAL, ModelBlock> live;
    std::vector<FARPTR> freed;
    DWORD liveBefore = PlatformLiveBlockCount();
    uint8_t nextMark = 1;
    for (int step = 0; step < 6000; ++step) {
        bool allocate = live.size() < 8 || (live.size() < 48 && random() % 2 == 0);
        if (allocate) {
            // Mostly small blocks, some exactly at piece boundaries, some huge.
            const DWORD boundaries[] = {0, 1, 0xFFFF, 0x10000, 0x10001, 0x20000};
            DWORD bytes =
                random() % 4 == 0 ? boundaries[random() % 6] : random() % (random() % 3 == 0 ? 200000 : 2000);
            HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE, bytes);
            ASSERT_NE(handle, 0) << "step " << step;
            ASSERT_EQ(live.count(handle), 0u);
            ModelBlock block{GlobalLock(handle), bytes, nextMark++};
            if (nextMark == 0)
                nextMark = 1;
            ASSERT_EQ(GlobalSize(handle), bytes);
            Mark(block);
            live[handle] = block;
        } else {
            auto it = live.begin();
            std::advance(it, random() % live.size());
            ASSERT_TRUE(StillMarked(it->second)) << "step " << step;
            UINT first = SELECTOROF(it->second.address);
            DWORD pieces = it->second.bytes == 0 ? 1 : (it->second.bytes + 0xFFFF) / 0x10000;
            for (DWORD piece = 0; piece < pieces; ++piece)
                ASSERT_EQ(GlobalHandle(first + piece * AHINCR),
                          static_cast<DWORD>(MAKELONG(it->first, first)));
            freed.push_back(it->second.address);
            ASSERT_EQ(GlobalFree(it->first), 0);
            live.erase(it);
        }
        ASSERT_EQ(PlatformLiveBlockCount(), liveBefore + live.size());
    }
    for (auto& [handle, block] : live) {
        EXPECT_TRUE(StillMarked(block));
        GlobalFree(handle);
    }
    // With everything freed, no pointer of the run reaches memory any more.
    size_t stale = 0;
    for (FARPTR address : freed)
        stale += FarToNative(address, 1) == nullptr;
    EXPECT_EQ(stale, freed.size());
    EXPECT_EQ(PlatformLiveBlockCount(), liveBefore);
}

TEST(HeapModel, SelectorSpaceRunsOutAndComesBack) {
    std::vector<HGLOBAL> handles;
    for (;;) {
        HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE, 0); // one selector each
        if (handle == 0)
            break;
        handles.push_back(handle);
        ASSERT_LT(handles.size(), 8192u) << "more blocks than selectors";
    }
    EXPECT_GT(handles.size(), 4000u);
    // Every other selector free again: a one-piece block fits, a two-piece one does not.
    std::sort(handles.begin(), handles.end(),
              [](HGLOBAL a, HGLOBAL b) { return SELECTOROF(GlobalLock(a)) < SELECTOROF(GlobalLock(b)); });
    for (size_t i = 0; i < handles.size(); i += 2)
        GlobalFree(handles[i]);
    EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, 0x10001), 0);
    HGLOBAL small = GlobalAlloc(GMEM_MOVEABLE, 0x10000);
    EXPECT_NE(small, 0);
    GlobalFree(small);
    for (size_t i = 1; i < handles.size(); i += 2)
        GlobalFree(handles[i]);
    HGLOBAL huge = GlobalAlloc(GMEM_MOVEABLE, 0x100000);
    EXPECT_NE(huge, 0);
    GlobalFree(huge);
}
