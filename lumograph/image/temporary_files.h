// The temporary files a process has open for outputs, by name, so that a signal handler
// can remove them when the process has to end at once (a second Ctrl-C, say): removing
// them is async-signal-safe. Room for a few dozen at a time, which is more than the
// command ever has.
#pragma once
#include <string>

// Answers the slot to forget the file by, or -1 when the table is full.
int RememberTemporaryFile(const std::string& name);
void ForgetTemporaryFile(int slot);
// Async-signal-safe: unlinks every file remembered now.
void RemoveTemporaryFiles();
