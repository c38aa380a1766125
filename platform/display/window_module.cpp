// The window module sits in the folder of libplatform.so, in the build tree (lib/) as in
// an installed one (lib/domewarp/), so it is found by this library's own location rather
// than by the loader's search path.
#include "platform/display/window_module.h"
#include <dlfcn.h>

namespace {
struct WindowModule {
    bool tried = false;
    CreateWindowDeviceProc entry = nullptr;
    std::string failure;
};

// The folder of the file this code was loaded from, with its closing slash.
std::string FolderOfThisLibrary() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&FolderOfThisLibrary), &info) == 0 || info.dli_fname == nullptr)
        return "";
    std::string file = info.dli_fname;
    size_t slash = file.rfind('/');
    return slash == std::string::npos ? "" : file.substr(0, slash + 1);
}

void Load(WindowModule& module) {
    std::string folder = FolderOfThisLibrary();
    if (folder.empty()) {
        // Never a bare name: the loader would take whatever its search path offers.
        module.failure = "cannot tell the folder of libplatform.so, where " WINDOW_MODULE_FILE " lives";
        return;
    }
    std::string path = folder + WINDOW_MODULE_FILE;
    // Kept open for the life of the process: SDL2 stays initialised between windows.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = dlerror();
        module.failure = "cannot load the window module: " + std::string(reason != nullptr ? reason : path);
        return;
    }
    module.entry = reinterpret_cast<CreateWindowDeviceProc>(dlsym(handle, WINDOW_MODULE_ENTRY));
    if (module.entry == nullptr)
        module.failure = "the window module " + path + " has no entry point " WINDOW_MODULE_ENTRY;
}
} // namespace

CreateWindowDeviceProc WindowModuleEntry(std::string& error) {
    static WindowModule module;
    if (!module.tried) {
        module.tried = true;
        Load(module);
    }
    if (module.entry == nullptr)
        error = module.failure;
    return module.entry;
}
