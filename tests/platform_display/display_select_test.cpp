// Choosing the device for the command's --display and --input-script, and the beep.
#include "tests/platform_display/headless_fixture.h"
#include "tests/platform_display/scoped_environment.h"
#include <cstdlib>
#include <string>

namespace {
// Checks which device DisplayAutoSelect picks from a mode, an optional script path and the
// environment, and what it says when it refuses. Scripts reach it as real files, which this helper
// writes and the tests remove. The process id in the name keeps test processes running side by
// side apart; a later test in the same process overwrites the file. The fixture resets the display
// around each test, and tests that try several modes reset it between them too.
std::string WriteScript(const char* text) {
    std::string path = ::testing::TempDir() + "select_" + std::to_string(getpid()) + ".script";
    FILE* file = std::fopen(path.c_str(), "w");
    std::fputs(text, file);
    std::fclose(file);
    return path;
}
} // namespace

using DisplaySelectTest = HeadlessDisplayTest;

TEST_F(DisplaySelectTest, RefusedCombinations) {
    char error[200];
    EXPECT_FALSE(DisplayAutoSelect("screen", nullptr, 1, error, sizeof error));
    EXPECT_STREQ(error, "unknown display 'screen' (auto, window or headless)");
    // The script itself is valid, so the refusal comes from pairing it with a window.
    std::string script = WriteScript("0 key Escape\n");
    EXPECT_FALSE(DisplayAutoSelect("window", script.c_str(), 1, error, sizeof error));
    EXPECT_STREQ(error, "an input script plays on the headless display, not in a window");
    std::remove(script.c_str());
}

TEST_F(DisplaySelectTest, ScriptOrNoScreenPlaysHeadless) {
    ScopedEnvironment noScreen; // what makes "auto" open a window
    noScreen.Remove("DISPLAY").Remove("WAYLAND_DISPLAY");
    char error[200];
    std::string script = WriteScript("# one key\n7 key Escape\n");
    for (const char* mode : {"auto", "headless"}) {
        // Drops the script and clock of the previous mode.
        PlatformResetDisplay();
        ASSERT_TRUE(DisplayAutoSelect(mode, script.c_str(), 1, error, sizeof error)) << error;
        EXPECT_FALSE(DisplayIsWindow());
        EXPECT_TRUE(DisplayWaitForInput());
        // The clock stands at the event's own time, 7, with no real waiting implied.
        EXPECT_EQ(PlatformDisplayClock(), 7u);
    }
    // The cast gives the list one element type; a bare nullptr beside string literals would not
    // deduce.
    for (const char* mode : {static_cast<const char*>(nullptr), "auto", "headless"}) {
        PlatformResetDisplay();
        ASSERT_TRUE(DisplayAutoSelect(mode, nullptr, 1, error, sizeof error)) << error;
        EXPECT_FALSE(DisplayIsWindow());
        EXPECT_FALSE(DisplayWaitForInput()); // no input will come
    }
    std::remove(script.c_str());
}

TEST_F(DisplaySelectTest, BadScriptFileNamesItsLine) {
    char error[200];
    std::string script = WriteScript("0 move 1 1\n0 move 1\n");
    EXPECT_FALSE(DisplayAutoSelect("auto", script.c_str(), 1, error, sizeof error));
    EXPECT_EQ(std::string(error), script + ":2: move takes X Y and optionally right");
    std::remove(script.c_str());
}

TEST_F(DisplaySelectTest, BeepsAreCountedAndSilentWithoutATerminal) {
    ::testing::internal::CaptureStderr();
    // Captured stderr is not a terminal, so the beeps may write nothing there yet must still be
    // counted.
    DisplayBeep();
    DisplayBeep();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(DisplayBeepCount(), 2u);
    PlatformResetDisplay();
    EXPECT_EQ(DisplayBeepCount(), 0u);
}
