#include "apps/domewarp/usage_error.h"
#include "apps/domewarp/exit_status.h"
#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {
// Insertions, deletions, substitutions and swaps of neighbours, each one edit.
size_t EditDistance(const std::string& a, const std::string& b) {
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i)
        d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j)
        d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i)
        for (size_t j = 1; j <= b.size(); ++j) {
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] != b[j - 1])});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

// The subcommand the words name, or null.
const CLI::App* NamedSubcommand(const CLI::App& app, int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        for (const CLI::App* command : app.get_subcommands({}))
            if (command->get_name() == argv[i])
                return command;
    return nullptr;
}

// The first word that is not an option, where a subcommand's name belongs.
std::string FirstWord(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (argv[i][0] != '-')
            return argv[i];
    return "";
}
} // namespace

std::string NearestName(const std::string& word, const std::vector<std::string>& names) {
    std::string lower = word;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string nearest;
    size_t best = std::string::npos;
    for (const std::string& name : names) {
        size_t distance = name.rfind(lower, 0) == 0 && !lower.empty() ? 0 : EditDistance(lower, name);
        if (distance < best) {
            best = distance;
            nearest = name;
        }
    }
    // A slip is at most two edits, and fewer than half the letters of the name.
    return best <= 2 && 2 * best < nearest.size() ? nearest : "";
}

int ReportParseError(const CLI::App& app, const CLI::ParseError& error, int argc, char** argv) {
    if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
        // --help and --version: CLI11 prints them as they are.
        const_cast<CLI::App&>(app).exit(error);
        return EXIT_OK;
    }
    const CLI::App* command = NamedSubcommand(app, argc, argv);
    std::vector<std::string> names;
    for (const CLI::App* subcommand : app.get_subcommands({}))
        names.push_back(subcommand->get_name());
    std::string word = FirstWord(argc, argv);
    std::string message;
    if (!command && !word.empty()) {
        std::string nearest = NearestName(word, names);
        message = nearest.empty()
                      ? "unknown command '" + word + "'; the commands are apply, demo, about and plugins"
                      : "unknown command '" + word + "'; did you mean '" + nearest + "'?";
    } else {
        message = error.what();
        std::replace(message.begin(), message.end(), '\n', ' ');
        // "The following ..." reads as part of a sentence; "IN is required" keeps its name.
        if (message.size() > 1 && std::islower(static_cast<unsigned char>(message[1])))
            message[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(message[0])));
        message += std::string("; see 'domewarp ") + (command ? command->get_name() + " " : "") + "--help'";
    }
    std::fprintf(stderr, "domewarp: %s\n", message.c_str());
    return EXIT_USAGE;
}
