// Reporting of protection faults: a far address or far procedure that names no live
// block or registered procedure.
#pragma once
#include "platform/types.h"

// Formats "protection fault: <what>" and hands it to the installed handler. Returns
// only when a test's handler returns; the caller then answers null.
void RaiseProtectionFault(const char* format, ...) __attribute__((format(printf, 1, 2)));
