// GetProcAddress, GetModuleHandle and GetModuleFileName over the loaded modules.
#include "platform/module.h"
#include "platform/module/module_table.h"
#include "platform/module/res_directory.h"

// Looks a symbol up by name, or by an ordinal passed in place of the pointer. An ordinal is first
// turned into a name through the module's export table, so a module without a .modnames section
// answers null for it.
extern "C" void* GetProcAddress(HINSTANCE instance, LPCSTR procName) {
    LoadedModule* module = FindLoadedModule(instance);
    if (module == nullptr || procName == nullptr)
        return nullptr;
    if (!IS_INTRESOURCE(procName))
        return FindModuleSymbol(*module, procName);
    // The pointer value itself is the number: a procName of 5 asks for ordinal 5.
    WORD ordinal = static_cast<WORD>(reinterpret_cast<uintptr_t>(procName));
    for (const ExportName& entry : module->file.names.exports)
        if (entry.ordinal == ordinal)
            return FindModuleSymbol(*module, entry.name.c_str());
    return nullptr;
}

// Leaves the usage count alone, so the handle must not be paired with a FreeLibrary. Modules
// loaded as data are not found by name.
extern "C" HMODULE GetModuleHandle(LPCSTR moduleName) {
    if (moduleName == nullptr || IS_INTRESOURCE(moduleName))
        return 0;
    LoadedModule* module = FindLoadedModuleByName(moduleName);
    return module != nullptr ? module->instance : 0;
}

// The path is the canonical one stored by LoadLibraryEx, not the caller's spelling.
extern "C" int16_t GetModuleFileName(HINSTANCE instance, char* buffer, int16_t bufferSize) {
    LoadedModule* module = FindLoadedModule(instance);
    if (module == nullptr)
        return 0;
    return CopyResString(module->path, buffer, bufferSize);
}
