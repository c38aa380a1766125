// Movable global blocks allocated and locked in one step, kept locked until released.
#pragma once
#include "host/protocol/le_field.h"
#include "platform/types.h"

// A locked block of `bytes` bytes (not zero-filled), or null on failure.
FARPTR AllocLocked(uint32_t bytes);
// Unlocks and frees the block the address belongs to; nothing for a null selector.
void ReleaseLocked(FARPTR address);
// Releases the block a record's far-pointer field holds and stores null there, as the
// owner of a block does.
void ReleaseLockedField(ule32& field);
