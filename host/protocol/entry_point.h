// The plug-in's one entry for the host: a selector, the host's record, a data cell the
// plug-in ignores, and the cell that receives the result code. The outcome is only in
// the result cell; the function itself returns nothing.
#pragma once
#include <cstdint>

extern "C" {
void ENTRYPOINT1(int16_t selector, uint32_t params, uint32_t data, uint32_t result);
typedef void (*EntryPointProc)(int16_t selector, uint32_t params, uint32_t data, uint32_t result);
}
