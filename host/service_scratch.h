// Far memory for the cells and request records of the host's services, and for the
// image preview's pixel map and rectangle, which the drawing service also reads through
// far pointers. The host resolves their far addresses, so they cannot live on the
// native stack; one small block is allocated on first need and kept for the life of the
// module.
#pragma once
#include "host/protocol/service_records.h"
#include "platform/types.h"
#include <cstddef>

struct ServiceScratch {
    ServiceCell queryCells[2]; // the start step's two service queries
    ServiceCell requestCell;   // the wrappers' cell
    ResampleRequest resample;
    RowResampleRequest rowResample;
    DrawPixelsRequest drawPixels;
    // The image preview's description of its picture to the drawing service.
    PixelMapDesc previewPixelMap;
    LongRect previewSourceRect;
};
static_assert(sizeof(ServiceScratch) == 12 + 42 + 38 + 32 + 40 + 16);

// Allocates the block unless it exists; false when memory is short.
bool EnsureServiceScratch();
// The far address of the byte at `offset` of the block, e.g.
// ServiceScratchAddress(offsetof(ServiceScratch, requestCell)). Both accessors allocate the
// block when it is missing; running out of memory there is a broken invariant, since the
// entry point makes sure of the block before any step that calls the host.
FARPTR ServiceScratchAddress(size_t offset);
ServiceScratch& ResolveServiceScratch();
