// The settings block the host keeps between calls and runs.
#pragma once
#include "platform/types.h"

// Makes sure the 4-byte settings cell at `cell` (offset 12 of the host's record) names a
// settings block: when it is null, allocates one with the defaults and stores it there.
// False, with the cell left null, when the block cannot be allocated.
bool EnsureSettingsBlock(FARPTR cell);
