#include "apps/domewarp/report.h"
#include "apps/domewarp/exit_status.h"
#include <cstdio>

int ReportFailure(const Failure& failure) {
    std::fprintf(stderr, "domewarp: %s\n", failure.message.c_str());
    return ExitStatusOf(failure.kind);
}

void ReportNotes(const std::vector<std::string>& notes) {
    for (const std::string& note : notes)
        std::fprintf(stderr, "domewarp: note: %s\n", note.c_str());
}
