// Invariants of the drawing code: a broken one would mean a write outside a pixel buffer.
#pragma once
#include "platform/invariant.h"

#define GDI_ASSERT(condition) INVARIANT("GDI", condition)
