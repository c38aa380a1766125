// Screenshots: the PNG read back pixel for pixel, and scripted screenshots taken when
// the program has taken every earlier event and idles or polls.
#include "platform/user.h"
#include "tests/platform_display/headless_fixture.h"
#include "tests/platform_display/png_reader.h"
#include <cstdio>
#include <unistd.h>

namespace {
using ScreenshotTest = HeadlessDisplayTest;

// An asymmetric pattern: a flipped, transposed or channel-swapped copy differs.
uint32_t PatternPixel(int x, int y, uint32_t seed) {
    return ((x * 3 + seed) & 0xFF) << 16 | ((y * 5) & 0xFF) << 8 | ((x ^ y ^ seed) & 0xFF);
}

void DrawPattern(uint32_t seed) {
    DisplayFramebuffer fb = DisplayGetFramebuffer();
    for (int y = 0; y < fb.height; ++y)
        for (int x = 0; x < fb.width; ++x)
            fb.pixels[y * fb.stride + x] = PatternPixel(x, y, seed);
}

// Pixels that differ from the pattern, or -1 when the file is no 640x480 PNG.
long Mismatches(const std::string& path, uint32_t seed) {
    ReadImage image = ReadPng(path);
    if (!image.ok || image.width != SCREEN_WIDTH || image.height != SCREEN_HEIGHT)
        return -1;
    long wrong = 0;
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x)
            wrong += image.pixels[y * SCREEN_WIDTH + x] != PatternPixel(x, y, seed);
    return wrong;
}

std::string TempPath(const char* name) {
    std::string path = ::testing::TempDir() + "display_" + std::to_string(getpid()) + "_" + name;
    std::remove(path.c_str());
    return path;
}

bool Exists(const std::string& path) {
    return access(path.c_str(), F_OK) == 0;
}
} // namespace

TEST_F(ScreenshotTest, PngHoldsTheScreenPixelForPixel) {
    DisplayFramebuffer fb = DisplayGetFramebuffer();
    EXPECT_EQ(fb.width, 640);
    EXPECT_EQ(fb.height, 480);
    ASSERT_GE(fb.stride, fb.width);
    DrawPattern(17);
    std::string path = TempPath("round.png");
    char error[256];
    ASSERT_TRUE(DisplayScreenshot(path.c_str(), error, sizeof error)) << error;
    EXPECT_EQ(Mismatches(path, 17), 0);
    EXPECT_GT(Mismatches(path, 18), 0); // the check can fail
    std::remove(path.c_str());
}

TEST_F(ScreenshotTest, UnwritablePathIsAnError) {
    char error[256];
    EXPECT_FALSE(DisplayScreenshot("/nonexistent/dir/shot.png", error, sizeof error));
    EXPECT_NE(std::string(error).find("/nonexistent/dir/shot.png"), std::string::npos) << error;
}

TEST_F(ScreenshotTest, ScriptedShotWaitsForEarlierEventsAndAnIdleProgram) {
    std::string path = TempPath("scripted.png");
    std::string script = "10 click 5 5\n20 screenshot " + path + "\n30 key Return\n";
    Play(script.c_str());
    DrawPattern(1);
    ASSERT_TRUE(DisplayWaitForInput());
    for (int i = 0; i < 30; ++i)
        DisplayTickCount(); // the clock passes 20, but the click is not taken yet
    EXPECT_FALSE(Exists(path));
    DisplayInputEvent event;
    ASSERT_TRUE(DisplayNextInput(&event));
    ASSERT_TRUE(DisplayNextInput(&event));
    EXPECT_FALSE(DisplayNextInput(&event)); // the shot holds back the key, though it is due
    DrawPattern(2);                         // the program's answer to the click
    EXPECT_FALSE(Exists(path));
    ASSERT_TRUE(DisplayWaitForInput()); // idle: the shot, then the key is next
    EXPECT_EQ(Mismatches(path, 2), 0);
    ASSERT_TRUE(DisplayNextInput(&event));
    EXPECT_EQ(event.virtualKey, VK_RETURN);
    std::remove(path.c_str());
}

TEST_F(ScreenshotTest, ScriptedShotIsTakenInsideAPollingLoop) {
    std::string path = TempPath("drag.png");
    std::string script = "10 press 5 5\n15 screenshot " + path + "\n20 release 5 5\n";
    Play(script.c_str());
    ASSERT_TRUE(DisplayWaitForInput());
    DisplayInputEvent event;
    ASSERT_TRUE(DisplayNextInput(&event));
    DrawPattern(3);
    while (DisplayKeyIsDown(VK_LBUTTON)) {
    }
    EXPECT_EQ(Mismatches(path, 3), 0);
    std::remove(path.c_str());
}

TEST_F(ScreenshotTest, FailedScriptedShotIsReportedAndPlayGoesOn) {
    Play("5 screenshot /nonexistent/dir/shot.png\n9 key Return\n");
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(DisplayWaitForInput());
    std::string written = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(written.find("cannot write /nonexistent/dir/shot.png"), std::string::npos) << written;
    DisplayInputEvent event;
    ASSERT_TRUE(DisplayNextInput(&event));
    EXPECT_EQ(event.virtualKey, VK_RETURN);
}
