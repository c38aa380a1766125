// Movable global blocks allocated and locked in one step, kept locked until released.
#pragma once
#include "platform/types.h"

// A locked block of `bytes` bytes (not zero-filled), or null on failure.
FARPTR AllocLocked(uint32_t bytes);
// Unlocks and frees the block the address belongs to; nothing for a null selector.
void ReleaseLocked(FARPTR address);
