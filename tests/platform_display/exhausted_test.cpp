// The end of the script while the program waits for input: the handler, the answer
// FALSE, and a command-like handler that ends the process with its own status.
#include "tests/platform_display/headless_fixture.h"
#include "tests/platform_display/png_reader.h"
#include <cstdlib>
#include <unistd.h>

namespace {
using ExhaustedTest = HeadlessDisplayTest;

// The handler takes no arguments, so its count lives out here. Tests set it to 0 before installing
// the handler, as it outlasts a single test.
int exhaustedCalls = 0;
void CountExhausted() {
    ++exhaustedCalls;
}

std::string leftOpenShot;
// Ends the process from inside DisplayWaitForInput, which therefore doesn't return. The path comes
// from leftOpenShot, which must be set before the handler can run.
void TakeShotAndExit() {
    DisplayScreenshot(leftOpenShot.c_str(), nullptr, 0);
    std::fprintf(stderr, "left open: Parameters\n");
    std::exit(3);
}
} // namespace

TEST_F(ExhaustedTest, NoScriptIsExhaustedAtOnce) {
    exhaustedCalls = 0;
    DisplaySetExhaustedHandler(CountExhausted);
    EXPECT_FALSE(DisplayWaitForInput());
    EXPECT_EQ(exhaustedCalls, 1);
    EXPECT_FALSE(DisplayWaitForInput()); // and on every later wait
    EXPECT_EQ(exhaustedCalls, 2);
}

TEST_F(ExhaustedTest, HandlerRunsOnlyAfterTheLastEventAndShot) {
    std::string path = ::testing::TempDir() + "exhausted_" + std::to_string(getpid()) + ".png";
    // The key becomes two events at 5 ms, down and up; the shot at 50 ms is no input event.
    std::string script = "5 key Escape\n50 screenshot " + path + "\n";
    Play(script.c_str());
    exhaustedCalls = 0;
    DisplaySetExhaustedHandler(CountExhausted);
    EXPECT_TRUE(DisplayWaitForInput());
    DisplayInputEvent event;
    // Empties the queue; what the events hold doesn't matter here.
    while (DisplayNextInput(&event)) {
    }
    // The shot is still pending, so the script isn't exhausted yet. The next wait takes it, calls
    // the handler and answers FALSE.
    EXPECT_EQ(exhaustedCalls, 0);
    EXPECT_FALSE(DisplayWaitForInput());
    EXPECT_EQ(exhaustedCalls, 1);
    EXPECT_TRUE(ReadPng(path).ok); // the last shot was taken before giving up
    std::remove(path.c_str());
}

TEST_F(ExhaustedTest, WithoutHandlerTheWaitAnswersFalse) {
    Play("1 move 2 3\n");
    EXPECT_TRUE(DisplayWaitForInput());
    DisplayInputEvent event;
    // A move is a single event, so one call empties the queue.
    EXPECT_TRUE(DisplayNextInput(&event));
    EXPECT_FALSE(DisplayWaitForInput());
}

TEST_F(ExhaustedTest, CommandHandlerEndsTheProcessWithItsStatus) {
    leftOpenShot = ::testing::TempDir() + "left_open_" + std::to_string(getpid()) + ".png";
    // Removes a leftover file, so that the image read below must come from this run.
    std::remove(leftOpenShot.c_str());
    // The block runs in a child process, so its pixel change and exit don't touch this one. The
    // PNG file carries the pixel back to be checked.
    EXPECT_EXIT(
        {
            DisplayFramebuffer fb = DisplayGetFramebuffer();
            fb.pixels[0] = 0x00123456;
            DisplaySetExhaustedHandler(TakeShotAndExit);
            DisplayWaitForInput();
        },
        ::testing::ExitedWithCode(3), "left open: Parameters");
    ReadImage shot = ReadPng(leftOpenShot);
    ASSERT_TRUE(shot.ok);
    EXPECT_EQ(shot.pixels[0], 0x00123456u);
    std::remove(leftOpenShot.c_str());
}
