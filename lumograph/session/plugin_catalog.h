// Finding plug-ins: every file of a folder whose module resources name a filter (PIMI 1
// with the menu category, _ZQFM 1 with the menu text, FLTD 1), read from the file
// without loading it.
#pragma once
#include "lumograph/result/outcome.h"
#include <string>
#include <vector>

struct PluginListing {
    std::string path;
    std::string category; // "Distort"
    std::string menuText; // "Domewarp..."
    std::string moduleName;
    std::string description;
};

// Reads one module file; fails when it is no module or carries no filter resources.
Outcome<PluginListing> ReadPluginListing(const std::string& path);

// The first line of the module's about box ("Domewarp V 2.5"): the name and version it
// gives itself, read from the file without loading it.
Outcome<std::string> ReadPluginTitle(const std::string& path);

// The filters of a folder, sorted by path; files that are no filter modules are skipped.
Outcome<std::vector<PluginListing>> FindPlugins(const std::string& folder);
