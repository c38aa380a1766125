// The command's help and its answers to a malformed command line, as a user meets them:
// values named by what they are with ranges and defaults, the exit statuses in --help as
// in the README, one line with the command's prefix for every parse error, the nearest
// command for a misspelt one, and the versions of the command and of the plug-in.
#include "apps/domewarp/exit_status.h"
#include "apps/domewarp/usage_error.h"
#include "tests/apps/command_runner.h"
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <set>

namespace {
// The numbers of a table's rows "| N | ..." from `heading` to the next heading.
std::set<int> ReadmeStatuses() {
    // A README that cannot be opened yields no lines, so the result is an empty set and not an
    // error here.
    std::ifstream readme(SOURCE_DIR "/README.md");
    std::string line;
    std::set<int> statuses;
    bool inside = false;
    // Anchored at the line's start with single spaces around the number, so a table's title row or
    // a dashed separator gives no match.
    std::regex row(R"(^\| (\d+) \|)");
    while (std::getline(readme, line)) {
        // Each line that starts with # sets the flag anew: on for this exact heading, off for the
        // next one. A trailing space or a different heading level in the README would leave the
        // set empty.
        if (line.rfind("#", 0) == 0)
            inside = line == "### Exit statuses";
        std::smatch match;
        if (inside && std::regex_search(line, match, row))
            statuses.insert(std::stoi(match[1]));
    }
    return statuses;
}

// Collects the numbers from the section's title to the end of the help. As a set it ignores order
// and repeats, so only a missing or an extra status makes a difference.
std::set<int> HelpStatuses(const std::string& help) {
    size_t start = help.find("Exit status:\n");
    // ASSERT macros return without a value and cannot stand in a function with a result. The
    // failure is recorded and the scan goes on from position 0, because substr throws when given
    // npos.
    EXPECT_NE(start, std::string::npos) << help;
    std::set<int> statuses;
    // Exactly two spaces, the number, then text after at least one more space. A continuation line
    // indented further has no digit in the third column and is passed over.
    std::regex row(R"(^  (\d+) +\S)");
    std::istringstream lines(help.substr(start == std::string::npos ? 0 : start));
    std::string line;
    while (std::getline(lines, line)) {
        std::smatch match;
        if (std::regex_search(line, match, row))
            statuses.insert(std::stoi(match[1]));
    }
    return statuses;
}

TEST(Help, ListsTheExitStatusesOfTheReadme) {
    TempFolder folder;
    CommandResult help = RunCommand(folder, {"--help"});
    ASSERT_EQ(help.status, EXIT_OK);
    std::set<int> readme = ReadmeStatuses();
    // Two empty sets would compare equal, so this minimum keeps the test from passing when neither
    // text has the expected layout any more.
    EXPECT_GE(readme.size(), 10u);
    EXPECT_EQ(HelpStatuses(help.out), readme);
}

TEST(Help, ApplyNamesEachValueWithItsRangeAndDefaultAndShowsExamples) {
    TempFolder folder;
    CommandResult help = RunCommand(folder, {"apply", "--help"});
    ASSERT_EQ(help.status, EXIT_OK);
    // The space after a placeholder is part of the match: "--amount N " does not accept a longer
    // name that merely begins with N.
    for (const char* expected :
         {"--amount N ", "-100..100, default 100", "--select X,Y,W,H ", "WxH+X+Y", "-o,--output FILE ",
          "--out-dir DIR ", "--quality N ", "1..100, default 90", "--png-level N ", "0..9, default 2",
          "--mask FILE ", "-j,--jobs N ", "Examples:\n  domewarp apply ", "as the file stores them"})
        EXPECT_NE(help.out.find(expected), std::string::npos) << expected << "\n" << help.out;
    // Searches the whole help in upper case, so one option left with a generic placeholder is
    // enough to fail, and so is a description that uses the word.
    EXPECT_EQ(help.out.find("TEXT"), std::string::npos) << help.out;
}

// The name becomes part of the test's name, where gtest takes only letters, digits and
// underscores, and it must be unique within the suite.
struct ParseErrorCase {
    const char* name;
    std::vector<std::string> args;
    const char* named; // what the line must name
};

class ParseErrors : public ::testing::TestWithParam<ParseErrorCase> {};

// The inputs named by the cases are never created, so the command line has to be refused before a
// missing file is noticed.
TEST_P(ParseErrors, AreOneLineWithThePrefixAndStatus2) {
    TempFolder folder;
    CommandResult result = RunCommand(folder, GetParam().args);
    EXPECT_EQ(result.status, EXIT_USAGE) << result.err;
    // A reverse search from position 0 can only match at the very start, which makes this a
    // "starts with" test.
    EXPECT_EQ(result.err.rfind("domewarp: ", 0), 0u) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_NE(result.err.find(GetParam().named), std::string::npos) << result.err;
    EXPECT_TRUE(result.out.empty()) << result.out;
    EXPECT_EQ(folder.EntryCount(), 0u);
}

// For a misspelt command the expected name includes its quotes. That matters for "plugin": echoing
// the word back would not satisfy 'plugins'. A word near to no command must bring the list of all
// four instead.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ParseErrors,
    ::testing::Values(ParseErrorCase{"no_command", {}, "subcommand"},
                      ParseErrorCase{
                          "unknown_option", {"apply", "in.png", "-o", "out.png", "--bulge"}, "--bulge"},
                      ParseErrorCase{"no_input", {"apply", "-o", "out.png"}, "IN"},
                      ParseErrorCase{"missing_value", {"apply", "in.png", "-o"}, "--output"},
                      ParseErrorCase{"jobs_range", {"apply", "in.png", "-o", "out.png", "-j", "0"}, "--jobs"},
                      ParseErrorCase{"extra_argument", {"demo", "a.png", "b.png"}, "b.png"},
                      ParseErrorCase{"quiet_and_verbose", {"-q", "demo", "-v"}, "--quiet"},
                      ParseErrorCase{"misspelt_apply", {"aply", "in.png", "-o", "out.png"}, "'apply'"},
                      ParseErrorCase{"swapped_letters", {"dmeo"}, "'demo'"},
                      ParseErrorCase{"singular", {"plugin"}, "'plugins'"},
                      ParseErrorCase{"unknown_command", {"frobnicate"}, "apply, demo, about and plugins"}),
    [](const auto& info) { return std::string(info.param.name); });

// The accepted slips are a lost letter (aply, dmo), letter case alone (APPLY), two swapped letters
// (abuot) and a shortened word (plug, three letters short of plugins). The empty string is the
// answer for "nothing near enough".
TEST(Help, TheNearestNameIsOnlyOfferedForASlip) {
    std::vector<std::string> names = {"apply", "demo", "about", "plugins"};
    EXPECT_EQ(NearestName("aply", names), "apply");
    EXPECT_EQ(NearestName("APPLY", names), "apply");
    EXPECT_EQ(NearestName("abuot", names), "about");
    EXPECT_EQ(NearestName("plug", names), "plugins");
    EXPECT_EQ(NearestName("dmo", names), "demo");
    EXPECT_EQ(NearestName("xyz", names), "");
    EXPECT_EQ(NearestName("filter", names), "");
    EXPECT_EQ(NearestName("", names), "");
}

// The line break belongs to the first match, so a version that only begins with the expected one
// fails. DOMEWARP_VERSION must be a string literal for the pieces to join.
TEST(Help, VersionNamesTheCommandAndThePluginsOwnVersion) {
    TempFolder folder;
    CommandResult version = RunCommand(folder, {"--version"});
    ASSERT_EQ(version.status, EXIT_OK);
    EXPECT_EQ(version.out.rfind("domewarp " DOMEWARP_VERSION "\n", 0), 0u) << version.out;
    EXPECT_NE(version.out.find("Domewarp V 2.5"), std::string::npos) << version.out;
    EXPECT_EQ(version.out.back(), '\n');
}

// The first run's a.png is the input of the later apply runs, so its status is asserted. Quiet is
// tried both after the command and before it.
TEST(Help, QuietSaysNothingAndVerboseNamesWhatWasWritten) {
    TempFolder folder;
    CommandResult normal = RunCommand(folder, {"demo", "a.png"});
    ASSERT_EQ(normal.status, EXIT_OK);
    EXPECT_NE(normal.err.find("wrote a.png"), std::string::npos);
    CommandResult quiet = RunCommand(folder, {"demo", "b.png", "--quiet"});
    ASSERT_EQ(quiet.status, EXIT_OK);
    EXPECT_EQ(quiet.err, "");
    CommandResult silent = RunCommand(folder, {"-q", "apply", "a.png", "-o", "c.png"});
    ASSERT_EQ(silent.status, EXIT_OK);
    EXPECT_EQ(silent.err, "");
    CommandResult verbose = RunCommand(folder, {"apply", "a.png", "-o", "d.png", "-v"});
    ASSERT_EQ(verbose.status, EXIT_OK);
    EXPECT_NE(verbose.err.find("wrote d.png from a.png"), std::string::npos) << verbose.err;
    // Failures are said whatever the verbosity.
    CommandResult failed = RunCommand(folder, {"apply", "none.png", "-o", "e.png", "-q"});
    EXPECT_EQ(failed.status, EXIT_NO_INPUT);
    EXPECT_NE(failed.err.find("none.png"), std::string::npos);
}
} // namespace
