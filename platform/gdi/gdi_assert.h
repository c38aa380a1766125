// Invariant checks of the drawing code. They stay on in every build (release builds
// define NDEBUG, which would silence assert), since a broken invariant here means a
// write outside a pixel buffer.
#pragma once
#include <cstdio>
#include <cstdlib>

#define GDI_ASSERT(condition)                                                                                \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            std::fprintf(stderr, "%s:%d: GDI invariant failed: %s\n", __FILE__, __LINE__, #condition);       \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (0)
