// The protection fault handler: the default one reports and aborts, as the system
// would end the faulting task; tests install one that records and returns.
#include "platform/kernel/protection_fault.h"
#include "platform/kernel.h"
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {
void DefaultProtectionFault(const char* message) {
    std::fprintf(stderr, "%s\n", message);
    std::fflush(stderr);
    std::abort();
}

std::atomic<ProtectionFaultHandler> faultHandler{DefaultProtectionFault};
} // namespace

void RaiseProtectionFault(const char* format, ...) {
    char message[256] = "protection fault: ";
    size_t prefix = sizeof("protection fault: ") - 1;
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(message + prefix, sizeof(message) - prefix, format, arguments);
    va_end(arguments);
    faultHandler.load()(message);
}

extern "C" ProtectionFaultHandler SetProtectionFaultHandler(ProtectionFaultHandler handler) {
    ProtectionFaultHandler previous = faultHandler.exchange(handler ? handler : DefaultProtectionFault);
    return previous == DefaultProtectionFault ? nullptr : previous;
}
