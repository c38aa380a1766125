// Invariants of the host protocol code: a broken one stops the program rather than hand
// the host a wrong record.
#pragma once
#include "platform/invariant.h"

#define HOST_ASSERT(condition) INVARIANT("host", condition)
