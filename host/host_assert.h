// Invariants of the host protocol code. They stay on in every build: a broken one is a
// bug, and stopping at once beats handing the host a wrong record.
#pragma once
#include <cstdio>
#include <cstdlib>

#define HOST_ASSERT(condition)                                                                               \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            std::fprintf(stderr, "%s:%d: host invariant broken: %s\n", __FILE__, __LINE__, #condition);      \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (0)
