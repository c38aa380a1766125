#include "lumograph/resample/sse41_choice.h"
#include <atomic>

namespace {
std::atomic<bool> scalarForced{false};

// Asked of the processor once; the answer cannot change while the program runs.
bool ProcessorHasSse41() {
    static const bool have = __builtin_cpu_supports("sse4.1");
    return have;
}
} // namespace

bool UseSse41() {
    return !scalarForced.load(std::memory_order_relaxed) && ProcessorHasSse41();
}

void ForceScalarCode(bool force) {
    scalarForced.store(force, std::memory_order_relaxed);
}
