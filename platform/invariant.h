// Invariant checks shared by every area. They stay on in every build (release builds
// define NDEBUG, which would silence assert): a broken invariant is a bug, and stopping
// at once, naming the area, the place and the condition, beats going on with bad state.
#pragma once
#include <cstdio>
#include <cstdlib>

#define INVARIANT(area, condition)                                                                           \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            std::fprintf(stderr, "%s:%d: %s invariant broken: %s\n", __FILE__, __LINE__, area, #condition);  \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (0)
