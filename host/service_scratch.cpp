// The module's one block of far scratch memory for service cells and requests.
#include "host/service_scratch.h"
#include "host/plugin_memory.h"
#include "platform/kernel.h"
#include <cassert>

namespace {
// Never released: the module keeps it as it would keep its static data segment.
FARPTR scratchBlock = 0;

FARPTR RequireScratchBlock() {
    bool allocated = EnsureServiceScratch();
    // The entry point allocates the block before a step that calls the host.
    assert(allocated);
    (void)allocated;
    return scratchBlock;
}
} // namespace

bool EnsureServiceScratch() {
    if (scratchBlock == 0)
        scratchBlock = AllocLocked(sizeof(ServiceScratch));
    return scratchBlock != 0;
}

FARPTR ServiceScratchAddress(size_t offset) {
    assert(offset < sizeof(ServiceScratch));
    return FarAdd(RequireScratchBlock(), static_cast<int32_t>(offset));
}

ServiceScratch& ResolveServiceScratch() {
    return *static_cast<ServiceScratch*>(FarResolve(RequireScratchBlock(), sizeof(ServiceScratch)));
}
