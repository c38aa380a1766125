// SDL2 and the window system's libraries come in only with a window: the window device
// is a module (window_display.so) that libplatform loads beside itself when a window
// opens. Checked in this program, which links libplatform but not SDL2, by what
// /proc/self/maps shows, and on the command as a user runs it, by what the loader says
// it loaded (LD_DEBUG=files). The window checks run again under xvfb-run.
#include "apps/domewarp/exit_status.h"
#include "platform/display.h"
#include "platform/display/window_device.h"
#include "platform/display/window_display.h"
#include "tests/apps/command_runner.h"
#include "tests/platform_display/scoped_environment.h"
#include "tests/support/xvfb_child.h"
#include <csignal>
#include <cstdio>
#include <set>
#include <sstream>
#include <sys/stat.h>

namespace {
// Libraries that only a window needs: SDL2, the window system's, the input method's and
// the sound system's, and the window module itself.
constexpr const char* WINDOW_ONLY_LIBRARIES[] = {
    "libSDL2",  "libX11",   "libxcb",    "libXext", "libwayland", "libxkbcommon",
    "libdecor", "libpulse", "libasound", "libdbus", "libsndfile", WINDOW_MODULE_FILE,
};

std::string BaseName(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The files mapped into this process.
std::set<std::string> MappedFiles() {
    std::set<std::string> files;
    std::istringstream maps(ReadText("/proc/self/maps"));
    for (std::string line; std::getline(maps, line);) {
        size_t path = line.find('/');
        if (path != std::string::npos)
            files.insert(line.substr(path));
    }
    return files;
}

// The objects a run's loader reports under LD_DEBUG=files: "file=NAME [n];  needed by
// ..." for each library it loads at start, "... dynamically loaded by ..." for dlopen.
std::set<std::string> LoadedObjects(const std::string& loaderLog) {
    std::set<std::string> objects;
    std::istringstream lines(loaderLog);
    for (std::string line; std::getline(lines, line);) {
        size_t at = line.find("file=");
        if (at != std::string::npos)
            objects.insert(line.substr(at + 5, line.find(' ', at) - at - 5));
    }
    return objects;
}

// The window-only libraries among `files`, by base name.
std::vector<std::string> WindowOnly(const std::set<std::string>& files) {
    std::vector<std::string> found;
    for (const std::string& file : files)
        for (const char* library : WINDOW_ONLY_LIBRARIES)
            if (BaseName(file).rfind(library, 0) == 0)
                found.push_back(file);
    return found;
}

bool Contains(const std::set<std::string>& files, const std::string& baseName) {
    for (const std::string& file : files)
        if (BaseName(file) == baseName)
            return true;
    return false;
}

std::string Joined(const std::vector<std::string>& files) {
    std::string text;
    for (const std::string& file : files)
        text += file + " ";
    return text;
}

// Runs the command with the loader reporting every object it loads on standard error.
CommandResult RunReportingLoads(const TempFolder& folder, const std::vector<std::string>& args) {
    ScopedEnvironment loaderReports;
    loaderReports.Set("LD_DEBUG", "files");
    return RunCommand(folder, args);
}

// A small binary PPM of the command's input format, different in each corner.
void WritePpm(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fprintf(file, "P6\n24 16\n255\n");
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x) {
            unsigned char pixel[3] = {static_cast<unsigned char>(x * 10), static_cast<unsigned char>(y * 15),
                                      static_cast<unsigned char>(x < 8 && y < 4 ? 255 : 0)};
            std::fwrite(pixel, 1, 3, file);
        }
    std::fclose(file);
}
} // namespace

TEST(WindowModule, HeadlessDisplayMapsNoWindowLibraries) {
    PlatformResetDisplay();
    char error[256];
    ASSERT_TRUE(DisplayUseScriptText("0 move 10 10\n5 click 10 10\n", "test", error, sizeof error)) << error;
    DisplayFramebuffer fb = DisplayGetFramebuffer();
    fb.pixels[0] = 0x00FF0000;
    DisplayPresent();
    DisplayBeep();
    DisplayInputEvent event;
    while (DisplayWaitForInput())
        while (DisplayNextInput(&event)) {
        }
    TempFolder folder;
    ASSERT_TRUE(DisplayScreenshot(folder.Path("shot.png").c_str(), error, sizeof error)) << error;
    EXPECT_FALSE(DisplayUseWindow(3, error, sizeof error)); // refused before the module is sought
    EXPECT_STREQ(error, "the window scale must be 1 or 2");
    std::set<std::string> mapped = MappedFiles();
    ASSERT_TRUE(Contains(mapped, "libplatform.so")); // the maps are read right
    EXPECT_EQ(WindowOnly(mapped), std::vector<std::string>{}) << Joined(WindowOnly(mapped));
    PlatformResetDisplay();
}

TEST(WindowModule, HeadlessCommandRunsLoadNoWindowLibraries) {
    TempFolder folder;
    WritePpm(folder.Path("in.ppm"));
    WritePpm(folder.Path("second.ppm"));
    ASSERT_EQ(mkdir(folder.Path("out").c_str(), 0755), 0);
    const std::vector<std::vector<std::string>> runs = {
        {"--version"},
        {"apply", "in.ppm", "-o", "out.ppm"},
        {"apply", "in.ppm", "-o", "out-4.ppm", "--threads", "4", "--amount", "-40"},
        {"apply", "-j", "2", "--out-dir", "out", "in.ppm", "second.ppm"},
        {"about", "--display", "headless", "--screenshot", "about.png"},
    };
    for (const std::vector<std::string>& args : runs) {
        CommandResult run = RunReportingLoads(folder, args);
        std::string line = args[0] + (args.size() > 1 ? " " + args[1] : "");
        EXPECT_EQ(run.status, args[0] == "about" ? EXIT_LEFT_OPEN : EXIT_OK) << line << "\n" << run.err;
        std::set<std::string> loaded = LoadedObjects(run.err);
        ASSERT_TRUE(Contains(loaded, "libplatform.so")) << line << ": no loader report\n" << run.err;
        EXPECT_EQ(WindowOnly(loaded), std::vector<std::string>{})
            << line << ": " << Joined(WindowOnly(loaded));
    }
}

// A screen named that nobody answers: SDL would start its offscreen driver and the dialog
// would wait, unseen, for input that never comes. A window asked for fails with the
// reason; "auto" says it and runs headless, as with no screen named.
TEST(WindowModule, NoScreenAnsweringFailsAWindowAndRunsAutoHeadless) {
    TempFolder folder, runtime;
    ScopedEnvironment noScreen;
    noScreen.Set("DISPLAY", ":4093").Set("XDG_RUNTIME_DIR", runtime.path()).Remove("WAYLAND_DISPLAY");
    noScreen.Remove("SDL_VIDEODRIVER");
    // Starting SDL leaves the system libraries' allocations (D-Bus) behind, as the
    // window checks under xvfb-run know: no leak report in sanitizer builds.
    noScreen.Set("ASAN_OPTIONS", "detect_leaks=0");
    // Bounded, so that a window waiting unseen fails the test rather than hanging it.
    auto run = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {"10", DOMEWARP_COMMAND});
        return RunCommand(folder, args, "/dev/null", "/usr/bin/timeout");
    };
    const std::string reason =
        "cannot open a window: no screen answered (SDL could start only its offscreen video driver)";
    CommandResult window = run({"about", "--display", "window"});
    EXPECT_EQ(window.status, EXIT_BAD_VALUE) << window.err;
    EXPECT_EQ(window.err, "domewarp: " + reason + "\n");
    CommandResult automatic = run({"about", "--display", "auto", "--screenshot", "auto.png"});
    EXPECT_EQ(automatic.status, EXIT_LEFT_OPEN) << automatic.err;
    EXPECT_EQ(automatic.err.rfind("display: " + reason + "; running headless\n", 0), 0u) << automatic.err;
    CommandResult headless = RunCommand(folder, {"about", "--display", "headless", "--screenshot", "h.png"});
    EXPECT_EQ(headless.status, EXIT_LEFT_OPEN) << headless.err;
    EXPECT_EQ(Bytes(folder.Path("auto.png")), Bytes(folder.Path("h.png")));
}

TEST(WindowModule, AWindowLoadsTheModuleUnderXvfb) {
    RunChildTestsUnderXvfb("WindowModuleChild.*");
}

// Run only in the child under xvfb-run.
class WindowModuleChild : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!InXvfbChild())
            GTEST_SKIP()
                << "runs only under xvfb-run, started by WindowModule.AWindowLoadsTheModuleUnderXvfb";
        PlatformResetDisplay();
    }
    void TearDown() override { PlatformResetDisplay(); }
};

// The first of the child's tests, so that no window has been opened before it.
TEST_F(WindowModuleChild, DISABLED_TheFirstWindowLoadsTheModuleBesideLibplatform) {
    EXPECT_EQ(WindowOnly(MappedFiles()), std::vector<std::string>{});
    char error[256];
    ASSERT_TRUE(DisplayUseWindow(1, error, sizeof error)) << error;
    EXPECT_TRUE(DisplayIsWindow());
    EXPECT_NE(WindowOfDisplay(), nullptr);
    std::string platformFolder, moduleFolder;
    bool sdl = false;
    for (const std::string& file : MappedFiles()) {
        std::string folder = file.substr(0, file.rfind('/'));
        if (BaseName(file) == "libplatform.so")
            platformFolder = folder;
        else if (BaseName(file) == WINDOW_MODULE_FILE)
            moduleFolder = folder;
        sdl = sdl || BaseName(file).rfind("libSDL2", 0) == 0;
    }
    EXPECT_FALSE(moduleFolder.empty());
    EXPECT_EQ(moduleFolder, platformFolder);
    EXPECT_TRUE(sdl);
    // Closed and opened again: the module stays, the window is new.
    PlatformResetDisplay();
    EXPECT_EQ(WindowOfDisplay(), nullptr);
    ASSERT_TRUE(DisplayUseWindow(2, error, sizeof error)) << error;
    EXPECT_NE(WindowOfDisplay(), nullptr);
}

// The command in a window: it opens a 640x480 window named "domewarp" on the server; a
// termination request closes the window as the user's close button does, and the
// screenshot it then takes is the one a headless run takes.
TEST_F(WindowModuleChild, DISABLED_TheCommandOpensItsWindow) {
    if (!ProgramOnPath("xwininfo"))
        GTEST_SKIP() << "xwininfo is not installed; it tells when the window is on the screen";
    TempFolder folder;
    CommandResult headless = RunCommand(folder, {"about", "--display", "headless", "--screenshot", "h.png"});
    ASSERT_EQ(headless.status, EXIT_LEFT_OPEN) << headless.err;

    pid_t child = 0;
    {
        ScopedEnvironment loaderReports;
        loaderReports.Set("LD_DEBUG", "files");
        child = fork();
        if (child == 0)
            ExecCommand(folder.path(), "/dev/null", folder.Path("out"), folder.Path("err"),
                        {"about", "--display", "window", "--screenshot", "w.png"});
    }
    // Until the window is on the screen: xwininfo finds it by its name as soon as it is
    // made, and says "IsViewable" once it is mapped.
    std::string geometry = folder.Path("geometry");
    std::string ask = "xwininfo -name domewarp > '" + geometry + "' 2>/dev/null";
    bool shown = false;
    for (int tries = 0; tries < 2000 && !shown; ++tries)
        shown = std::system(ask.c_str()) == 0 && ReadText(geometry).find("IsViewable") != std::string::npos;
    kill(child, SIGTERM);
    int raw = 0;
    waitpid(child, &raw, 0);
    ASSERT_TRUE(shown) << ReadText(folder.Path("err"));
    std::string info = ReadText(geometry);
    EXPECT_NE(info.find("Width: 640"), std::string::npos) << info;
    EXPECT_NE(info.find("Height: 480"), std::string::npos) << info;
    EXPECT_NE(info.find("IsViewable"), std::string::npos) << info;
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), EXIT_LEFT_OPEN) << ReadText(folder.Path("err"));
    EXPECT_EQ(Bytes(folder.Path("w.png")), Bytes(folder.Path("h.png")));
    std::set<std::string> loaded = LoadedObjects(ReadText(folder.Path("err")));
    EXPECT_TRUE(Contains(loaded, "libSDL2-2.0.so.0")) << Joined(WindowOnly(loaded));
}
