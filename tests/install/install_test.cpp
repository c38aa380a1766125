// The installed command: `cmake --install` with DESTDIR (what `make install` runs) and the
// .deb unpacked with dpkg -x, each into a clean folder, then run from another folder. It
// must find its plug-in, libplatform and the window module by its own location, and
// bring its manual page and bash completion.
#include "apps/domewarp/exit_status.h"
#include "tests/apps/command_runner.h"
#include "tests/lumograph/test_images.h"
#include "tests/platform_display/scoped_environment.h"
#include <cstdlib>
#include <gtest/gtest.h>

namespace {
int Shell(const std::string& line) {
    int status = std::system((line + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Quoted(const std::string& text) {
    return "'" + text + "'";
}

// Runs the installed command as a user does: from a folder of its own, on an image there.
void ExpectWorks(const std::string& command, const std::string& pluginFolder) {
    TempFolder work;
    Save(MakePatternImage(40, 30, COLOR_RGB), work.Path("in.png"));
    CommandResult version = RunCommand(work, {"--version"}, "/dev/null", command);
    ASSERT_EQ(version.status, EXIT_OK) << version.err;
    EXPECT_NE(version.out.find("Domewarp V 2.5 (" + pluginFolder + "/domewarp.so)"), std::string::npos)
        << version.out;
    CommandResult apply =
        RunCommand(work, {"apply", "in.png", "-o", "out.png", "--amount", "50"}, "/dev/null", command);
    ASSERT_EQ(apply.status, EXIT_OK) << apply.err;
    CommandResult built = RunCommand(work, {"apply", "in.png", "-o", "built.png", "--amount", "50"});
    ASSERT_EQ(built.status, EXIT_OK) << built.err;
    EXPECT_EQ(Bytes(work.Path("out.png")), Bytes(work.Path("built.png")));
    CommandResult plugins = RunCommand(work, {"plugins"}, "/dev/null", command);
    EXPECT_NE(plugins.out.find(pluginFolder + "/domewarp.so\tDistort\tDomewarp..."), std::string::npos)
        << plugins.out;
}

// The window module beside libplatform in `libFolder`, loadable there with all it needs.
void ExpectWindowModule(const std::string& libFolder) {
    std::string module = libFolder + "/window_display.so";
    EXPECT_EQ(Shell("test -f " + Quoted(module) + " && ! ldd " + Quoted(module) + " | grep -q 'not found'"),
              0)
        << module;
}

// The completion script answers the command's words and options.
std::string Complete(const std::string& script, const std::string& command, const std::string& words,
                     int current) {
    TempFolder work;
    std::string line = "bash -c " + Quoted("source " + script + "; COMP_WORDS=(" + command + " " + words +
                                           "); COMP_CWORD=" + std::to_string(current) +
                                           "; _domewarp; echo \"${COMPREPLY[*]}\" > " + work.Path("reply"));
    EXPECT_EQ(std::system(line.c_str()), 0);
    std::string reply = ReadText(work.Path("reply"));
    return reply.empty() ? reply : reply.substr(0, reply.size() - 1);
}

TEST(Install, DestdirInstallRunsFromAnotherFolder) {
    TempFolder root;
    ASSERT_EQ(Shell("DESTDIR=" + Quoted(root.path()) +
                    " " CMAKE_COMMAND_PATH " --install " DOMEWARP_BUILD_DIR " --prefix /opt/dw"),
              0);
    std::string prefix = root.path() + "/opt/dw";
    std::string command = prefix + "/bin/domewarp";
    ExpectWorks(command, prefix + "/bin/../lib/domewarp/plugins");
    ExpectWindowModule(prefix + "/lib/domewarp");
    std::string manual = ReadText(prefix + "/share/man/man1/domewarp.1");
    EXPECT_EQ(manual.rfind(".\\\"", 0), 0u) << "a roff page";
    for (const char* part : {".TH DOMEWARP \"1\"", "APPLY OPTIONS", "\\-\\-amount", "Exit status"})
        EXPECT_NE(manual.find(part), std::string::npos) << part;
    std::string completion = prefix + "/share/bash-completion/completions/domewarp";
    EXPECT_EQ(Complete(completion, command, "ap", 1), "apply");
    EXPECT_EQ(Complete(completion, command, "apply --amo", 2), "--amount");
    EXPECT_EQ(Complete(completion, command, "apply --mode h", 3), "horizontal");
}

TEST(Install, TheDebianPackageUnpacksAndRuns) {
    TempFolder packages, root;
    ASSERT_EQ(Shell(std::string(CPACK_COMMAND_PATH) +
                    " --config " DOMEWARP_BUILD_DIR "/CPackConfig.cmake -B " + Quoted(packages.path())),
              0);
    std::string deb = packages.Path("domewarp_" DOMEWARP_VERSION_TEXT "_amd64.deb");
    ASSERT_EQ(Shell("dpkg-deb -f " + Quoted(deb) + " Depends | grep -q libpng16-16"), 0);
    // SDL2 for the window module, which the package ships.
    ASSERT_EQ(Shell("dpkg-deb -f " + Quoted(deb) + " Depends | grep -q libsdl2"), 0);
    ASSERT_EQ(Shell("dpkg -x " + Quoted(deb) + " " + Quoted(root.path())), 0);
    ExpectWorks(root.path() + "/usr/bin/domewarp", root.path() + "/usr/bin/../lib/domewarp/plugins");
    ExpectWindowModule(root.path() + "/usr/lib/domewarp");
    EXPECT_EQ(Shell("test -s " + Quoted(root.path() + "/usr/share/man/man1/domewarp.1")), 0);
}

// An installation that lost its window module still filters and shows dialogs headless:
// a window asked for fails with the reason, "auto" on a screen says why and runs headless.
TEST(Install, WithoutTheWindowModuleAWindowFailsClearlyAndAutoRunsHeadless) {
    TempFolder root, work;
    ASSERT_EQ(Shell("DESTDIR=" + Quoted(root.path()) +
                    " " CMAKE_COMMAND_PATH " --install " DOMEWARP_BUILD_DIR " --prefix /opt/dw"),
              0);
    std::string module = root.path() + "/opt/dw/lib/domewarp/window_display.so";
    ASSERT_EQ(std::remove(module.c_str()), 0);
    std::string command = root.path() + "/opt/dw/bin/domewarp";
    ExpectWorks(command, root.path() + "/opt/dw/bin/../lib/domewarp/plugins");

    CommandResult window = RunCommand(work, {"about", "--display", "window"}, "/dev/null", command);
    EXPECT_EQ(window.status, EXIT_BAD_VALUE);
    // The folder as libplatform was found, through the command's RUNPATH.
    std::string reason = "cannot open a window: cannot load the window module: " + root.path() +
                         "/opt/dw/bin/../lib/domewarp/window_display.so";
    EXPECT_EQ(window.err.rfind("domewarp: " + reason + ": ", 0), 0u) << window.err;
    EXPECT_EQ(std::count(window.err.begin(), window.err.end(), '\n'), 1) << window.err;

    ScopedEnvironment screen; // any screen: the module it would need is gone
    screen.Set("DISPLAY", ":0");
    CommandResult automatic =
        RunCommand(work, {"about", "--display", "auto", "--screenshot", "auto.png"}, "/dev/null", command);
    EXPECT_EQ(automatic.status, EXIT_LEFT_OPEN) << automatic.err;
    EXPECT_EQ(automatic.err.rfind("display: " + reason + ": ", 0), 0u) << automatic.err;
    EXPECT_NE(automatic.err.find("; running headless\n"), std::string::npos) << automatic.err;
    CommandResult headless =
        RunCommand(work, {"about", "--display", "headless", "--screenshot", "headless.png"});
    EXPECT_EQ(headless.status, EXIT_LEFT_OPEN) << headless.err;
    EXPECT_EQ(Bytes(work.Path("auto.png")), Bytes(work.Path("headless.png")));
}

TEST(Install, ACopiedCommandAloneSaysWhereItLookedForThePlugin) {
    TempFolder folder;
    ASSERT_EQ(Shell("cp " DOMEWARP_COMMAND " " + Quoted(folder.Path("domewarp"))), 0);
    Save(MakePatternImage(10, 10, COLOR_RGB), folder.Path("in.png"));
    CommandResult run =
        RunCommand(folder, {"apply", "in.png", "-o", "out.png"}, "/dev/null", folder.Path("domewarp"));
    EXPECT_EQ(run.status, EXIT_NO_PLUGIN);
    EXPECT_NE(run.err.find("domewarp.so"), std::string::npos) << run.err;
}
} // namespace
