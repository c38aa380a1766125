// Invariants of the engine: a broken one is a bug of the plug-in, and stopping at once
// beats resampling from a wrong place.
#pragma once
#include "platform/invariant.h"

#define ENGINE_ASSERT(condition) INVARIANT("engine", condition)
