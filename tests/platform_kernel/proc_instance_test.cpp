// Far procedure addresses: registration, resolution and the faults of addresses that
// are no registered procedure.
#include "platform/kernel.h"
#include "tests/platform_kernel/fault_recorder.h"
#include <gtest/gtest.h>

namespace {
// Registers small native functions as far procedures, calls them through their far addresses and
// checks how wrong addresses are reported. `MakeProcInstance` gives an address, `FarProcToNative`
// turns it back into a native pointer, and `FreeProcInstance` ends its life. Addresses that do not
// resolve raise a protection fault, so the tests that expect one install `FaultRecorder` first and
// read its messages in call order. The death test leaves the default handler in place and expects
// an abort.
int16_t AddOne(int16_t value) {
    return value + 1;
}
int16_t Twice(int16_t value) {
    return value * 2;
}
typedef int16_t (*ShortProc)(int16_t);

// Returns -1 when the address does not resolve, a value that none of the calls below expects.
int16_t CallFar(FARPTR proc, int16_t argument) {
    // Registration takes an untyped pointer, so the result must be cast back to the function's
    // real signature before the call.
    auto native = reinterpret_cast<ShortProc>(FarProcToNative(proc));
    return native != nullptr ? native(argument) : -1;
}
} // namespace

TEST(ProcInstance, RegisteredProceduresResolveAndCall) {
    FARPTR addOne = MakeProcInstance(reinterpret_cast<void*>(AddOne), 0);
    FARPTR twice = MakeProcInstance(reinterpret_cast<void*>(Twice), 0);
    ASSERT_NE(addOne, 0u);
    ASSERT_NE(twice, 0u);
    EXPECT_NE(addOne, twice);
    // Both calls give 42, but swapped procedures would give 82 and 22, so a mix-up shows.
    EXPECT_EQ(CallFar(addOne, 41), 42);
    EXPECT_EQ(CallFar(twice, 21), 42);
    // The same function registered twice gets two addresses, each freed on its own.
    FARPTR again = MakeProcInstance(reinterpret_cast<void*>(AddOne), 0);
    EXPECT_NE(again, addOne);
    // Freeing the first address must leave the second one for the same function working.
    FreeProcInstance(addOne);
    EXPECT_EQ(CallFar(again, 1), 2);
    FreeProcInstance(again);
    FreeProcInstance(twice);
    FreeProcInstance(0); // nothing to do
    EXPECT_EQ(MakeProcInstance(nullptr, 0), 0u);
}

TEST(ProcInstance, CodeAddressesAreNoDataAndDataAddressesNoCode) {
    FARPTR proc = MakeProcInstance(reinterpret_cast<void*>(AddOne), 0);
    HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE, 16);
    FARPTR data = GlobalLock(handle);
    // `FarToNative` and `GlobalHandle` answer a code address quietly, so the recorder is only
    // needed further down.
    EXPECT_EQ(FarToNative(proc, 1), nullptr);
    EXPECT_EQ(GlobalHandle(SELECTOROF(proc)), 0u);
    FaultRecorder recorder;
    FaultRecorder::Messages().clear();
    EXPECT_EQ(FarProcToNative(data), nullptr);
    // Stops the test if nothing was recorded, because the first message is read below.
    ASSERT_EQ(FaultRecorder::Messages().size(), 1u);
    char expected[100];
    std::snprintf(expected, sizeof expected,
                  "protection fault: %04X:0000: call to a far address that is no registered procedure",
                  SELECTOROF(data));
    EXPECT_EQ(FaultRecorder::Messages()[0], expected);
    GlobalFree(handle);
    FreeProcInstance(proc);
}

TEST(ProcInstance, FreedAndForeignAddressesFault) {
    FARPTR proc = MakeProcInstance(reinterpret_cast<void*>(Twice), 0);
    FreeProcInstance(proc);
    FaultRecorder recorder;
    FaultRecorder::Messages().clear();
    // Each of the next four calls adds one message, so the indexes below follow this order.
    EXPECT_EQ(FarProcToNative(proc), nullptr);            // freed
    EXPECT_EQ(FarProcToNative(0), nullptr);               // null
    EXPECT_EQ(FarProcToNative(FarAdd(proc, 1)), nullptr); // inside a thunk, not at one
    // Freeing a stale address is a fault, whereas freeing 0 is accepted without one.
    FreeProcInstance(proc);                               // a second free
    EXPECT_EQ(FaultRecorder::Messages().size(), 4u);
    char freedCall[100];
    std::snprintf(freedCall, sizeof freedCall, "protection fault: %04X:%04X: call to", SELECTOROF(proc),
                  OFFSETOF(proc));
    // Searching backwards from position 0 can only match at the start, so this tests how the
    // message begins.
    EXPECT_EQ(FaultRecorder::Messages()[0].rfind(freedCall, 0), 0u) << FaultRecorder::Messages()[0];
    EXPECT_EQ(FaultRecorder::Messages()[1].rfind("protection fault: 0000:0000: call to", 0), 0u);
    EXPECT_NE(FaultRecorder::Messages()[3].find("freeing"), std::string::npos);
}

TEST(ProcInstanceDeathTest, CallingAnUnregisteredAddressAborts) {
    // No recorder is installed, so the default handler prints the message and aborts the child
    // process.
    EXPECT_DEATH(FarProcToNative(MAKEFARPTR(0xE00F, 0x0008)),
                 "protection fault: E00F:0008: call to a far address that is no registered procedure");
}
