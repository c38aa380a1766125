// The instruction-path flag and its one-time selection.
#include "fixmath/fixmath_internal.h"
#include "platform/kernel.h"

int16_t CpuPath = CPU_PATH_UNSET;

// Only WF_CPU286 is looked at: every processor not reported as an 80286 runs the
// 32-bit path. Two racing first calls would store the same value, so no lock.
void SelectCpuPath() {
    CpuPath = (GetWinFlags() & WF_CPU286) ? CPU_PATH_16 : CPU_PATH_32;
}
