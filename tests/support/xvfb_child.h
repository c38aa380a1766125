// Window checks that need an X server run in a second copy of the test program under
// xvfb-run. The parent test starts it with the disabled child tests selected; the child
// tests skip themselves in a plain run.
#pragma once
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

inline bool ProgramOnPath(const char* name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "";
    for (size_t start = 0; start <= dirs.size();) {
        size_t end = dirs.find(':', start);
        std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0)
            return true;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return false;
}

// True in the copy started by RunChildTestsUnderXvfb.
inline bool InXvfbChild() {
    return std::getenv("DOMEWARP_WINDOW_CHILD") != nullptr;
}

// Runs this program again under xvfb-run with the disabled tests of `filter` (a gtest
// filter); skips the calling test where xvfb-run is not installed.
inline void RunChildTestsUnderXvfb(const char* filter) {
    if (!ProgramOnPath("xvfb-run"))
        GTEST_SKIP() << "xvfb-run is not installed; the window test needs a virtual X server";
    std::string self(4096, 0);
    ssize_t length = readlink("/proc/self/exe", self.data(), self.size() - 1);
    ASSERT_GT(length, 0);
    self.resize(static_cast<size_t>(length));
    std::string command =
        "env DOMEWARP_WINDOW_CHILD=1 SDL_VIDEODRIVER=x11 ASAN_OPTIONS=detect_leaks=0 xvfb-run -a '" + self +
        "' --gtest_also_run_disabled_tests --gtest_filter='" + filter + "'";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the window checks failed; run: " << command;
}
