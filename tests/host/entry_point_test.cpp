// ENTRYPOINT1 through the test host: settings creation on every selector, the unsigned
// dispatch, and a result that reaches the host only through its result cell.
#include "host/plugin_memory.h"
#include "host/protocol/entry_point.h"
#include "host/protocol/plugin_codes.h"
#include "platform/kernel.h"
#include "platform/user.h"
#include "tests/host/host_test.h"
#include "tests/support/test_host.h"
#include "ui/about_box.h"
#include <cstring>
#include <vector>

namespace {
// Calls the plug-in's entry point through a TestHost and compares what a call did with what it may
// do: the returned code, the parameter block bytes it changed, the host services and dialogs it
// asked for, and the memory it left allocated. ChangedOffsets reports on the latest call, so a
// test can let a first call create the settings and then require that a second one writes nothing.
// pluginState is global and outlives a TestHost, so the loops that build a host per case clear it
// before the next pass.
class EntryPointTest : public HostTest {};

const ByteRange SETTINGS_CELL = TESTHOST_FIELD(settingsHandle);
} // namespace

TEST_F(EntryPointTest, UnknownSelectorsAnswerBadSelectorAfterCreatingTheSettings) {
    // As unsigned 16-bit numbers -1 is 65535 and -30100 is 35436, so both lie far above the known
    // selectors; a signed upper-bound check would let them through.
    for (int16_t selector : {int16_t(6), int16_t(100), int16_t(-1), int16_t(-30100), int16_t(0x7FFF)}) {
        TestHost host;
        EXPECT_EQ(host.Call(selector), ERR_BAD_SELECTOR) << selector;
        // The handle is set although the selector is refused, so the settings must be created
        // before the selector is looked at.
        EXPECT_NE(host.block().settingsHandle.get(), 0u) << selector;
        EXPECT_TRUE(OffsetsOutside(host.ChangedOffsets(), {SETTINGS_CELL}).empty()) << selector;
        EXPECT_TRUE(host.serviceCalls.empty());
        EXPECT_TRUE(host.DataCellUntouched());
        EXPECT_TRUE(host.UnusedBytesHoldSentinel());
        // Without this reset the next host would start with the state left by this one.
        pluginState = {};
    }
}

TEST_F(EntryPointTest, NewSettingsBlockHoldsItsOwnAddressAndTheDefaults) {
    TestHost host;
    ASSERT_EQ(host.Call(SEL_PARAMETERS), RESULT_OK);
    FARPTR handle = host.block().settingsHandle.get();
    // Stops the test on a null handle, because the next lines resolve it.
    ASSERT_NE(handle, 0u);
    const auto* bytes = static_cast<const uint8_t*>(FarResolve(handle, 12));
    FARPTR inner = FarAdd(handle, 4);
    // The inner pointer is stored low byte first: a handle of 0x00080000 gives 0x00080004, stored
    // as 04 00 08 00. After it come the amount 100 as 64 00, a zero mode and a null table.
    const uint8_t expected[12] = {uint8_t(inner),
                                  uint8_t(inner >> 8),
                                  uint8_t(inner >> 16),
                                  uint8_t(inner >> 24),
                                  100,
                                  0,
                                  0,
                                  0,
                                  0,
                                  0,
                                  0,
                                  0};
    EXPECT_EQ(std::memcmp(bytes, expected, 12), 0);
}

TEST_F(EntryPointTest, ExistingSettingsAreNeverChangedByTheEntryPoint) {
    TestHost host;
    // A block whose record does not follow the cell: the handle's inner pointer is what counts.
    FARPTR cell = AllocLocked(4);
    FARPTR record = AllocLocked(8);
    // The cell leads to a separately allocated record, so code that assumed the record at handle +
    // 4 would read the wrong bytes.
    static_cast<ule32*>(FarResolve(cell, 4))->set(record);
    // DB FF is 0xFFDB, which is 65499 - 65536 = -37. The table address 0x12345678 belongs to no
    // allocation made here, so selectors that release or replace the table must stay out of the
    // loop below.
    const uint8_t stored[8] = {0xDB, 0xFF, 0x02, 0x00, 0x78, 0x56, 0x34, 0x12}; // -37, vertical, a table
    std::memcpy(FarResolve(record, 8), stored, 8);
    host.block().settingsHandle.set(cell);
    for (int16_t selector : {int16_t(SEL_PARAMETERS), int16_t(9), int16_t(SEL_PARAMETERS)}) {
        host.Call(selector);
        EXPECT_TRUE(host.ChangedOffsets().empty()) << selector;
        EXPECT_EQ(std::memcmp(FarResolve(record, 8), stored, 8), 0);
        EXPECT_EQ(static_cast<ule32*>(FarResolve(cell, 4))->get(), record);
    }
    // Detached first, so the parameter block does not keep the address of released memory.
    host.block().settingsHandle.set(0);
    ReleaseLocked(cell);
    ReleaseLocked(record);
}

TEST_F(EntryPointTest, ParametersOnlyRequestTheDialog) {
    TestHost host;
    EXPECT_EQ(host.Call(SEL_PARAMETERS), RESULT_OK);
    EXPECT_EQ(pluginState.dialogRequested, 1);
    EXPECT_TRUE(TestSystemCalls().dialogBoxes.empty());
    EXPECT_TRUE(host.serviceCalls.empty());
    // A repeated request leaves the flag at 1 instead of counting up, and this time the settings
    // exist, so no byte of the block may change.
    EXPECT_EQ(host.Call(SEL_PARAMETERS), RESULT_OK);
    EXPECT_EQ(pluginState.dialogRequested, 1);
    EXPECT_TRUE(host.ChangedOffsets().empty());
    EXPECT_TRUE(TestSystemCalls().dialogBoxes.empty());
}

TEST_F(EntryPointTest, AboutShowsTemplate16000OwnedByTheHostWindowAndIgnoresItsAnswer) {
    for (int16_t answer : {int16_t(-1), int16_t(IDOK), int16_t(77)}) {
        TestHost host;
        TestSystemCalls().dialogBoxAnswer = answer;
        pluginState.instanceHandle = 0x0ABC;
        const auto* about =
            static_cast<const uint8_t*>(FarResolve(host.aboutRecordAddress(), TESTHOST_ABOUT_BYTES));
        // A copy taken before the call, since about points at the live record that the call writes
        // into.
        std::vector<uint8_t> before(about, about + TESTHOST_ABOUT_BYTES);
        EXPECT_EQ(host.Call(SEL_ABOUT), RESULT_OK) << answer;
        ASSERT_EQ(TestSystemCalls().dialogBoxes.size(), 1u);
        const RecordedDialogBox& box = TestSystemCalls().dialogBoxes[0];
        EXPECT_EQ(box.instance, 0x0ABC);
        EXPECT_EQ(box.templateName, 16000u);
        EXPECT_EQ(box.owner, TESTHOST_PARENT_WINDOW);
        EXPECT_EQ(box.dialogProc, &ABOUTDLGPROC);
        // The about record's own cell gets the settings; the parameter block is not looked at.
        FARPTR handle = host.aboutRecord().settingsHandle.get();
        EXPECT_NE(handle, 0u);
        EXPECT_EQ(SettingsBehind(handle).amount.get(), 100);
        // Bytes 12 to 15 are the settings cell, the one place in the about record that the call
        // may write.
        for (size_t i = 0; i < TESTHOST_ABOUT_BYTES; ++i) {
            if (i < 12 || i >= 16) {
                EXPECT_EQ(about[i], before[i]) << i;
            }
        }
        EXPECT_EQ(host.block().settingsHandle.get(), 0u);
        EXPECT_TRUE(host.ChangedOffsets().empty());
        EXPECT_TRUE(host.serviceCalls.empty());
        pluginState = {};
    }
}

TEST_F(EntryPointTest, AboutWithoutWindowInfoIsOwnedByTheDesktop) {
    TestHost host;
    TestSystemCalls().dialogBoxAnswer = 1;
    // With no window info there is no parent window to read, so the dialog must get owner 0
    // instead of a value fetched through a null pointer.
    host.aboutRecord().hostWindowInfo.set(0);
    EXPECT_EQ(host.Call(SEL_ABOUT), RESULT_OK);
    ASSERT_EQ(TestSystemCalls().dialogBoxes.size(), 1u);
    EXPECT_EQ(TestSystemCalls().dialogBoxes[0].owner, 0);
}

TEST_F(EntryPointTest, SettingsAllocationFailureAnswersNoMemoryAndRunsNothing) {
    const int16_t selectors[] = {SEL_ABOUT,    SEL_PARAMETERS, SEL_PREPARE, SEL_START,
                                 SEL_CONTINUE, SEL_FINISH,     6,           -1};
    for (int16_t selector : selectors) {
        TestHost host;
        TestSystemCalls().dialogBoxAnswer = 1;
        // Counted once the host exists, so that the comparison at the end covers what the call
        // itself allocates.
        DWORD blocks = PlatformLiveBlockCount();
        // Makes the next allocation fail, which is the settings block. The list holds known and
        // unknown selectors alike, because creation comes before dispatch and ERR_NO_MEMORY must
        // win over ERR_BAD_SELECTOR.
        PlatformFailNthAllocation(1);
        EXPECT_EQ(host.Call(selector), ERR_NO_MEMORY) << selector;
        PlatformFailNthAllocation(0);
        EXPECT_TRUE(host.resultWritten());
        EXPECT_TRUE(host.ChangedOffsets().empty()) << selector;
        EXPECT_EQ(host.aboutRecord().settingsHandle.get(), 0u);
        EXPECT_TRUE(host.serviceCalls.empty());
        EXPECT_TRUE(TestSystemCalls().dialogBoxes.empty());
        EXPECT_EQ(pluginState.dialogRequested, 0);
        // The error reaches the host's result cell while the code kept in the state stays 0.
        EXPECT_EQ(pluginState.resultCode, 0);
        EXPECT_EQ(PlatformLiveBlockCount(), blocks);
        pluginState = {};
    }
}

TEST_F(EntryPointTest, SettingsSurviveCallsAndRuns) {
    TestHost host;
    ASSERT_EQ(host.RunWhole(), RESULT_OK);
    FARPTR handle = host.block().settingsHandle.get();
    ASSERT_NE(handle, 0u);
    // What the dialog would store when the user confirms.
    SettingsBehind(handle).amount.set(-40);
    SettingsBehind(handle).mode.set(MODE_HORIZONTAL);
    ASSERT_EQ(host.RunWhole(), RESULT_OK);
    // The same handle after a second run shows that the block was reused; a new one would have
    // brought back the amount 100.
    EXPECT_EQ(host.block().settingsHandle.get(), handle);
    EXPECT_EQ(SettingsBehind(handle).amount.get(), -40);
    EXPECT_EQ(SettingsBehind(handle).mode.get(), MODE_HORIZONTAL);
    EXPECT_EQ(SettingsBehind(handle).profileTable.get(), 0u); // released by finish
    EXPECT_TRUE(host.UnusedBytesHoldSentinel());
    EXPECT_TRUE(host.DataCellUntouched());
}

TEST_F(EntryPointTest, ResetsTheResultAndTakesTheNewRecordOnEveryCall) {
    TestHost host;
    // Both values are stale on purpose: a result of 55 carried over would be returned to the host,
    // and the old block address would be used in place of the new one.
    pluginState.resultCode = 55;
    pluginState.paramBlock = 0x12345678;
    EXPECT_EQ(host.Call(SEL_PARAMETERS), RESULT_OK);
    EXPECT_EQ(pluginState.paramBlock, host.paramBlockAddress());
    EXPECT_EQ(pluginState.resultCode, 0);
}
