// The module's one block of far scratch memory for service cells and requests.
#include "host/service_scratch.h"
#include "host/host_assert.h"
#include "host/plugin_memory.h"
#include "platform/kernel.h"

namespace {
// Never released: the module keeps it as it would keep its static data segment.
FARPTR scratchBlock = 0;

FARPTR RequireScratchBlock() {
    // The entry point allocates the block before a step that calls the host.
    bool allocated = EnsureServiceScratch();
    HOST_ASSERT(allocated);
    return scratchBlock;
}
} // namespace

bool EnsureServiceScratch() {
    if (scratchBlock == 0)
        scratchBlock = AllocLocked(sizeof(ServiceScratch));
    return scratchBlock != 0;
}

FARPTR ServiceScratchAddress(size_t offset) {
    HOST_ASSERT(offset < sizeof(ServiceScratch));
    return FarAdd(RequireScratchBlock(), static_cast<int32_t>(offset));
}

ServiceScratch& ResolveServiceScratch() {
    return *static_cast<ServiceScratch*>(FarResolve(RequireScratchBlock(), sizeof(ServiceScratch)));
}
