// The command stopped by a signal, as a batch scheduler, `timeout` or a closed terminal
// stops it: at the start, while filtering and while encoding, in one process and with
// -j workers. Each run must end by itself with 128 + the signal's number, soon, leaving
// no temporary or partial file and every existing output as it was. The moments are
// found from the outside (inotify sees the input closed after decoding and the hidden
// temporary output created); the command and its workers are then held with SIGSTOP
// while the signal goes to the parent alone, so the signal lands in the stage named.
#include "apps/domewarp/exit_status.h"
#include "lumograph/image/image_file.h"
#include "tests/apps/command_runner.h"
#include "tests/lumograph/temp_folder.h"
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;
constexpr int WAIT_LIMIT_MS = 20000; // for a stage to come: far more than any run takes
// The aim is half a second; loaded machines (sanitizers, parallel tests) get slack,
// still well short of the seven seconds and more of a run that ignores the signal.
constexpr double STOP_LIMIT_S = 5.0;

// Every entry of a folder, hidden ones too, with a digest of its contents (printable
// when a comparison fails, unlike the megabytes themselves).
std::map<std::string, size_t> FolderContents(const std::string& folder) {
    std::map<std::string, size_t> contents;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        contents[entry.path().filename().string()] =
            entry.is_regular_file() ? std::hash<std::string>{}(ReadText(entry.path().string())) : 0;
    return contents;
}

// An RGB image as PPM whose bytes come from a fixed generator: `levels` distinct values
// (4 makes zlib's best level slow, 256 is noise).
void WritePpm(const std::string& path, int width, int height, int levels) {
    std::string bytes = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    uint32_t state = 12345;
    for (size_t i = 0; i < size_t(width) * height * 3; ++i) {
        state = state * 1664525u + 1013904223u;
        bytes.push_back(static_cast<char>((state >> 24) % levels));
    }
    std::ofstream(path, std::ios::binary) << bytes;
}

int PidFd(pid_t pid) {
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
}

// Waits up to `ms` for the process to end; true when it did.
bool AwaitEnd(pid_t pid, int ms) {
    int fd = PidFd(pid);
    if (fd < 0)
        return true; // already gone
    pollfd ready{fd, POLLIN, 0};
    bool ended = poll(&ready, 1, ms) == 1;
    close(fd);
    return ended;
}

// The command started in `folder` in a process group of its own (its workers join it),
// standard input and output on /dev/null, standard error into a file.
class RunningCommand {
  public:
    RunningCommand(const TempFolder& folder, std::vector<std::string> args)
        : errPath(folder.path() + ".err") {
        int started[2];
        EXPECT_EQ(pipe2(started, O_CLOEXEC), 0);
        pid = fork();
        if (pid == 0) {
            setpgid(0, 0);
            ExecCommand(folder.path(), "/dev/null", "/dev/null", errPath, std::move(args));
        }
        setpgid(pid, pid); // both sides, so the group exists whichever runs first
        groupId = pid;
        close(started[1]);
        char byte;
        EXPECT_EQ(read(started[0], &byte, 1), 0); // end of file: the command is executing
        close(started[0]);
    }
    ~RunningCommand() {
        if (groupId > 0)
            kill(-groupId, SIGKILL);
        if (pid > 0)
            waitpid(pid, nullptr, 0);
        unlink(errPath.c_str());
    }
    void Hold() { kill(-groupId, SIGSTOP); }
    void Resume() { kill(-groupId, SIGCONT); }
    void Signal(int signal) { kill(pid, signal); }
    // The exit status as a shell reports it, or -1 when the command did not end in time.
    int Await(int ms) {
        if (!AwaitEnd(pid, ms))
            return -1;
        int raw = 0;
        waitpid(pid, &raw, 0);
        pid = -1;
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    }
    std::string err() const { return ReadText(errPath); }
    pid_t group() const { return groupId; }

  private:
    std::string errPath;
    pid_t pid = -1;
    pid_t groupId = -1;
};

// Blocks until inotify reports one of `events` on the watched path (for a folder: on an
// entry whose name starts with `prefix`); false after WAIT_LIMIT_MS.
bool AwaitEvent(int inotify, uint32_t events, const std::string& prefix) {
    auto deadline = Clock::now() + std::chrono::milliseconds(WAIT_LIMIT_MS);
    alignas(inotify_event) char buffer[4096];
    while (Clock::now() < deadline) {
        pollfd ready{inotify, POLLIN, 0};
        if (poll(&ready, 1, 100) != 1)
            continue;
        ssize_t got = read(inotify, buffer, sizeof buffer);
        for (ssize_t at = 0; at < got;) {
            auto* event = reinterpret_cast<inotify_event*>(buffer + at);
            std::string name = event->len ? event->name : "";
            if ((event->mask & events) && name.rfind(prefix, 0) == 0)
                return true;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    return false;
}

enum class Stage { START, FILTERING, ENCODING };

struct SignalCase {
    const char* name;
    int signal;
    Stage stage;
    const char* output; // extension: png (level 9), jpg or ppm
    int jobs;
};

class SignalTable : public ::testing::TestWithParam<SignalCase> {};

TEST_P(SignalTable, EndsSoonWithItsStatusAndLeavesEveryFileAsItWas) {
    const SignalCase& c = GetParam();
    TempFolder folder;
    std::string ext = c.output;
    // Level 9 on few distinct values takes five seconds and more for 2500 x 2500, far
    // past the limit; noise is quick to compress but slow to filter with bicubic.
    if (ext == "png")
        WritePpm(folder.Path("a.ppm"), 2500, 2500, 4);
    else
        WritePpm(folder.Path("a.ppm"), 3000, 3000, 256);
    std::filesystem::create_directory(folder.Path("out"));
    std::vector<std::string> args = {"apply", "--out-dir", "out", "--format", ext == "jpg" ? "jpeg" : ext,
                                     "a.ppm"};
    if (c.jobs > 1) {
        std::filesystem::create_hard_link(folder.Path("a.ppm"), folder.Path("b.ppm"));
        args.insert(args.end(), {"b.ppm", "-j", std::to_string(c.jobs)});
    }
    if (ext == "png")
        args.insert(args.end(), {"--png-level", "9"});
    if (ext == "jpg")
        args.insert(args.end(), {"--quality", "100"});
    if (c.stage == Stage::FILTERING)
        args.insert(args.end(), {"--interpolation", "bicubic"});
    else
        args.insert(args.end(), {"--select", "0,0,16,16"}); // the filter takes no time
    // Outputs from an earlier run, which must survive.
    std::ofstream(folder.Path("out/a.ppm")) << "an earlier output";
    std::ofstream(folder.Path("out/b.ppm")) << "another earlier output";
    std::map<std::string, size_t> before = FolderContents(folder.path());

    int inotify = inotify_init1(IN_CLOEXEC);
    ASSERT_GE(inotify, 0);
    if (c.stage == Stage::FILTERING)
        inotify_add_watch(inotify, folder.Path("a.ppm").c_str(), IN_CLOSE_NOWRITE);
    if (c.stage == Stage::ENCODING)
        inotify_add_watch(inotify, folder.Path("out").c_str(), IN_CREATE);
    RunningCommand command(folder, args);
    if (c.stage == Stage::FILTERING) {
        ASSERT_TRUE(AwaitEvent(inotify, IN_CLOSE_NOWRITE, "")) << "the input was never read";
    }
    if (c.stage == Stage::ENCODING) {
        ASSERT_TRUE(AwaitEvent(inotify, IN_CREATE, ".")) << "no temporary output appeared";
    }
    close(inotify);
    if (c.stage != Stage::START)
        command.Hold();
    command.Signal(c.signal);
    auto sent = Clock::now();
    if (c.stage != Stage::START)
        command.Resume();
    int status = command.Await(WAIT_LIMIT_MS);
    double seconds = std::chrono::duration<double>(Clock::now() - sent).count();
    ASSERT_NE(status, -1) << "the command did not end after " << strsignal(c.signal) << "\n" << command.err();
    EXPECT_EQ(status, 128 + c.signal) << command.err();
    EXPECT_LT(seconds, STOP_LIMIT_S) << "time from the signal to the end\n" << command.err();
    EXPECT_EQ(FolderContents(folder.path()), before) << "a file was left, written or changed\n"
                                                     << command.err();
    // No worker lives on in the command's group.
    EXPECT_NE(kill(-command.group(), 0), 0) << "a worker outlived the command";
}

std::vector<SignalCase> AllCases() {
    std::vector<SignalCase> cases;
    struct Named {
        const char* name;
        int signal;
    } signals[] = {{"INT", SIGINT}, {"TERM", SIGTERM}, {"HUP", SIGHUP}, {"QUIT", SIGQUIT}};
    struct When {
        const char* name;
        Stage stage;
        const char* output;
    } moments[] = {{"start", Stage::START, "ppm"},
                   {"filtering", Stage::FILTERING, "ppm"},
                   {"encoding_png9", Stage::ENCODING, "png"},
                   {"encoding_jpeg", Stage::ENCODING, "jpg"}};
    static std::vector<std::string> names;
    names.reserve(64);
    for (const Named& signal : signals)
        for (const When& when : moments)
            for (int jobs : {1, 2}) {
                names.push_back(std::string(signal.name) + "_" + when.name + (jobs > 1 ? "_workers" : ""));
                cases.push_back({names.back().c_str(), signal.signal, when.stage, when.output, jobs});
            }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalTable, ::testing::ValuesIn(AllCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SignalWorkers, WorkersOfAParentKilledOutrightCancelAndEnd) {
    // Orphaned workers come to this process, so that it can see them end.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    TempFolder folder;
    WritePpm(folder.Path("a.ppm"), 2000, 2000, 4);
    std::filesystem::create_hard_link(folder.Path("a.ppm"), folder.Path("b.ppm"));
    std::filesystem::create_directory(folder.Path("out"));
    std::ofstream(folder.Path("out/a.png")) << "an earlier output";
    std::map<std::string, size_t> before = FolderContents(folder.path());
    int inotify = inotify_init1(IN_CLOEXEC);
    inotify_add_watch(inotify, folder.Path("out").c_str(), IN_CREATE);
    RunningCommand command(folder, {"apply", "--out-dir", "out", "--png-level", "9", "--format", "png", "-j",
                                    "2", "a.ppm", "b.ppm"});
    ASSERT_TRUE(AwaitEvent(inotify, IN_CREATE, ".")) << "no temporary output appeared";
    close(inotify);
    command.Signal(SIGKILL);
    EXPECT_EQ(command.Await(WAIT_LIMIT_MS), 128 + SIGKILL);
    // Every orphan must end by itself, soon.
    auto start = Clock::now();
    for (;;) {
        int raw = 0;
        pid_t orphan = waitpid(-1, &raw, WNOHANG);
        if (orphan < 0)
            break; // none left
        if (orphan == 0) {
            ASSERT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 10.0)
                << "a worker outlived its parent";
            pollfd none{-1, 0, 0};
            poll(&none, 0, 10);
            continue;
        }
        EXPECT_TRUE(WIFEXITED(raw)) << "a worker was killed instead of ending by itself";
    }
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), STOP_LIMIT_S);
    EXPECT_EQ(FolderContents(folder.path()), before) << "a file was left, written or changed";
}
} // namespace

namespace {
// A second signal before the first cancel is through (Ctrl-C pressed twice) ends the
// command at once, still with the first one's status and no temporary file.
TEST(SignalTwice, EndsAtOnceAndStillRemovesTheTemporaryFile) {
    TempFolder folder;
    WritePpm(folder.Path("a.ppm"), 2500, 2500, 4);
    std::filesystem::create_directory(folder.Path("out"));
    std::map<std::string, size_t> before = FolderContents(folder.path());
    int inotify = inotify_init1(IN_CLOEXEC);
    inotify_add_watch(inotify, folder.Path("out").c_str(), IN_CREATE);
    RunningCommand command(folder, {"apply", "--out-dir", "out", "--format", "png", "--png-level", "9",
                                    "--select", "0,0,16,16", "a.ppm"});
    ASSERT_TRUE(AwaitEvent(inotify, IN_CREATE, ".")) << "no temporary output appeared";
    close(inotify);
    command.Hold();
    command.Signal(SIGTERM);
    command.Signal(SIGINT);
    command.Resume();
    // Both are pending when it resumes; which one it takes first is the kernel's choice.
    int status = command.Await(WAIT_LIMIT_MS);
    EXPECT_TRUE(status == 128 + SIGTERM || status == 128 + SIGINT) << status << "\n" << command.err();
    EXPECT_EQ(command.err().find("cancelled"), std::string::npos) << "it did not end at once";
    EXPECT_EQ(FolderContents(folder.path()), before) << "a file was left, written or changed";
}
} // namespace
