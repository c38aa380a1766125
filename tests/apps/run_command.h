// Runs the built command as a user does: in a folder of the test's own, with standard
// input from a file, and its status, standard output and standard error collected.
#pragma once
#include "tests/lumograph/temp_folder.h"
#include <fcntl.h>
#include <fstream>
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

// Runs `command` (default: the built one) in `folder`; standard input from `input`.
inline CommandResult RunCommand(const TempFolder& folder, std::vector<std::string> args,
                                const std::string& input = "/dev/null",
                                const std::string& command = DOMEWARP_COMMAND) {
    std::string outPath = folder.path() + "/../" + "stdout-" + std::to_string(getpid());
    std::string errPath = folder.path() + "/../" + "stderr-" + std::to_string(getpid());
    pid_t child = fork();
    if (child == 0) {
        if (chdir(folder.path().c_str()) != 0)
            _exit(127);
        int in = open(input.c_str(), O_RDONLY);
        int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        std::vector<char*> argv{const_cast<char*>(command.c_str())};
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(command.c_str(), argv.data());
        _exit(127);
    }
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
