// The accessors of the current call's records: everything through far pointers, the
// settings always through the block's inner pointer.
#include "host/plugin_memory.h"
#include "host/plugin_state.h"
#include "platform/kernel.h"
#include "tests/host/host_test.h"
#include <cstring>

namespace {
class PluginStateTest : public HostTest {};
} // namespace

TEST(PluginStateAtLoad, EveryFieldIsZero) {
    // Checked on a fresh copy of the static record's initial state: static storage is
    // zero-initialised, and PluginState has no member initialisers that could differ.
    static PluginState fresh;
    const auto* bytes = reinterpret_cast<const uint8_t*>(&fresh);
    for (size_t i = 0; i < sizeof(fresh); ++i)
        EXPECT_EQ(bytes[i], 0) << i;
    PluginState valueInitialised{};
    EXPECT_EQ(std::memcmp(&valueInitialised, &fresh, sizeof(fresh)), 0);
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
