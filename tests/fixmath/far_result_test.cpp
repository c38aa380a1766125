// LONGMUL and NUM2COMP write their Comp64 through a far pointer: hi first, then lo, each
// little-endian; a result area outside its block is a reported fault, never a write.
#include "fixmath/comp64.h"
#include "fixmath/fixmath.h"
#include "platform/kernel.h"
#include "tests/fixmath/path_fixture.h"
#include <array>
#include <cmath>
#include <cstring>

namespace {

// Gives each test its own locked global block of 16 bytes. GHND zero-fills it, and the fault test
// relies on that to show that nothing was written.
class FarResults : public OnEachPath {
  protected:
    void SetUp() override {
        OnEachPath::SetUp();
        handle = GlobalAlloc(GHND, BLOCK_BYTES);
        ASSERT_NE(handle, 0);
        block = GlobalLock(handle);
        ASSERT_NE(block, 0u);
    }
    void TearDown() override {
        GlobalUnlock(handle);
        GlobalFree(handle);
        OnEachPath::TearDown();
    }
    // Copies single bytes rather than reading a Comp64, so the test sees the stored order itself.
    // The eight bytes from offset must lie inside the block, so offset is at most 8.
    std::array<uint8_t, 8> BytesAt(int32_t offset) const {
        std::array<uint8_t, 8> bytes;
        std::memcpy(bytes.data(), FarResolve(FarAdd(block, offset), 8), 8);
        return bytes;
    }
    static constexpr DWORD BLOCK_BYTES = 16;
    HGLOBAL handle = 0;
    FARPTR block = 0;
};
INSTANTIATE_ON_BOTH_PATHS(FarResults);

using Bytes = std::array<uint8_t, 8>;

TEST_P(FarResults, LongMulWritesHighHalfFirst) {
    struct Case {
        int32_t a, b;
        Bytes bytes;
    };
    // The product 0x12345678 x 0x10 is 0x123456780: hi = 1 is stored first as 01 00 00 00, then lo
    // = 0x23456780 as 80 67 45 23.
    for (const Case& c :
         std::initializer_list<Case>{{-1, 1, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
                                     {65536, 65536, {0x01, 0, 0, 0, 0, 0, 0, 0}},
                                     {INT32_MIN, INT32_MIN, {0, 0, 0, 0x40, 0, 0, 0, 0}},
                                     {INT32_MAX, INT32_MIN, {0, 0, 0, 0xC0, 0, 0, 0, 0x80}},
                                     {0x12345678, 0x10, {0x01, 0, 0, 0, 0x80, 0x67, 0x45, 0x23}}}) {
        LONGMUL(c.a, c.b, FarAdd(block, 8)); // the last 8 bytes of the block
        EXPECT_EQ(BytesAt(8), c.bytes) << c.a << " x " << c.b;
    }
}

TEST_P(FarResults, Num2CompWritesAndReturnsTheArea) {
    FARPTR out = FarAdd(block, 4);
    EXPECT_EQ(NUM2COMP(std::ldexp(1.0, 52) - 0.5, out), out);
    EXPECT_EQ(BytesAt(4), (Bytes{0xFF, 0xFF, 0x0F, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}));
    NUM2COMP(-1.5, out);
    EXPECT_EQ(BytesAt(4), (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    NUM2COMP(-std::ldexp(1.0, 63), out);
    EXPECT_EQ(BytesAt(4), (Bytes{0, 0, 0, 0x80, 0, 0, 0, 0}));
    // Reads the area back through LoadComp64, which has to take the halves in the order they were
    // written.
    Comp64 record;
    std::memcpy(&record, FarResolve(out, 8), 8);
    EXPECT_EQ(LoadComp64(record), INT64_MIN);
}

// A global, because the handler is a plain function and cannot capture a local.
std::string lastFault;
void RecordFault(const char* message) {
    lastFault = message;
}

TEST_P(FarResults, AreaCrossingTheBlockEndFaultsWithoutWriting) {
    // RecordFault returns, so the test goes on after each fault. The text is cleared before each
    // call, or the first fault would also satisfy the second check. Offset 12 overruns the 16
    // bytes by four, offset 9 by just one. Both results are all ones, so even a partial write
    // would show against the zeroed block.
    ProtectionFaultHandler previous = SetProtectionFaultHandler(RecordFault);
    lastFault.clear();
    LONGMUL(-1, 1, FarAdd(block, 12)); // only 4 bytes left in the block
    EXPECT_FALSE(lastFault.empty());
    lastFault.clear();
    NUM2COMP(-1.0, FarAdd(block, 9));
    EXPECT_FALSE(lastFault.empty());
    SetProtectionFaultHandler(previous);
    EXPECT_EQ(BytesAt(8), (Bytes{0, 0, 0, 0, 0, 0, 0, 0})); // nothing written
}

} // namespace
