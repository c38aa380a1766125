// `domewarp demo [OUT]`: filters the built-in test card at the plug-in's defaults and
// writes a PNG, saying where; --before also writes the card as it was.
#pragma once
#include <string>

int RunDemo(const std::string& output, const std::string& before, const std::string& pluginPath);

// `domewarp about`: the plug-in's about box over the host's main window.
struct DisplayRequest;
int RunAbout(const std::string& pluginPath, const DisplayRequest& display);

// `domewarp plugins [DIR]`: lists the filters found in a folder.
int RunPlugins(const std::string& folder);
