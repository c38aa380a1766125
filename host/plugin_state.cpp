// The module-wide state record and the accessors of the current call's records.
#include "host/plugin_state.h"
#include "host/host_assert.h"
#include "platform/kernel.h"

PluginState pluginState;

FilterParamBlock& CurrentParamBlock() {
    return *static_cast<FilterParamBlock*>(FarResolve(pluginState.paramBlock, sizeof(FilterParamBlock)));
}

FilterSettings* FindCurrentSettings() {
    FARPTR handle = CurrentParamBlock().settingsHandle.get();
    if (handle == 0)
        return nullptr;
    // Always through the inner pointer: the record need not follow the cell.
    FARPTR inner = static_cast<ule32*>(FarResolve(handle, sizeof(ule32)))->get();
    if (inner == 0)
        return nullptr;
    return static_cast<FilterSettings*>(FarResolve(inner, sizeof(FilterSettings)));
}

FilterSettings& CurrentSettings() {
    FilterSettings* settings = FindCurrentSettings();
    // The entry point creates the block before any step runs.
    HOST_ASSERT(settings != nullptr);
    return *settings;
}
