// FindResource, SizeofResource, LoadResource, LockResource and FreeResource: a loaded
// module's resources, copied into far memory on demand.
#include "platform/kernel.h"
#include "platform/module.h"
#include "platform/module/module_table.h"
#include <algorithm>
#include <cstring>

namespace {

// A resource handle is its entry's index + 1 in its module's directory.
const ResEntry* FindEntry(HINSTANCE instance, HRSRC resource, const LoadedModule** owner) {
    const LoadedModule* module = FindLoadedModule(instance);
    if (module == nullptr || resource == 0 || resource > module->file.resources.entries.size())
        return nullptr;
    *owner = module;
    return &module->file.resources.entries[resource - 1];
}

} // namespace

extern "C" HRSRC FindResource(HINSTANCE instance, LPCSTR name, LPCSTR type) {
    const LoadedModule* module = FindLoadedModule(instance);
    if (module == nullptr)
        return 0;
    int index = FindResEntry(module->file.resources, type, name);
    if (index < 0 || index >= 0xFFFF)
        return 0;
    return static_cast<HRSRC>(index + 1);
}

extern "C" DWORD SizeofResource(HINSTANCE instance, HRSRC resource) {
    const LoadedModule* module = nullptr;
    const ResEntry* entry = FindEntry(instance, resource, &module);
    return entry != nullptr ? entry->size : 0;
}

extern "C" HGLOBAL LoadResource(HINSTANCE instance, HRSRC resource) {
    const LoadedModule* module = nullptr;
    const ResEntry* entry = FindEntry(instance, resource, &module);
    if (entry == nullptr)
        return 0;
    // An empty resource still gets a block, so that success and failure stay apart.
    DWORD blockBytes = std::max<DWORD>(entry->size, 1);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, blockBytes);
    if (block == 0)
        return 0;
    FARPTR data = GlobalLock(block);
    void* native = data != 0 ? FarToNative(data, blockBytes) : nullptr;
    if (native == nullptr) {
        GlobalFree(block);
        return 0;
    }
    memcpy(native, module->file.resources.image.data() + entry->offset, entry->size);
    GlobalUnlock(block);
    return block;
}

extern "C" FARPTR LockResource(HGLOBAL resource) {
    return resource != 0 ? GlobalLock(resource) : 0;
}

extern "C" BOOL FreeResource(HGLOBAL resource) {
    return resource != 0 && GlobalFree(resource) == 0;
}
