// Where the command looks for its plug-in: ../lib/domewarp/plugins/domewarp.so beside its
// own executable when installed, ../plugins/domewarp.so in the build tree, unless
// --plugin says otherwise.
#pragma once
#include <string>

std::string DefaultPluginPath();
std::string DefaultPluginFolder();
