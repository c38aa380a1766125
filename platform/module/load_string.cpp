// LoadString: a string of a loaded module's string tables.
#include "platform/module/module_table.h"
#include "platform/user.h"

extern "C" int16_t LoadString(HINSTANCE instance, UINT id, char* buffer, int16_t bufferSize) {
    std::string text;
    const LoadedModule* module = FindLoadedModule(instance);
    if (module != nullptr && FindResString(module->file.resources, id, &text))
        return CopyResString(text, buffer, bufferSize);
    return CopyResString("", buffer, bufferSize);
}
