/*
 * Decides which instruction set the resampler may use by comparing the level asked for with two
 * limits: an adjustable ceiling shared by all threads and what the processor supports.
 */
#include "lumograph/resample/simd_choice.h"
#include <atomic>

namespace {
std::atomic<int> ceiling{CODE_AVX512};

// Asked of the processor once; the answer cannot change while the program runs.
CodePath ProcessorCodePath() {
    static const CodePath best = __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512f")
                                     ? CODE_AVX512
                                 : __builtin_cpu_supports("avx2")   ? CODE_AVX2
                                 : __builtin_cpu_supports("sse4.1") ? CODE_SSE41
                                                                    : CODE_SCALAR;
    return best;
}

bool Runs(CodePath path) {
    // Levels are ordered, so where AVX2 may run the SSE 4.1 question is answered yes too; callers
    // must ask for the fastest first.
    return path <= ceiling.load(std::memory_order_relaxed) && path <= ProcessorCodePath();
}
} // namespace

bool UseSse41() {
    return Runs(CODE_SSE41);
}

bool UseAvx2() {
    return Runs(CODE_AVX2);
}

void LimitCodePath(CodePath highest) {
    ceiling.store(highest, std::memory_order_relaxed);
}

CodePath CodePathLimit() {
    return static_cast<CodePath>(ceiling.load(std::memory_order_relaxed));
}

bool UseAvx512() {
    return Runs(CODE_AVX512);
}
