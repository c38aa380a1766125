// A malformed command line answered in one line, "domewarp: ..." and the command whose
// help to read, with the nearest subcommand for a misspelt one.
#pragma once
#include <CLI/CLI.hpp>
#include <string>
#include <vector>

// Prints --help or --version (status 0) or the one-line error (status 2); answers the status.
int ReportParseError(const CLI::App& app, const CLI::ParseError& error, int argc, char** argv);

// The name nearest to `word` by edit distance, or "" when none is near enough to be a slip.
std::string NearestName(const std::string& word, const std::vector<std::string>& names);
