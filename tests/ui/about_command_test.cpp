// `domewarp about` as a user runs it: headless with an input script and a screenshot.
// The command's host window covers the screen, so the box centres on the screen.
#include "tests/platform_display/png_reader.h"
#include "tests/ui/about_box_screen.h"
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/wait.h>

namespace {

constexpr int COMMAND_BOX_X = (640 - BOX_W) / 2, COMMAND_BOX_Y = (480 - BOX_H) / 2;

struct CommandRun {
    int status = -1;
    ReadImage screen;
    std::string errors; // what the command wrote to standard error
};

CommandRun RunAbout(const std::string& script) {
    std::string base = std::string(::testing::TempDir()) + "about-command-" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::string scriptPath = base + ".script", shotPath = base + ".png", errorPath = base + ".err";
    std::ofstream(scriptPath) << script;
    std::remove(shotPath.c_str());
    std::string command = std::string("'") + DOMEWARP_COMMAND + "' about --plugin '" + DOMEWARP_PLUGIN_FILE +
                          "' --display headless --input-script '" + scriptPath + "' --screenshot '" +
                          shotPath + "' 2>'" + errorPath + "'";
    CommandRun run;
    int status = std::system(command.c_str());
    if (WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    run.screen = ReadPng(shotPath);
    std::ifstream errors(errorPath);
    run.errors.assign(std::istreambuf_iterator<char>(errors), std::istreambuf_iterator<char>());
    return run;
}

// The status the command ends with when the script runs out while a dialog waits.
constexpr int STATUS_LEFT_OPEN = 15;

TEST(AboutCommand, EscapeLeavesTheBoxOpenForTheScreenshot) {
    CommandRun run = RunAbout("100 key Escape\n");
    EXPECT_EQ(run.status, STATUS_LEFT_OPEN);
    EXPECT_NE(run.errors.find("the dialog \"Domewarp V 2.5\" open"), std::string::npos)
        << "the script ran out with the box open: " << run.errors;
    ASSERT_TRUE(run.screen.ok);
    ASSERT_EQ(run.screen.width, 640u);
    ExpectAboutBoxAt(run.screen.pixels.data(), COMMAND_BOX_X, COMMAND_BOX_Y);
}

TEST(AboutCommand, NoInputAtAllShowsTheBox) {
    CommandRun run = RunAbout("");
    EXPECT_EQ(run.status, STATUS_LEFT_OPEN);
    ASSERT_TRUE(run.screen.ok);
    ExpectAboutBoxAt(run.screen.pixels.data(), COMMAND_BOX_X, COMMAND_BOX_Y);
}

// The box closed before the script ran out: the command ends on its own, without the
// note of a dialog left open, and the host window has repainted where the box was.
void ExpectClosed(const CommandRun& run) {
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors.find("open"), std::string::npos) << run.errors;
    ASSERT_TRUE(run.screen.ok);
    ASSERT_EQ(run.screen.width, 640u);
    const uint32_t* pixels = run.screen.pixels.data();
    uint32_t background = pixels[(COMMAND_BOX_Y + BOX_H / 2) * 640 + COMMAND_BOX_X + BOX_W / 2];
    int differing = 0;
    for (int y = COMMAND_BOX_Y; y < COMMAND_BOX_Y + BOX_H; ++y)
        for (int x = COMMAND_BOX_X; x < COMMAND_BOX_X + BOX_W; ++x)
            differing += pixels[y * 640 + x] != background;
    EXPECT_EQ(differing, 0) << "pixels of the closed box still on the screen";
}

TEST(AboutCommand, EnterClosesTheBox) {
    ExpectClosed(RunAbout("100 key Return\n"));
}

TEST(AboutCommand, ALeftClickClosesTheBox) {
    ExpectClosed(RunAbout("100 click 320 240\n"));
}

} // namespace
