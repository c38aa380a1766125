// Far pointers: huge-pointer arithmetic, resolution inside blocks, and the faults of
// ranges outside any live block.
#include "platform/kernel.h"
#include "tests/platform_kernel/fault_recorder.h"
#include <gtest/gtest.h>

namespace {
// Checks far-pointer arithmetic first and then how far pointers turn into native ones. The table
// below feeds `FarAdd`, which works on the selector and offset alone, so its selectors need no
// allocated block. `FarToNative` answers null for a range it cannot resolve, while `FarResolve`
// also reports a protection fault. The death tests leave the default handler in place and expect
// an abort; the recorded test installs `FaultRecorder` first, so the same kind of fault returns
// null and leaves a message to compare.
struct FarAddCase {
    FARPTR pointer;
    int32_t offset;
    FARPTR expected;
};

// A piece is 64 KB and the next piece's selector is 8 higher. For 0107:8000 plus 0x28000 the sum
// is 0x30000, which is three pieces and offset 0, so the selector is 0x0107 + 3 * 8 = 0x011F.
// Going back, 011F:0001 minus 0x20002 leaves 0xFFFF in the first piece. In the last row the
// selector sum 0x400FF keeps only its low 16 bits, 0x00FF.
const FarAddCase FAR_ADD_CASES[] = {
    {MAKEFARPTR(0x0107, 0x0000), 0, MAKEFARPTR(0x0107, 0x0000)},
    {MAKEFARPTR(0x0107, 0x0010), 0x20, MAKEFARPTR(0x0107, 0x0030)},
    {MAKEFARPTR(0x0107, 0xFFFF), 1, MAKEFARPTR(0x010F, 0x0000)},       // carry into the next piece
    {MAKEFARPTR(0x0107, 0xFFF0), 0x20, MAKEFARPTR(0x010F, 0x0010)},    // across the boundary
    {MAKEFARPTR(0x0107, 0x0000), 0x30000, MAKEFARPTR(0x011F, 0x0000)}, // three pieces on
    {MAKEFARPTR(0x0107, 0x8000), 0x28000, MAKEFARPTR(0x011F, 0x0000)},
    {MAKEFARPTR(0x010F, 0x0000), -1, MAKEFARPTR(0x0107, 0xFFFF)}, // borrow from the piece before
    {MAKEFARPTR(0x010F, 0x0010), -0x20, MAKEFARPTR(0x0107, 0xFFF0)},
    {MAKEFARPTR(0x011F, 0x0000), -0x30000, MAKEFARPTR(0x0107, 0x0000)},
    {MAKEFARPTR(0x011F, 0x0001), -0x20002, MAKEFARPTR(0x0107, 0xFFFF)},
    {MAKEFARPTR(0x0107, 0x1234), -0x1234, MAKEFARPTR(0x0107, 0x0000)},                 // borrow stops at zero
    {MAKEFARPTR(0x0107, 0x0000), 0x7FFFFFFF, MAKEFARPTR(0x0107 + 0x7FFF * 8, 0xFFFF)}, // wraps in 16 bits
};
} // namespace

TEST(FarAdd, MovesTheSelectorByAhincrPer64KBothWays) {
    for (const FarAddCase& c : FAR_ADD_CASES)
        EXPECT_EQ(FarAdd(c.pointer, c.offset), c.expected)
            << std::hex << "FarAdd(" << c.pointer << ", " << c.offset << ")";
}

TEST(FarAdd, AddingThenSubtractingComesBack) {
    // The start offset 0xFFF7 makes these steps cross different numbers of boundaries: 1 stays in
    // the piece, 0x10001 reaches the next one, and 0x12345 gives 0x2233C, two pieces on. The way
    // back must borrow exactly as often.
    const int32_t steps[] = {1, 0xFFFF, 0x10000, 0x10001, 0x12345, 0x7FFFF};
    for (int32_t step : steps) {
        FARPTR start = MAKEFARPTR(0x0207, 0xFFF7);
        EXPECT_EQ(FarAdd(FarAdd(start, step), -step), start) << step;
    }
}

TEST(FarToNative, RangesInsideAHugeBlockResolveContiguously) {
    // The block spans three pieces: two full ones and a last one of 100 bytes.
    HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE, 0x20000 + 100);
    FARPTR base = GlobalLock(handle);
    // Resolving the first byte gives the native start address, against which the results below are
    // measured.
    auto* native = static_cast<uint8_t*>(FarToNative(base, 1));
    ASSERT_NE(native, nullptr);
    // A range that crosses the first piece boundary is one native range.
    FARPTR nearEnd = FarAdd(base, 0xFFF0);
    EXPECT_EQ(FarToNative(nearEnd, 0x20), native + 0xFFF0);
    // The same byte through the next piece's selector.
    EXPECT_EQ(FarToNative(MAKEFARPTR(SELECTOROF(base) + AHINCR, 5), 1), native + 0x10005);
    // Offset 92 plus 8 bytes ends exactly at the last byte of the block.
    EXPECT_EQ(FarToNative(MAKEFARPTR(SELECTOROF(base) + 2 * AHINCR, 100 - 8), 8), native + 0x20000 + 92);
    EXPECT_EQ(FarToNative(base, 0x20000 + 100), native);  // the whole block
    EXPECT_EQ(FarToNative(base, 0x20000 + 101), nullptr); // one byte more
    // Offset 100 is the first byte past the end, although it still lies within the 64 KB its
    // selector could address.
    EXPECT_EQ(FarToNative(MAKEFARPTR(SELECTOROF(base) + 2 * AHINCR, 100), 1), nullptr);
    // This selector is one step past the block's last piece.
    EXPECT_EQ(FarToNative(MAKEFARPTR(SELECTOROF(base) + 3 * AHINCR, 0), 1), nullptr);
    GlobalFree(handle);
}

TEST(FarToNative, NullAndForeignAddressesGiveNull) {
    EXPECT_EQ(FarToNative(0, 1), nullptr);
    // Selector 0 is null whatever the offset, so a small offset from a null pointer does not
    // resolve either.
    EXPECT_EQ(FarToNative(MAKEFARPTR(0x0000, 0x0010), 1), nullptr);
    EXPECT_EQ(FarToNative(MAKEFARPTR(0xFFFF, 0x0000), 1), nullptr);
    HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE, 16);
    EXPECT_EQ(FarToNative(MAKEFARPTR(handle, 0), 1), nullptr); // a handle is no selector
    GlobalFree(handle);
}

// The fault handler sees the address and size; the default handler aborts with it.
TEST(FarResolveDeathTest, OutOfBlockRangeAbortsNamingTheAddress) {
    HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE, 0x100);
    FARPTR base = GlobalLock(handle);
    char expected[80];
    // 0xF8 + 16 is 0x108, eight bytes past the 0x100-byte block. The selector is known only at run
    // time, so the expected text is built here.
    std::snprintf(expected, sizeof expected,
                  "protection fault: %04X:00F8, 16 bytes: past the end of the block", SELECTOROF(base));
    // The statement runs in a child process, so the abort ends only that child and the block is
    // still there to be freed below.
    EXPECT_DEATH(FarResolve(FarAdd(base, 0xF8), 16), expected);
    GlobalFree(handle);
}

TEST(FarResolveDeathTest, FreedBlockAbortsNamingTheAddress) {
    HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE, 0x100);
    FARPTR base = GlobalLock(handle);
    GlobalUnlock(handle);
    GlobalFree(handle);
    char expected[80];
    // EXPECT_DEATH takes a regular expression; ".*" skips the wording between the size and
    // "freed".
    std::snprintf(expected, sizeof expected, "protection fault: %04X:0004, 4 bytes: .*freed",
                  SELECTOROF(base));
    EXPECT_DEATH(FarResolve(FarAdd(base, 4), 4), expected);
}

TEST(FarResolve, RecordedFaultsNameAddressSizeAndReason) {
    HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE, 0x10010);
    FARPTR base = GlobalLock(handle);
    UINT selector = SELECTOROF(base);
    // The recorder must be in place before the first faulting call, or the default handler would
    // abort the test run.
    FaultRecorder recorder;
    // The message list is static and outlives each recorder, so messages left by an earlier test
    // have to be cleared.
    FaultRecorder::Messages().clear();
    // 0xFFF8 + 0x18 is 0x10010, exactly the size of the block.
    EXPECT_NE(FarResolve(FarAdd(base, 0xFFF8), 0x18), nullptr); // inside: no fault
    // One byte too many: 0x10000 + 0x11 is 0x10011. The address lies at the start of the second
    // piece, so the message names that selector with offset 0.
    EXPECT_EQ(FarResolve(FarAdd(base, 0x10000), 0x11), nullptr);
    EXPECT_EQ(FarResolve(0, 2), nullptr);
    EXPECT_EQ(FarResolve(MAKEFARPTR(0xFFFF, 0x20), 2), nullptr);
    GlobalFree(handle);
    EXPECT_EQ(FarResolve(base, 1), nullptr);
    char past[128], freed[128];
    std::snprintf(past, sizeof past,
                  "protection fault: %04X:0000, 17 bytes: past the end of the block of 65552 bytes",
                  selector + AHINCR);
    std::snprintf(freed, sizeof freed,
                  "protection fault: %04X:0000, 1 bytes: the block at this selector has been freed",
                  selector);
    // The messages stand in the order of the calls above. The successful call adds none, so four
    // entries also prove it raised no fault.
    std::vector<std::string> expected = {past, "protection fault: 0000:0000, 2 bytes: null far pointer",
                                         "protection fault: FFFF:0020, 2 bytes: a code selector, not data",
                                         freed};
    EXPECT_EQ(FaultRecorder::Messages(), expected);
}

TEST(FarResolve, FreedSelectorIsNotReusedAtOnce) {
    // A stale pointer into a just-freed block must fault, not reach the next block.
    HGLOBAL first = GlobalAlloc(GMEM_MOVEABLE, 32);
    FARPTR stale = GlobalLock(first);
    GlobalFree(first);
    // Same size as the block just freed, so the old selector would fit this request if it were
    // handed out again.
    HGLOBAL second = GlobalAlloc(GMEM_MOVEABLE, 32);
    FARPTR fresh = GlobalLock(second);
    EXPECT_NE(SELECTOROF(fresh), SELECTOROF(stale));
    EXPECT_EQ(FarToNative(stale, 1), nullptr);
    GlobalFree(second);
}
