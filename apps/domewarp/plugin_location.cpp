/*
 * Finds the plug-in folder relative to the running executable, not the current directory, so the
 * command works from anywhere.
 */
#include "apps/domewarp/plugin_location.h"
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::string ExecutableFolder() {
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return ".";
    // readlink writes no terminating zero, so the string is built from the returned length.
    std::string executable(path, static_cast<size_t>(length));
    size_t slash = executable.find_last_of('/');
    return slash == std::string::npos ? "." : executable.substr(0, slash);
}
} // namespace

// Installed, the plug-ins live in lib/domewarp/plugins beside bin/; in the build tree,
// in plugins/ beside bin/.
std::string DefaultPluginFolder() {
    std::string installed = ExecutableFolder() + "/../lib/domewarp/plugins";
    struct stat info;
    // Only an existing directory counts as installed; the fallback below is returned unchecked.
    if (stat(installed.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        return installed;
    return ExecutableFolder() + "/../plugins";
}
std::string DefaultPluginPath() {
    return DefaultPluginFolder() + "/domewarp.so";
}
