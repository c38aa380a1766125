// The modules loaded in this process, each under its 16-bit instance handle.
#pragma once
#include "platform/module/module_file.h"
#include "platform/types.h"
#include <string>

struct LoadedModule {
    HINSTANCE instance = 0;
    std::string path;        // canonical, so that two spellings of one file are one module
    void* library = nullptr; // null for a module read only for its resources
    bool dataOnly = false;
    int usage = 0;
    ModuleFile file;
};

// The module loaded under this handle, or null.
LoadedModule* FindLoadedModule(HINSTANCE instance);
// A file read as data and the same file linked are two modules.
LoadedModule* FindLoadedModuleByPath(const std::string& canonicalPath, bool dataOnly);
// Only linked modules are found by name.
LoadedModule* FindLoadedModuleByName(const char* moduleName);

// Enters a module under a fresh handle (32 or more, unused); answers the entry, or null
// when every handle is in use.
LoadedModule* AddLoadedModule(LoadedModule module);
void RemoveLoadedModule(HINSTANCE instance);

// A symbol defined by the module itself (not by a library it links), or null.
void* FindModuleSymbol(const LoadedModule& module, const char* name);
