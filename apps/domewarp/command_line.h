// The command line of every subcommand: its options, the names of their values with
// ranges and defaults, the examples and the exit statuses shown by --help.
#pragma once
#include "apps/domewarp/apply_command.h"
#include "apps/domewarp/report.h"
#include <CLI/CLI.hpp>
#include <string>

struct CommandLine {
    ApplyRequest apply;
    std::string demoOutput = "domewarp-demo.png", demoBefore, demoPlugin;
    std::string aboutPlugin;
    DisplayRequest aboutDisplay;
    std::string pluginFolder;
    bool quiet = false, verbose = false;
};

// Declares the subcommands apply, demo, about and plugins and the common options on `app`.
void DeclareCommandLine(CLI::App& app, CommandLine& line);

// What --version says: the command's version and the plug-in's own name and version.
std::string VersionText();
