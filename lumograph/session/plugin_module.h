// A plug-in loaded through the system's module loader, with its ENTRYPOINT1 found by
// name. Freed (FreeLibrary) when destroyed.
#pragma once
#include "host/protocol/entry_point.h"
#include "lumograph/result/outcome.h"
#include "platform/types.h"
#include <memory>
#include <string>

class PluginModule {
  public:
    static Outcome<std::unique_ptr<PluginModule>> Load(const std::string& path);
    ~PluginModule();
    PluginModule(const PluginModule&) = delete;
    PluginModule& operator=(const PluginModule&) = delete;

    EntryPointProc entryPoint() const { return entry; }
    HINSTANCE instance() const { return module; }
    const std::string& path() const { return modulePath; }

  private:
    PluginModule(HINSTANCE handle, EntryPointProc proc, std::string path)
        : module(handle), entry(proc), modulePath(std::move(path)) {}
    HINSTANCE module;
    EntryPointProc entry;
    std::string modulePath;
};
