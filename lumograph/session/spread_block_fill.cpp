/*
 * While a SpreadBlockFill exists, the platform's block fills go through FillOnPool, which splits
 * large ones across the work pool; destruction puts the previous fill back, and the pool must live
 * until then.
 */
#include "lumograph/session/spread_block_fill.h"
#include <cstring>

namespace {
// Pieces of a huge page: each thread faults and fills whole pages of its own.
constexpr size_t FILL_PIECE = size_t{2} << 20;

WorkPool* fillPool = nullptr;
std::thread::id fillOwner;

void FillOnPool(void* bytes, uint8_t value, DWORD count) {
    // Fills under two pieces (4 MB), or from a thread other than the object's creator, are done
    // directly.
    if (!fillPool || count < 2 * FILL_PIECE || std::this_thread::get_id() != fillOwner) {
        std::memset(bytes, value, count);
        return;
    }
    auto* base = static_cast<uint8_t*>(bytes);
    // Rounded up to cover the tail: 5 MB makes three pieces, the last of 1 MB.
    fillPool->ForEach((count + FILL_PIECE - 1) / FILL_PIECE, [&](size_t piece, int) {
        size_t start = piece * FILL_PIECE;
        std::memset(base + start, value, std::min(FILL_PIECE, size_t{count} - start));
    });
}
} // namespace

SpreadBlockFill::SpreadBlockFill(WorkPool& pool) {
    fillPool = &pool;
    fillOwner = std::this_thread::get_id();
    // Installed last, once the pool and owner that FillOnPool reads are set.
    previous = PlatformSetBlockFill(FillOnPool);
}

SpreadBlockFill::~SpreadBlockFill() {
    PlatformSetBlockFill(previous);
    fillPool = nullptr;
}
