/*
 * Loads a module, looks up its entry point and ties both to one object whose destruction unloads
 * the module, so an entry point taken from it must not be called after that.
 */
#include "lumograph/session/plugin_module.h"
#include "platform/module.h"

Outcome<std::unique_ptr<PluginModule>> PluginModule::Load(const std::string& path) {
    HINSTANCE instance = LoadLibrary(path.c_str());
    // Values below HINSTANCE_ERROR are error codes, not handles, so there is nothing to free.
    if (instance < HINSTANCE_ERROR) {
        char reason[512] = "";
        GetLoadLibraryError(reason, sizeof reason);
        return Failure(FailureKind::NO_PLUGIN, reason[0] ? std::string(reason)
                                                         : path + ": cannot load the plug-in (code " +
                                                               std::to_string(instance) + ")");
    }
    void* entry = GetProcAddress(instance, "ENTRYPOINT1");
    if (!entry) {
        // No object owns the module yet, so it is freed here.
        FreeLibrary(instance);
        return Failure(FailureKind::NO_PLUGIN, path + ": the module exports no ENTRYPOINT1");
    }
    return std::unique_ptr<PluginModule>(
        new PluginModule(instance, reinterpret_cast<EntryPointProc>(entry), path));
}

PluginModule::~PluginModule() {
    FreeLibrary(module);
}
