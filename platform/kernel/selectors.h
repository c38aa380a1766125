// How selectors, handles and table slots relate. A selector is slot * 8 + 7 (local
// descriptor table, ring 3) and a block's handle is its first selector minus one, so
// handles and selectors are never the same number and neither is ever 0. Consecutive
// slots are AHINCR apart as selectors, as the pieces of a huge block must be.
#pragma once
#include "platform/kernel.h"
#include "platform/types.h"

#define KERNEL_SLOT_COUNT 8192
// Slots from here on are code selectors of far procedures; below it, data blocks. One
// code segment holds 8192 procedure thunks, more than a host and its plug-ins register,
// so every other selector the pointer format has (just under 512 MB) is data.
#define KERNEL_FIRST_CODE_SLOT 0x1FFF
#define KERNEL_SELECTOR_LOW_BITS 7
#define KERNEL_HANDLE_LOW_BITS 6
#define KERNEL_PIECE_BYTES 0x10000u

static_assert(AHINCR == 8, "one slot per selector step");

inline UINT SelectorOfSlot(UINT slot) {
    return static_cast<UINT>((slot << 3) | KERNEL_SELECTOR_LOW_BITS);
}
inline UINT HandleOfSlot(UINT slot) {
    return static_cast<UINT>((slot << 3) | KERNEL_HANDLE_LOW_BITS);
}
inline UINT SlotOfSelector(UINT selector) {
    return selector >> 3;
}
inline bool IsSelectorForm(UINT value) {
    return (value & 7) == KERNEL_SELECTOR_LOW_BITS;
}
inline bool IsHandleForm(UINT value) {
    return (value & 7) == KERNEL_HANDLE_LOW_BITS;
}
