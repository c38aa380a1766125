// `domewarp apply --dialog` as a user runs it, headless with input scripts: the dialog
// over the editor's window showing the input, OK filtering every input with the
// confirmed settings (byte for byte as the same settings given as options), Cancel
// writing nothing, and screenshots taken by the script compared with stored pictures.
// To draw the pictures in reference/ (and docs/dialog.png, the README's) afresh, run
// with DOMEWARP_UPDATE_REFERENCES=1 and look at every one before committing it.
#include "apps/domewarp/exit_status.h"
#include "lumograph/image/test_card.h"
#include "tests/apps/command_runner.h"
#include "tests/lumograph/test_images.h"
#include "tests/support/reference_picture.h"
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

// Where the command's dialog puts its controls: the editor's window fills the 640 x 480
// screen, and the 308 x 321 dialog is centred across it with a third of the free
// height above, at (166, 53).
constexpr const char* AT_VERTICAL = "236 198";
constexpr const char* AT_OK = "369 94";
constexpr const char* AT_CANCEL = "369 120";
constexpr int SLIDER_Y = 118;
constexpr int SLIDER_RIGHT_END = 294; // the thumb of 100
constexpr int SLIDER_PAST_LEFT = 150; // left of the track: the drag clamps to -100

class DialogCommand : public ::testing::Test {
  protected:
    TempFolder folder;
    void SetUp() override {
        Outcome<Image> card = MakeTestCard();
        ASSERT_TRUE(card.ok());
        Save(card.value(), folder.Path("card.png"));
        Save(MakePatternImage(64, 48, COLOR_RGB), folder.Path("second.png"));
    }
    CommandResult RunScript(const std::string& script, std::vector<std::string> args) {
        std::ofstream(folder.Path("session.txt")) << script;
        std::vector<std::string> all = {"apply",    "--dialog",       "--display",
                                        "headless", "--input-script", "session.txt"};
        all.insert(all.end(), args.begin(), args.end());
        return RunCommand(folder, all);
    }
    // The same input filtered with the settings given as options.
    std::vector<uint8_t> FilteredWith(const std::string& input, const std::string& amount,
                                      const std::string& mode) {
        std::string name = "expected-" + amount + "-" + mode + ".png";
        CommandResult plain =
            RunCommand(folder, {"apply", input, "-o", name, "--amount", amount, "--mode", mode});
        EXPECT_EQ(plain.status, EXIT_OK) << plain.err;
        return Bytes(folder.Path(name));
    }
};

TEST_F(DialogCommand, TypedAmountAndVerticalGiveTheSameFileAsTheOptions) {
    CommandResult run =
        RunScript("100 type -35\n200 key Alt+V\n300 key Return\n", {"card.png", "-o", "out.png"});
    ASSERT_EQ(run.status, EXIT_OK) << run.err;
    EXPECT_EQ(Bytes(folder.Path("out.png")), FilteredWith("card.png", "-35", "vertical"));
}

TEST_F(DialogCommand, ClicksDoTheSame) {
    CommandResult run =
        RunScript(std::string("100 type -35\n200 click ") + AT_VERTICAL + "\n300 click " + AT_OK + "\n",
                  {"card.png", "-o", "out.png"});
    ASSERT_EQ(run.status, EXIT_OK) << run.err;
    EXPECT_EQ(Bytes(folder.Path("out.png")), FilteredWith("card.png", "-35", "vertical"));
}

TEST_F(DialogCommand, AmountAndModeGivenAsOptionsAreWhereTheDialogStarts) {
    CommandResult run = RunScript("100 key Return\n",
                                  {"card.png", "-o", "out.png", "--amount", "-20", "--mode", "horizontal"});
    ASSERT_EQ(run.status, EXIT_OK) << run.err;
    EXPECT_EQ(Bytes(folder.Path("out.png")), FilteredWith("card.png", "-20", "horizontal"));
}

TEST_F(DialogCommand, TooLargeNeedsASecondOkAndStoresTheBound) {
    // One OK only: the clamped 100 waits selected, and the script runs out.
    CommandResult once = RunScript("100 type 150\n200 key Return\n", {"card.png", "-o", "out.png"});
    EXPECT_EQ(once.status, EXIT_LEFT_OPEN) << once.err;
    EXPECT_NE(once.err.find("\"Domewarp\" open"), std::string::npos) << once.err;
    EXPECT_FALSE(std::filesystem::exists(folder.Path("out.png")));
    CommandResult twice = RunScript("100 type 150\n200 key Return\n300 key Return\n",
                                    {"card.png", "-o", "out.png", "--mode", "horizontal"});
    ASSERT_EQ(twice.status, EXIT_OK) << twice.err;
    EXPECT_EQ(Bytes(folder.Path("out.png")), FilteredWith("card.png", "100", "horizontal"));
}

TEST_F(DialogCommand, CancelAndEscapeWriteNothing) {
    for (std::string script : {std::string("100 type 20\n200 key Escape\n"),
                               std::string("100 type 20\n200 click ") + AT_CANCEL + "\n"}) {
        std::filesystem::create_directory(folder.Path("out"));
        CommandResult run = RunScript(script, {"card.png", "second.png", "--out-dir", "out"});
        EXPECT_EQ(run.status, EXIT_INTERRUPTED) << script << run.err;
        EXPECT_NE(run.err.find("card.png: cancelled in the plug-in's dialog"), std::string::npos) << run.err;
        EXPECT_TRUE(std::filesystem::is_empty(folder.Path("out"))) << script;
    }
}

TEST_F(DialogCommand, TheSecondInputKeepsTheSettingsOfTheFirstAndNoSecondDialog) {
    std::filesystem::create_directory(folder.Path("out"));
    // A second dialog would find no input left and end the command as left open.
    CommandResult run = RunScript("100 type -60\n200 key Alt+H\n300 key Return\n",
                                  {"card.png", "second.png", "--out-dir", "out"});
    ASSERT_EQ(run.status, EXIT_OK) << run.err;
    EXPECT_EQ(Bytes(folder.Path("out/card.png")), FilteredWith("card.png", "-60", "horizontal"));
    EXPECT_EQ(Bytes(folder.Path("out/second.png")), FilteredWith("second.png", "-60", "horizontal"));
}

TEST_F(DialogCommand, ADragToTheLeftEndGivesTheSmallestAmount) {
    std::string press = std::to_string(SLIDER_RIGHT_END) + " " + std::to_string(SLIDER_Y);
    std::string far = std::to_string(SLIDER_PAST_LEFT) + " " + std::to_string(SLIDER_Y);
    CommandResult run = RunScript("100 press " + press + "\n200 move 230 118\n300 move " + far +
                                      "\n400 release " + far + "\n500 key Return\n",
                                  {"card.png", "-o", "out.png"});
    ASSERT_EQ(run.status, EXIT_OK) << run.err;
    EXPECT_EQ(Bytes(folder.Path("out.png")), FilteredWith("card.png", "-100", "normal"));
}

// The screen as the script's screenshot took it, against the stored picture `folder`/`name`.png.
::testing::AssertionResult LooksAsStored(const std::string& shot, const std::string& folder,
                                         const std::string& name) {
    ScreenPart screen;
    if (!LoadScreenPart(shot, &screen))
        return ::testing::AssertionFailure() << "no screenshot " << shot;
    return MatchesReference(screen, folder, name);
}

TEST_F(DialogCommand, TheScreenAtEachStepLooksAsStored) {
    std::string press = std::to_string(SLIDER_RIGHT_END) + " " + std::to_string(SLIDER_Y);
    CommandResult run = RunScript("100 screenshot opening.png\n"
                                  "200 type -35\n"
                                  "300 screenshot typed.png\n"
                                  "400 key Alt+V\n"
                                  "500 screenshot mode.png\n"
                                  "600 press " +
                                      press +
                                      "\n"
                                      "700 move 200 118\n"
                                      "800 release 200 118\n"
                                      "900 screenshot dragged.png\n"
                                      "1000 key Return\n",
                                  {"card.png", "-o", "out.png", "--select", "60,40,360,280"});
    ASSERT_EQ(run.status, EXIT_OK) << run.err;
    for (const char* step : {"opening", "typed", "mode", "dragged"})
        EXPECT_TRUE(LooksAsStored(folder.Path(std::string(step) + ".png"), DOMEWARP_APPS_REFERENCES,
                                  std::string("dialog-") + step));
    // The README's picture is the screen after the mode change, as its session takes it.
    EXPECT_TRUE(LooksAsStored(folder.Path("mode.png"), DOMEWARP_SOURCE_DIR "/docs", "dialog"));
}

} // namespace
