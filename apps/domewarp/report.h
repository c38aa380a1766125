// What the command says on standard error: one line per failure or note, prefixed with
// the command's name.
#pragma once
#include "lumograph/image/failure.h"
#include <string>
#include <vector>

// Prints the failure and answers its exit status.
int ReportFailure(const Failure& failure);
void ReportNotes(const std::vector<std::string>& notes);
