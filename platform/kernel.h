// KERNEL stand-in: global memory in selector:offset far pointers, the processor
// flags, far procedure addresses, and the test hooks for both.
#pragma once
#include "platform/types.h"

#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)

// Selector distance between the 64 KB pieces of a block larger than 64 KB.
#define AHINCR 8

#define WF_PMODE 0x0001
#define WF_CPU286 0x0002
#define WF_CPU386 0x0004
#define WF_CPU486 0x0008
#define WF_STANDARD 0x0010
#define WF_ENHANCED 0x0020
#define WF_80x87 0x0400

extern "C" {

// Global memory. GlobalAlloc returns a handle, 0 on failure; GlobalLock a far
// pointer to offset 0 of the block, 0 on failure. GlobalHandle takes a selector and
// answers MAKELONG(handle, selector), or 0 when the selector belongs to no block.
// Blocks are movable and, without GMEM_ZEROINIT, filled with a fixed non-zero byte.
// A block larger than 64 KB takes consecutive selectors AHINCR apart; an inner
// selector's GlobalHandle answers the block's handle and first selector. Handles and
// selectors are different numbers (the handle is the first selector minus one); only
// the handle is accepted where a handle is asked for, while GlobalHandle takes either.
// A zero-byte block is allowed.
// GlobalUnlock answers TRUE while the block stays locked; GlobalFree frees a block
// even when it is locked, and its selectors fault from then on.
HGLOBAL GlobalAlloc(UINT flags, DWORD bytes);
FARPTR GlobalLock(HGLOBAL handle);
BOOL GlobalUnlock(HGLOBAL handle);
HGLOBAL GlobalFree(HGLOBAL handle); // 0 on success, the handle on failure
DWORD GlobalHandle(UINT selector);
DWORD GlobalSize(HGLOBAL handle);

// Huge-pointer arithmetic: adds a signed 32-bit byte offset, moving the selector by
// AHINCR for every 64 KB crossed. Pure arithmetic; it does not check the result.
FARPTR FarAdd(FARPTR pointer, int32_t byteOffset);

// The native address of `bytes` bytes at `pointer`, or null when the range is not
// inside one live block.
void* FarToNative(FARPTR pointer, DWORD bytes);

// As FarToNative, but an out-of-block range is a protection fault: the fault handler
// is called with a message naming the far address (the default prints and aborts).
// The message reads "protection fault: SSSS:OOOO, N bytes: <reason>". When a test's
// handler returns, FarResolve answers null.
void* FarResolve(FARPTR pointer, DWORD bytes);

typedef void (*ProtectionFaultHandler)(const char* message);
// Installs a handler (null restores the default); returns the previous one.
ProtectionFaultHandler SetProtectionFaultHandler(ProtectionFaultHandler handler);

// Test hooks: make the Nth allocation from now fail (1 = the next one; 0 turns it
// off), and cap the bytes of all live blocks (0 = no cap).
void PlatformFailNthAllocation(int n);
void PlatformSetMemoryCeiling(DWORD bytes);
DWORD PlatformLiveBlockCount(void);
// The bytes the global heap can hold in all: 64 KB for every data selector, or the
// ceiling when one is set and lower.
DWORD PlatformFarHeapBytes(void);

// How a new block's bytes are set (to 0, or to the heap's fixed fill): by default one
// memset on the allocating thread. A host with threads to spare installs a routine that
// spreads the fill of large blocks over them (null restores the default); returns the
// previous one.
typedef void (*BlockFillProc)(void* bytes, uint8_t value, DWORD count);
BlockFillProc PlatformSetBlockFill(BlockFillProc fill);

// Processor class, from DOMEWARP_PLATFORM_CPU (286, 386, 486; default 486), read once.
// Always WF_PMODE; WF_ENHANCED for a 386 or 486, WF_STANDARD for a 286 (enhanced mode
// needs a 386). Another value warns once on stderr and answers as for a 486.
DWORD GetWinFlags(void);
// Test hook: forget the cached flags so that the next call reads the environment again.
void PlatformResetWinFlags(void);

// Far procedure addresses: a native function registered under a code selector.
// Calling a far address that is no registered procedure is a fault.
// MakeProcInstance answers 0 for a null function; FreeProcInstance(0) does nothing,
// and freeing an address that is not registered is a fault. FarProcToNative answers
// null when a test's fault handler returns.
FARPTR MakeProcInstance(void* nativeFunction, HINSTANCE instance);
void FreeProcInstance(FARPTR proc);
void* FarProcToNative(FARPTR proc); // faults when not registered

} // extern "C"
