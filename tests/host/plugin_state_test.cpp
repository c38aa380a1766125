// The accessors of the current call's records: everything through far pointers, the
// settings always through the block's inner pointer.
#include "host/plugin_memory.h"
#include "host/plugin_state.h"
#include "platform/kernel.h"
#include "tests/host/host_test.h"
#include <cstdlib>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

namespace {
class PluginStateTest : public HostTest {};
} // namespace

// The module's own record, as the loader leaves it: checked in a fresh run of this
// test program that runs nothing else, so no earlier test can have touched it.
TEST(PluginStateAtLoad, EveryFieldIsZero) {
    if (std::getenv("DOMEWARP_FRESH_STATE_CHECK") != nullptr) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(&pluginState);
        for (size_t i = 0; i < sizeof(pluginState); ++i)
            EXPECT_EQ(bytes[i], 0) << "byte " << i;
        return;
    }
    pid_t child = fork();
    if (child == 0) {
        setenv("DOMEWARP_FRESH_STATE_CHECK", "1", 1);
        char filter[] = "--gtest_filter=PluginStateAtLoad.EveryFieldIsZero";
        char self[] = "/proc/self/exe";
        char* argv[] = {self, filter, nullptr};
        execv(self, argv);
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a field of the module's state is not zero at load";
}

TEST_F(PluginStateTest, CurrentParamBlockIsTheFarRecordOfTheCall) {
    FARPTR block = AllocLocked(sizeof(FilterParamBlock));
    pluginState.paramBlock = block;
    CurrentParamBlock().channelCount.set(3);
    EXPECT_EQ(static_cast<uint8_t*>(FarResolve(block, sizeof(FilterParamBlock)))[20], 3);
    ReleaseLocked(block);
}

TEST_F(PluginStateTest, SettingsAreFoundThroughTheInnerPointerNotBesideTheHandle) {
    FARPTR block = AllocLocked(sizeof(FilterParamBlock));
    FARPTR cell = AllocLocked(12);
    FARPTR elsewhere = AllocLocked(8);
    std::memset(FarResolve(cell, 12), 0, 12);
    static_cast<ule32*>(FarResolve(cell, 4))->set(elsewhere);
    pluginState.paramBlock = block;
    CurrentParamBlock().settingsHandle.set(cell);
    CurrentSettings().amount.set(-55);
    EXPECT_EQ(static_cast<le16*>(FarResolve(elsewhere, 2))->get(), -55);
    EXPECT_EQ(static_cast<uint8_t*>(FarResolve(cell, 12))[4], 0);
    EXPECT_EQ(FindCurrentSettings(), &CurrentSettings());

    static_cast<ule32*>(FarResolve(cell, 4))->set(0);
    EXPECT_EQ(FindCurrentSettings(), nullptr);
    CurrentParamBlock().settingsHandle.set(0);
    EXPECT_EQ(FindCurrentSettings(), nullptr);
    for (FARPTR b : {block, cell, elsewhere})
        ReleaseLocked(b);
}
