// The input script: a timeline of mouse and key events, one line each, with the
// screenshots the display takes itself when the clock reaches them.
#pragma once
#include "platform/display.h"
#include <string>
#include <vector>

struct ScriptEntry {
    DisplayInputEvent event; // kind 0: a screenshot to `screenshotPath` at event.timeMs
    std::string screenshotPath;
};

// Appends the entries of one line (none for a blank line or a comment) to `entries`,
// whose last entry gives the time the line may not go back from. On a bad line,
// answers false with the reason in `error` and leaves `entries` as it was.
bool ParseScriptLine(const std::string& line, std::vector<ScriptEntry>& entries, std::string& error);

// Parses a whole script; errors read "NAME:LINE: reason".
bool ParseInputScript(const std::string& text, const std::string& name, std::vector<ScriptEntry>& entries,
                      std::string& error);
