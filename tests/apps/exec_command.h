// The child's side of starting the command (the built one unless `command` names
// another) as a user's shell would: in `folder`, with
// standard input, output and error on the named files, never returning (127 when the
// command cannot be started).
#pragma once
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

[[noreturn]] inline void ExecCommand(const std::string& folder, const std::string& input,
                                     const std::string& output, const std::string& error,
                                     std::vector<std::string> args,
                                     const std::string& command = DOMEWARP_COMMAND) {
    if (chdir(folder.c_str()) != 0)
        _exit(127);
    int in = open(input.c_str(), O_RDONLY);
    int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(error.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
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
