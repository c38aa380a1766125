// `domewarp apply`: filters each input into its output, in one process through one
// plug-in instance (so its settings handle is reused), or with -j N in N worker
// processes, each with its own plug-in.
#pragma once
#include "apps/domewarp/display_options.h"
#include <string>
#include <vector>

struct ApplyRequest {
    std::vector<std::string> inputs;
    std::string output; // -o
    std::string outDir; // --out-dir
    std::string amount, mode, select, interpolation = "bilinear", format, quality, pngLevel;
    std::string mask;
    std::string depth; // "8", "16" or "" (as the input)
    bool ignoreMask = false;
    bool force = false;
    bool strip = false;      // write no metadata
    bool autoOrient = false; // turn each input upright by its EXIF orientation first
    std::string pluginPath;
    int jobs = 1;
    std::string threads; // --threads: the command's total (default: the machine's)
    bool dialog = false; // the plug-in's parameters dialog before the first input
    DisplayRequest display;
};

// Answers the exit status; failures are reported on standard error as they happen.
int RunApply(const ApplyRequest& request);
