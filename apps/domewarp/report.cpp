/*
 * Writes the command's messages to standard error, filtered by one verbosity level shared by the
 * whole process. The level is NORMAL until SetVerbosity is called, so that call must come before
 * the messages it should affect.
 */
#include "apps/domewarp/report.h"
#include "apps/domewarp/exit_status.h"
#include <cstdio>

namespace {
Verbosity verbosity = Verbosity::NORMAL;
} // namespace

void SetVerbosity(Verbosity level) {
    verbosity = level;
}

Verbosity CurrentVerbosity() {
    return verbosity;
}

int ReportFailure(const Failure& failure) {
    // Printed without looking at the verbosity, so --quiet cannot hide a failure.
    std::fprintf(stderr, "domewarp: %s\n", failure.message.c_str());
    return ExitStatusOf(failure.kind);
}

void ReportNotes(const std::vector<std::string>& notes) {
    if (verbosity == Verbosity::QUIET)
        return;
    for (const std::string& note : notes)
        std::fprintf(stderr, "domewarp: note: %s\n", note.c_str());
}

void ReportDone(const std::string& text) {
    if (verbosity != Verbosity::QUIET)
        std::fprintf(stderr, "domewarp: %s\n", text.c_str());
}

void ReportDetail(const std::string& text) {
    if (verbosity == Verbosity::VERBOSE)
        std::fprintf(stderr, "domewarp: %s\n", text.c_str());
}
