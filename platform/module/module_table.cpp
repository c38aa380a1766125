// Registry of loaded modules and lookup of their own symbols.
#include "platform/module/module_table.h"
#include <dlfcn.h>
#include <link.h>
#include <list>
#include <strings.h>

namespace {

// A list, so that entries stay put while a module's LibMain or WEP loads another.
std::list<LoadedModule>& Modules() {
    static std::list<LoadedModule> modules;
    return modules;
}

// Instance handles are handed out in steps of 16 from here, so that they never look
// like a LoadLibrary error code and a stale handle is unlikely to name a newer module.
constexpr unsigned FIRST_INSTANCE = 0x1000;
constexpr unsigned INSTANCE_STEP = 0x10;
unsigned nextInstance = FIRST_INSTANCE;

} // namespace

LoadedModule* FindLoadedModule(HINSTANCE instance) {
    if (instance == 0)
        return nullptr;
    for (LoadedModule& module : Modules())
        if (module.instance == instance)
            return &module;
    return nullptr;
}

LoadedModule* FindLoadedModuleByPath(const std::string& canonicalPath, bool dataOnly) {
    for (LoadedModule& module : Modules())
        if (module.path == canonicalPath && module.dataOnly == dataOnly)
            return &module;
    return nullptr;
}

LoadedModule* FindLoadedModuleByName(const char* moduleName) {
    if (moduleName == nullptr)
        return nullptr;
    for (LoadedModule& module : Modules())
        if (!module.dataOnly && module.file.hasNames &&
            strcasecmp(module.file.names.moduleName.c_str(), moduleName) == 0)
            return &module;
    return nullptr;
}

LoadedModule* AddLoadedModule(LoadedModule module) {
    for (unsigned tries = 0; tries < 0x10000 / INSTANCE_STEP; ++tries) {
        HINSTANCE candidate = static_cast<HINSTANCE>(nextInstance);
        nextInstance += INSTANCE_STEP;
        if (nextInstance > 0xFFFF)
            nextInstance = FIRST_INSTANCE;
        if (FindLoadedModule(candidate) == nullptr) {
            module.instance = candidate;
            Modules().push_back(std::move(module));
            return &Modules().back();
        }
    }
    return nullptr;
}

void RemoveLoadedModule(HINSTANCE instance) {
    Modules().remove_if([instance](const LoadedModule& module) { return module.instance == instance; });
}

void* FindModuleSymbol(const LoadedModule& module, const char* name) {
    if (module.library == nullptr || name == nullptr)
        return nullptr;
    void* symbol = dlsym(module.library, name);
    if (symbol == nullptr)
        return nullptr;
    // dlsym also searches the module's dependencies; only its own definitions count.
    struct link_map* own = nullptr;
    struct link_map* definer = nullptr;
    Dl_info info;
    if (dlinfo(module.library, RTLD_DI_LINKMAP, &own) != 0 ||
        dladdr1(symbol, &info, reinterpret_cast<void**>(&definer), RTLD_DL_LINKMAP) == 0 || definer != own)
        return nullptr;
    return symbol;
}
