// The service wrappers as the host sees them: the record each request lays in far
// memory, byte by byte, the cell that names it, and the callbacks passed through.
#include "host/host_services.h"
#include "host/plugin_memory.h"
#include "host/protocol/plugin_codes.h"
#include "platform/kernel.h"
#include "platform/user.h"
#include "tests/host/host_test.h"
#include "tests/support/test_host.h"
#include <cstring>
#include <vector>

namespace {
// Drives the host service wrappers against a recording TestHost. SetUp stores that host's
// parameter block address in pluginState, the wrappers reach the host's entries through it, and
// the tests then read back what was recorded: code, cell address, cell content on arrival and
// request bytes. The base SetUp has to run first, because it resets pluginState and would wipe the
// address. Other tests check the cancel and progress callbacks, the far copy CopyLongs and the
// error box, which must leave the list of service calls empty or untouched.
class HostServicesTest : public HostTest {
  protected:
    void SetUp() override {
        HostTest::SetUp();
        pluginState.paramBlock = host.paramBlockAddress();
    }
    TestHost host;
};

// A size mismatch leaves this helper before the loop could index past the shorter vector. The
// fatal assertion returns from the helper only, so the calling test goes on.
void ExpectRequestBytes(const RecordedServiceCall& call, const std::vector<uint8_t>& expected) {
    ASSERT_EQ(call.request.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(call.request[i], expected[i]) << "byte " << i;
}

// The result is a copy, so later writes to the far block do not change it. The count also goes to
// FarResolve as the length that must lie within the block.
std::vector<uint8_t> Bytes(FARPTR pointer, size_t count) {
    const auto* bytes = static_cast<const uint8_t*>(FarResolve(pointer, static_cast<DWORD>(count)));
    return std::vector<uint8_t>(bytes, bytes + count);
}

// Four-byte values 1, 2, 3, ... written at `address`.
void WriteCounting(FARPTR address, int count) {
    // Each value is addressed through FarAdd instead of stepping a native pointer, so the run may
    // cross a 64 KB boundary, as the huge-block test needs.
    for (int i = 0; i < count; ++i)
        static_cast<le32*>(FarResolve(FarAdd(address, 4 * i), 4))->set(i + 1);
}
} // namespace

TEST_F(HostServicesTest, ResampleLaysItsFourteenFieldsInRecordOrder) {
    // The addresses passed below are byte patterns, not allocated blocks, so the host must record
    // the request without carrying it out.
    host.resamples = false;
    // Most arguments have bytes of their own, so a swapped field or byte order shows up. The
    // negative -2 checks that the sign fills all four bytes: FE FF FF FF.
    HostResample(0x00110022, 0x00330044, 0x00550066, 0x0708, 0x090A, 0x0B0C0D0E, 3, -2, 0x01020304, 0x1112,
                 0x1314, 0x1516, 0x1718, -1);
    ASSERT_EQ(host.serviceCalls.size(), 1u);
    const RecordedServiceCall& call = host.serviceCalls[0];
    EXPECT_EQ(call.code, HOSTSVC_RESAMPLE_2D);
    // On arrival the cell holds the far address of the request, so its content cannot equal the
    // cell's own address.
    EXPECT_NE(call.cellBefore, call.cellAddress);
    ExpectRequestBytes(call,
                       {0x22, 0x00, 0x11, 0x00, 0x44, 0x00, 0x33, 0x00, 0x66, 0x00, 0x55, 0x00, 0x08, 0x07,
                        0x0A, 0x09, 0x0E, 0x0D, 0x0C, 0x0B, 0x03, 0x00, 0x00, 0x00, 0xFE, 0xFF, 0xFF, 0xFF,
                        0x04, 0x03, 0x02, 0x01, 0x12, 0x11, 0x14, 0x13, 0x16, 0x15, 0x18, 0x17, 0xFF, 0xFF});
}

TEST_F(HostServicesTest, ResampleRowsLaysItsTwelveFieldsInRecordOrder) {
    host.resamples = false;
    HostResampleRows(0x00110022, 0x00330044, 0x00550066, 0x0708, 0x090A, 0x0B0C0D0E, 3, -2, 0x01020304,
                     0x1112, 0x1314, 0x1516);
    ASSERT_EQ(host.serviceCalls.size(), 1u);
    const RecordedServiceCall& call = host.serviceCalls[0];
    EXPECT_EQ(call.code, HOSTSVC_RESAMPLE_ROWS);
    // Seven 32-bit and five 16-bit fields make 38 bytes, four fewer than the two-dimensional
    // request, because this record has no top and bottom bounds.
    ExpectRequestBytes(call, {0x22, 0x00, 0x11, 0x00, 0x44, 0x00, 0x33, 0x00, 0x66, 0x00, 0x55, 0x00, 0x08,
                              0x07, 0x0A, 0x09, 0x0E, 0x0D, 0x0C, 0x0B, 0x03, 0x00, 0x00, 0x00, 0xFE, 0xFF,
                              0xFF, 0xFF, 0x04, 0x03, 0x02, 0x01, 0x12, 0x11, 0x14, 0x13, 0x16, 0x15});
}

TEST_F(HostServicesTest, DrawPixelsCopiesTheRectangleAndAnswersTheCellsLowHalf) {
    FARPTR rect = AllocLocked(16);
    FARPTR map = AllocLocked(sizeof(PixelMapDesc));
    std::memset(FarResolve(map, sizeof(PixelMapDesc)), 0x3C, sizeof(PixelMapDesc));
    const uint8_t rectBytes[16] = {1, 0, 0, 0, 2, 0, 0, 0, 0x40, 0, 0, 0, 0x80, 0, 0, 0};
    std::memcpy(FarResolve(rect, 16), rectBytes, 16);
    // The two halves differ so that the test can tell which one comes back: the result must be
    // 0x1234, with 0xBEEF dropped.
    host.drawPixelsAnswer = 0xBEEF1234;
    EXPECT_EQ(HostDrawPixels(0x0456, map, rect, -7, 9), 0x1234);
    // The wrapper copied the rectangle: changing it afterwards changes nothing recorded.
    std::memset(FarResolve(rect, 16), 0, 16);
    ASSERT_EQ(host.serviceCalls.size(), 1u);
    const RecordedServiceCall& call = host.serviceCalls[0];
    EXPECT_EQ(call.code, HOSTSVC_DRAW_PIXELS);
    // The record's order is not the argument order: the device context is the first argument but
    // the last field. After the rectangle come -7 as F9 FF FF FF, 9, the map's far address low
    // byte first, and 0x0456 widened with two zero bytes.
    std::vector<uint8_t> expected = {0xF9,
                                     0xFF,
                                     0xFF,
                                     0xFF,
                                     9,
                                     0,
                                     0,
                                     0,
                                     uint8_t(map),
                                     uint8_t(map >> 8),
                                     uint8_t(map >> 16),
                                     uint8_t(map >> 24),
                                     0x56,
                                     0x04,
                                     0,
                                     0};
    // The expected rectangle comes from the local array, since the far copy has been zeroed by
    // now.
    expected.insert(expected.begin(), rectBytes, rectBytes + 16);
    ExpectRequestBytes(call, expected);
    EXPECT_EQ(call.pixelMap, std::vector<uint8_t>(sizeof(PixelMapDesc), 0x3C));
    ReleaseLocked(rect);
    ReleaseLocked(map);
}

TEST_F(HostServicesTest, CallHostServicePassesCodeAndCellUnchanged) {
    FARPTR cell = AllocLocked(4);
    // The start value 15 differs from the host's answer 1, so the value passed in and the value
    // handed back cannot be confused.
    static_cast<ule32*>(FarResolve(cell, 4))->set(15);
    CallHostService(HOSTSVC_QUERY, cell);
    ASSERT_EQ(host.serviceCalls.size(), 1u);
    EXPECT_EQ(host.serviceCalls[0].code, HOSTSVC_QUERY);
    EXPECT_EQ(host.serviceCalls[0].cellAddress, cell);
    EXPECT_EQ(host.serviceCalls[0].cellBefore, 15u);
    EXPECT_EQ(static_cast<ule32*>(FarResolve(cell, 4))->get(), 1u); // the host's answer
    // A negative code outside the named services must arrive with its sign intact, which shows
    // that the wrapper does not filter codes.
    CallHostService(-5, cell);
    EXPECT_EQ(host.serviceCalls[1].code, -5);
    ReleaseLocked(cell);
}

namespace {
int otherDispatchCalls = 0;
int16_t OtherDispatch(int16_t, uint32_t) {
    ++otherDispatchCalls;
    return 0;
}
} // namespace

TEST_F(HostServicesTest, TheEntryIsReadFromTheRecordAtEveryCall) {
    // MakeProcInstance turns the native function into a far procedure address that fits the
    // record's 32-bit field.
    FARPTR other = MakeProcInstance(reinterpret_cast<void*>(&OtherDispatch), 0);
    FARPTR cell = AllocLocked(4);
    CallHostService(HOSTSVC_QUERY, cell);
    FARPTR original = host.block().hostDispatch.get();
    host.block().hostDispatch.set(other);
    CallHostService(HOSTSVC_QUERY, cell);
    host.block().hostDispatch.set(original);
    // One call reached each dispatcher. A wrapper that kept the first address would have given 2
    // and 0.
    EXPECT_EQ(host.serviceCalls.size(), 1u);
    EXPECT_EQ(otherDispatchCalls, 1);
    FreeProcInstance(other);
    ReleaseLocked(cell);
}

TEST_F(HostServicesTest, CancelAndProgressReachTheHostsProcedures) {
    // Only the second check answers 0x80; the ones before and after it give 0. The value must come
    // back as it is, not reduced to 1.
    host.cancelAtCheck = 2;
    host.cancelAnswer = 0x80;
    EXPECT_EQ(CheckCancel(), 0);
    EXPECT_EQ(CheckCancel(), 0x80);
    EXPECT_EQ(CheckCancel(), 0);
    EXPECT_EQ(host.cancelChecks, 3);
    ReportProgress(128, 30000);
    // Negative and extreme values must pass through without clamping.
    ReportProgress(-1, INT32_MIN);
    ASSERT_EQ(host.progressReports.size(), 2u);
    EXPECT_EQ(host.progressReports[0], std::make_pair(128, 30000));
    EXPECT_EQ(host.progressReports[1], std::make_pair(-1, INT32_MIN));
    EXPECT_TRUE(host.serviceCalls.empty());
}

TEST_F(HostServicesTest, CopyLongsCopiesTheCountOverFourTruncatedTowardZero) {
    struct Case {
        int32_t byteCount;
        int copied;
    };
    // A count of 31 gives 7 values, or 28 bytes, and the remainder of 3 is ignored. A count of -9
    // gives -2, and a negative number of values copies nothing.
    const Case cases[] = {{-9, 0}, {-4, 0}, {-1, 0}, {0, 0},  {3, 0},
                          {4, 1},  {7, 1},  {8, 2},  {31, 7}, {32, 8}};
    FARPTR source = AllocLocked(32);
    FARPTR destination = AllocLocked(32);
    WriteCounting(source, 8);
    for (const Case& c : cases) {
        // The 0xEE filler makes any byte written past the expected end visible; it is laid anew
        // for each case so that no earlier copy remains.
        std::memset(FarResolve(destination, 32), 0xEE, 32);
        CopyLongs(source, destination, c.byteCount);
        std::vector<uint8_t> expected = Bytes(source, 4 * c.copied);
        expected.resize(32, 0xEE);
        EXPECT_EQ(Bytes(destination, 32), expected) << c.byteCount;
    }
    ReleaseLocked(source);
    ReleaseLocked(destination);
}

TEST_F(HostServicesTest, CopyLongsCrossesSixtyFourKilobyteBoundaries) {
    FARPTR huge = AllocLocked(3 * 65536);
    FARPTR source = FarAdd(huge, 65536 - 8);        // two values before the boundary, three after
    FARPTR destination = FarAdd(huge, 131072 - 12); // three before the next one, two after
    WriteCounting(source, 5);
    CopyLongs(source, destination, 20);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(static_cast<le32*>(FarResolve(FarAdd(destination, 4 * i), 4))->get(), i + 1);
    // The destination starts 12 bytes before 131072, so its fourth value lies at offset 0 of the
    // third 64 KB piece, two selector steps after the first.
    EXPECT_EQ(SELECTOROF(FarAdd(destination, 12)), SELECTOROF(huge) + 2 * AHINCR);
    ReleaseLocked(huge);
}

TEST_F(HostServicesTest, CopyLongsCopiesInAscendingOrder) {
    // Overlapping forwards by one value: an ascending copy repeats the first value.
    FARPTR block = AllocLocked(24);
    WriteCounting(block, 6);
    // Five values move up by one place, so each read finds the value just written and all six end
    // as 1. A copy that guarded against overlap would leave 1, 1, 2, 3, 4, 5.
    CopyLongs(block, FarAdd(block, 4), 20);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(static_cast<le32*>(FarResolve(FarAdd(block, 4 * i), 4))->get(), 1) << i;
    ReleaseLocked(block);
}

TEST_F(HostServicesTest, ShowErrorMessageLoadsBothStringsIntoTheirBuffers) {
    pluginState.instanceHandle = 0x0777;
    TestSystemCalls().fakeStrings = {{16008, "Line one\rline two"}, {100, std::string(300, 'c')}};
    ShowErrorMessage(16008);
    const SystemCallLog& log = TestSystemCalls();
    ASSERT_EQ(log.loadStrings.size(), 2u);
    EXPECT_EQ(log.loadStrings[0].id, 16008u);
    EXPECT_EQ(log.loadStrings[0].bufferSize, 256);
    EXPECT_EQ(log.loadStrings[0].instance, 0x0777);
    EXPECT_EQ(log.loadStrings[1].id, 100u);
    EXPECT_EQ(log.loadStrings[1].bufferSize, 128);
    ASSERT_EQ(log.messageBoxes.size(), 1u);
    EXPECT_EQ(log.messageBoxes[0].text, "Line one\rline two");
    // The 300-character caption is cut to 127, because the 128-byte buffer also holds the
    // terminating zero.
    EXPECT_EQ(log.messageBoxes[0].caption, std::string(127, 'c'));
    EXPECT_EQ(log.messageBoxes[0].owner, TESTHOST_PARENT_WINDOW);
    EXPECT_EQ(log.messageBoxes[0].type, MB_OK | MB_ICONERROR);
    EXPECT_TRUE(host.serviceCalls.empty());
}

TEST_F(HostServicesTest, ShowErrorMessageWithoutStringsOrWindowShowsAnEmptyDesktopBox) {
    // With a null window record the owner becomes 0, and the box must still be shown.
    host.block().hostWindowInfo.set(0);
    TestSystemCalls().fakeStrings = {{16008, ""}, {100, ""}};
    ShowErrorMessage(16008);
    ASSERT_EQ(TestSystemCalls().messageBoxes.size(), 1u);
    EXPECT_EQ(TestSystemCalls().messageBoxes[0].owner, 0);
    EXPECT_EQ(TestSystemCalls().messageBoxes[0].text, "");
    EXPECT_EQ(TestSystemCalls().messageBoxes[0].caption, "");
}

TEST(CopyLongsDeathTest, ARangeLeavingItsBlockIsAProtectionFault) {
    FARPTR block = AllocLocked(16);
    // The destination's third value would lie past the end of the 16-byte block.
    EXPECT_DEATH(CopyLongs(block, FarAdd(block, 8), 16), "protection fault");
    // The death assertion runs its statement in a child process, so this process still owns the
    // block and has to release it.
    ReleaseLocked(block);
}
