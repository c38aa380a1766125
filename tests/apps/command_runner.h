// Runs the domewarp command as a user does, in a folder of its own, and collects its
// exit status and what it wrote to standard output and standard error.
#pragma once
#include "lumograph/image/image_file.h"
#include "tests/apps/exec_command.h"
#include "tests/lumograph/temp_folder.h"
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

struct CommandResult {
    int status = -1;
    std::string out, err;
};

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs `command` (default: the built one) in `folder` with the given arguments; standard
// input from `input`.
inline CommandResult RunCommand(const TempFolder& folder, std::vector<std::string> args,
                                const std::string& input = "/dev/null",
                                const std::string& command = DOMEWARP_COMMAND) {
    std::string outPath = folder.path() + "/../" + "stdout-" + std::to_string(getpid());
    std::string errPath = folder.path() + "/../" + "stderr-" + std::to_string(getpid());
    pid_t child = fork();
    if (child == 0)
        ExecCommand(folder.path(), input, outPath, errPath, std::move(args), command);
    int raw = 0;
    waitpid(child, &raw, 0);
    CommandResult result;
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    result.out = ReadText(outPath);
    result.err = ReadText(errPath);
    unlink(outPath.c_str());
    unlink(errPath.c_str());
    return result;
}

inline void Save(const Image& image, const std::string& path) {
    ASSERT_TRUE(SaveImageFile(image, path, SaveOptions{}).ok());
}

inline std::vector<uint8_t> Bytes(const std::string& path) {
    std::string text = ReadText(path);
    return std::vector<uint8_t>(text.begin(), text.end());
}
