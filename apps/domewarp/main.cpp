// The domewarp command: the host editor's filter run from the command line.
#include "apps/domewarp/command_line.h"
#include "apps/domewarp/demo_command.h"
#include "apps/domewarp/exit_status.h"
#include "apps/domewarp/option_values.h"
#include "apps/domewarp/report.h"
#include "apps/domewarp/usage_error.h"
#include <cstdio>

// Parses the command line, settles how much is said on standard error, then hands over to the one
// subcommand given, whose result becomes the exit status. Checks that can refuse the line come
// first, so no subcommand starts on a bad one.
int main(int argc, char** argv) {
    CLI::App app{"domewarp: maps the selected area of an image onto a sphere"};
    CommandLine line;
    DeclareCommandLine(app, line);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return ReportParseError(app, error, argc, argv);
    }
    // Called without a filter, get_subcommands gives the subcommands found on the command line,
    // not all those declared.
    for (const CLI::App* command : app.get_subcommands()) {
        Status values = RefuseEmptyValues(*command);
        if (!values.ok())
            return ReportFailure(values.failure());
    }
    if (line.quiet && line.verbose) {
        std::fprintf(stderr, "domewarp: give --quiet or --verbose, not both\n");
        return EXIT_USAGE;
    }
    SetVerbosity(line.quiet ? Verbosity::QUIET : line.verbose ? Verbosity::VERBOSE : Verbosity::NORMAL);
    if (app.got_subcommand("apply"))
        return RunApply(line.apply);
    if (app.got_subcommand("demo"))
        return RunDemo(line.demoOutput, line.demoBefore, line.demoPlugin);
    if (app.got_subcommand("about"))
        return RunAbout(line.aboutPlugin, line.aboutDisplay);
    // Whatever is none of the three names above ends here, so a new subcommand needs its own test
    // before this line.
    return RunPlugins(line.pluginFolder);
}
