// What the command says on standard error: one line per failure or note, prefixed with
// the command's name. --quiet keeps only the failures; --verbose adds a line for every
// file written.
#pragma once
#include "lumograph/result/failure.h"
#include <string>
#include <vector>

enum class Verbosity { QUIET, NORMAL, VERBOSE };

void SetVerbosity(Verbosity level);
Verbosity CurrentVerbosity();

// Prints the failure and answers its exit status.
int ReportFailure(const Failure& failure);
void ReportNotes(const std::vector<std::string>& notes);
// Said unless --quiet (what the command did, when it is the point of the command).
void ReportDone(const std::string& text);
// Said only with --verbose.
void ReportDetail(const std::string& text);
