// The module's load-time initialisation and exit procedure.
#include "host/plugin_state.h"
#include <gtest/gtest.h>

// Calls the module's two entry points directly, with no loader in between, and checks their return
// values and what they do to the shared pluginState.
extern "C" int16_t LibMain(HINSTANCE instance, WORD dataSegment, WORD heapSize, FARPTR commandLine);
extern "C" int16_t WEP(int16_t exitType);

namespace {

TEST(ModuleEntry, LibMainKeepsTheInstanceHandleAndReportsSuccess) {
    EXPECT_EQ(LibMain(0x1230, 0x1230, 0, 0), 1);
    EXPECT_EQ(pluginState.instanceHandle, 0x1230);
    EXPECT_EQ(LibMain(0x2F40, 0, 0x400, 0x00100000), 1);
    EXPECT_EQ(pluginState.instanceHandle, 0x2F40);
}

TEST(ModuleEntry, WepChangesNothing) {
    LibMain(0x1230, 0x1230, 0, 0);
    PluginState before = pluginState;
    for (int16_t exitType : {0, 1, -1})
        EXPECT_EQ(WEP(exitType), 1);
    // A bytewise comparison covers the whole record, whichever field a call might touch.
    EXPECT_EQ(memcmp(&before, &pluginState, sizeof before), 0);
}

} // namespace
