// The processor flags. The processor class comes from DOMEWARP_PLATFORM_CPU, read
// once; an 80286 runs the system in standard mode, later processors in enhanced mode.
#include "platform/kernel.h"
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {
std::atomic<DWORD> cachedWinFlags{0}; // 0: not read yet (WF_PMODE is always set)

DWORD ReadWinFlags() {
    const char* cpu = std::getenv("DOMEWARP_PLATFORM_CPU");
    if (cpu == nullptr || std::strcmp(cpu, "486") == 0)
        return WF_PMODE | WF_ENHANCED | WF_CPU486;
    if (std::strcmp(cpu, "386") == 0)
        return WF_PMODE | WF_ENHANCED | WF_CPU386;
    if (std::strcmp(cpu, "286") == 0)
        return WF_PMODE | WF_STANDARD | WF_CPU286;
    std::fprintf(stderr, "warning: DOMEWARP_PLATFORM_CPU=\"%s\" is not 286, 386 or 486; using 486\n", cpu);
    return WF_PMODE | WF_ENHANCED | WF_CPU486;
}
} // namespace

extern "C" {

DWORD GetWinFlags(void) {
    DWORD flags = cachedWinFlags.load(std::memory_order_acquire);
    if (flags != 0)
        return flags;
    // The first read under a lock, so that a bad value is warned about once.
    static std::mutex firstRead;
    std::lock_guard<std::mutex> guard(firstRead);
    flags = cachedWinFlags.load(std::memory_order_acquire);
    if (flags == 0) {
        flags = ReadWinFlags();
        cachedWinFlags.store(flags, std::memory_order_release);
    }
    return flags;
}

void PlatformResetWinFlags(void) {
    cachedWinFlags.store(0, std::memory_order_release);
}

} // extern "C"
