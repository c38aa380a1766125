// LoadLibrary, LoadLibraryEx and FreeLibrary: linking a module file (or only reading its
// resources), its instance handle, LibMain and WEP.
#include "platform/copy_text.h"
#include "platform/module.h"
#include "platform/module/module_table.h"
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>

namespace {

// Cleared at the start of each LoadLibraryEx call, including one made from inside a LibMain.
std::string lastLoadError;

HINSTANCE Fail(HINSTANCE code, std::string message) {
    lastLoadError = std::move(message);
    return code;
}

} // namespace

extern "C" HINSTANCE LoadLibraryEx(LPCSTR path, HANDLE file, DWORD flags) {
    lastLoadError.clear();
    const bool dataOnly = (flags & LOAD_LIBRARY_AS_DATAFILE) != 0;
    if (file != 0 || (flags & ~static_cast<DWORD>(LOAD_LIBRARY_AS_DATAFILE)) != 0)
        return Fail(LOADERR_INVALID_MODULE, "unsupported LoadLibraryEx arguments");
    if (path == nullptr || IS_INTRESOURCE(path) || path[0] == '\0')
        return Fail(LOADERR_FILE_NOT_FOUND, "no module file named");

    char canonical[PATH_MAX];
    // Resolving links and relative parts gives each file one spelling, so loading it again by
    // another path finds the existing entry.
    if (realpath(path, canonical) == nullptr) {
        int error = errno;
        return Fail(error == ENOTDIR ? LOADERR_PATH_NOT_FOUND : LOADERR_FILE_NOT_FOUND,
                    std::string(path) + ": " + strerror(error));
    }
    // The load mode is part of the key: a file loaded both as code and as data has two entries,
    // each with its own handle and usage count.
    if (LoadedModule* loaded = FindLoadedModuleByPath(canonical, dataOnly)) {
        // Its WEP is running: the module is on its way out.
        if (loaded->usage <= 0)
            return Fail(LOADERR_INVALID_MODULE, std::string(path) + ": is being unloaded");
        ++loaded->usage;
        return loaded->instance;
    }

    LoadedModule module;
    module.path = canonical;
    module.dataOnly = dataOnly;
    module.usage = 1;
    std::string error;
    // The file's tables are read before dlopen, so a module with corrupt resources or names is
    // refused before any of its code can run.
    if (int code = ReadModuleFile(path, &module.file, &error))
        return Fail(static_cast<HINSTANCE>(code), error);
    if (dataOnly) {
        LoadedModule* entry = AddLoadedModule(std::move(module));
        return entry != nullptr
                   ? entry->instance
                   : Fail(LOADERR_OUT_OF_MEMORY, std::string(path) + ": no instance handle is free");
    }

    // Discards an older error, so that the text fetched after a failed dlopen belongs to that
    // call.
    dlerror();
    // RTLD_NOW makes unresolved functions fail here and not at their first call. RTLD_LOCAL keeps
    // the module's symbols from satisfying references in modules loaded later.
    module.library = dlopen(canonical, RTLD_NOW | RTLD_LOCAL);
    if (module.library == nullptr) {
        const char* reason = dlerror();
        return Fail(LOADERR_INVALID_MODULE,
                    std::string(path) + ": cannot be linked: " + (reason ? reason : "unknown reason"));
    }
    // Kept separately because the module is moved into the table next, while the failure paths
    // still need the handle for dlclose.
    void* library = module.library;
    LoadedModule* entry = AddLoadedModule(std::move(module));
    if (entry == nullptr) {
        dlclose(library);
        return Fail(LOADERR_OUT_OF_MEMORY, std::string(path) + ": no instance handle is free");
    }

    // Registered before LibMain runs, which may already load its strings by its handle.
    HINSTANCE instance = entry->instance;
    // LibMain is optional, and a module without one counts as loaded. If it answers 0, the entry
    // is removed before dlclose, so no lookup can reach a closed library; WEP is not called.
    if (auto libMain = reinterpret_cast<LIBMAINPROC>(FindModuleSymbol(*entry, "LibMain"))) {
        if (libMain(instance, instance, 0, 0) == 0) {
            RemoveLoadedModule(instance);
            dlclose(library);
            return Fail(LOADERR_INVALID_MODULE, std::string(path) + ": its initialisation (LibMain) failed");
        }
    }
    return instance;
}

extern "C" HINSTANCE LoadLibrary(LPCSTR path) {
    return LoadLibraryEx(path, 0, 0);
}

// Answers the length of the whole message, without a terminator, whatever the buffer holds; 0
// means there is no message.
extern "C" int32_t GetLoadLibraryError(char* buffer, int32_t bufferBytes) {
    CopyTruncated(lastLoadError, buffer, bufferBytes);
    return static_cast<int32_t>(lastLoadError.size());
}

extern "C" void FreeLibrary(HINSTANCE instance) {
    LoadedModule* module = FindLoadedModule(instance);
    // Only the call that takes the count from 1 to 0 goes on to unload. During WEP the entry stays
    // in the table with a count of 0, so a nested FreeLibrary of the same module returns here and
    // LoadLibraryEx refuses to revive it.
    if (module == nullptr || module->usage <= 0 || --module->usage > 0)
        return;
    // A module read as data has no code: FindModuleSymbol finds no WEP in it.
    if (auto wep = reinterpret_cast<WEPPROC>(FindModuleSymbol(*module, "WEP")))
        wep(WEP_FREE_DLL);
    // WEP may itself have loaded or freed modules; look the entry up again.
    module = FindLoadedModule(instance);
    if (module == nullptr)
        return;
    // Read before the entry is destroyed. It is null for a module loaded as data, which has
    // nothing to close.
    void* library = module->library;
    RemoveLoadedModule(instance);
    if (library != nullptr)
        dlclose(library);
}
