// Invariants of the engine. They stay on in every build: a broken one is a bug of the
// plug-in, and stopping at once beats resampling from a wrong place.
#pragma once
#include <cstdio>
#include <cstdlib>

#define ENGINE_ASSERT(condition)                                                                             \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            std::fprintf(stderr, "%s:%d: engine invariant broken: %s\n", __FILE__, __LINE__, #condition);    \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (0)
