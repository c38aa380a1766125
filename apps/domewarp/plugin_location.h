// Where the command looks for its plug-in: ../plugins/domewarp.so beside its own
// executable, unless --plugin says otherwise.
#pragma once
#include <string>

std::string DefaultPluginPath();
std::string DefaultPluginFolder();
