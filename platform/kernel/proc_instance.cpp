// Far procedure addresses. Each registered native function gets an 8-byte thunk in
// a code segment; code selectors lie above the data selectors, so a data pointer is
// never a procedure and a procedure address never resolves as data.
#include "platform/kernel.h"
#include "platform/kernel/protection_fault.h"
#include "platform/kernel/selectors.h"
#include <mutex>
#include <vector>

namespace {
constexpr UINT PROC_THUNK_BYTES = 8;
constexpr UINT PROC_THUNKS_PER_SEGMENT = KERNEL_PIECE_BYTES / PROC_THUNK_BYTES;
constexpr uint32_t PROC_THUNK_LIMIT = (KERNEL_SLOT_COUNT - KERNEL_FIRST_CODE_SLOT) * PROC_THUNKS_PER_SEGMENT;

struct ProcThunk {
    void* nativeFunction; // null: free
    HINSTANCE instance;
};

struct ProcTable {
    std::mutex mutex;
    std::vector<ProcThunk> thunks;
    uint32_t searchStart = 0; // next-fit, so a freed address is reused as late as possible
};

ProcTable& TheProcTable() {
    static ProcTable table;
    return table;
}

FARPTR AddressOfThunk(uint32_t index) {
    UINT selector = SelectorOfSlot(KERNEL_FIRST_CODE_SLOT + index / PROC_THUNKS_PER_SEGMENT);
    return MAKEFARPTR(selector, (index % PROC_THUNKS_PER_SEGMENT) * PROC_THUNK_BYTES);
}

// The thunk index of a far procedure address, or -1 when it cannot be one.
int64_t ThunkOfAddress(FARPTR proc) {
    UINT selector = SELECTOROF(proc), offset = OFFSETOF(proc);
    UINT slot = SlotOfSelector(selector);
    if (!IsSelectorForm(selector) || slot < KERNEL_FIRST_CODE_SLOT || offset % PROC_THUNK_BYTES != 0)
        return -1;
    return static_cast<int64_t>(slot - KERNEL_FIRST_CODE_SLOT) * PROC_THUNKS_PER_SEGMENT +
           offset / PROC_THUNK_BYTES;
}

// Index of a free thunk, growing the table until the limit, then reusing; -1 when full.
int64_t TakeFreeThunk(ProcTable& table) {
    if (table.thunks.size() < PROC_THUNK_LIMIT) {
        table.thunks.push_back({});
        return static_cast<int64_t>(table.thunks.size() - 1);
    }
    for (uint32_t step = 0; step < PROC_THUNK_LIMIT; ++step) {
        uint32_t index = (table.searchStart + step) % PROC_THUNK_LIMIT;
        if (table.thunks[index].nativeFunction == nullptr) {
            table.searchStart = index + 1;
            return index;
        }
    }
    return -1;
}
} // namespace

extern "C" {

FARPTR MakeProcInstance(void* nativeFunction, HINSTANCE instance) {
    if (nativeFunction == nullptr)
        return 0;
    ProcTable& table = TheProcTable();
    std::lock_guard<std::mutex> guard(table.mutex);
    int64_t index = TakeFreeThunk(table);
    if (index < 0)
        return 0;
    table.thunks[index] = {nativeFunction, instance};
    return AddressOfThunk(static_cast<uint32_t>(index));
}

void FreeProcInstance(FARPTR proc) {
    if (proc == 0)
        return;
    ProcTable& table = TheProcTable();
    {
        std::lock_guard<std::mutex> guard(table.mutex);
        int64_t index = ThunkOfAddress(proc);
        if (index >= 0 && static_cast<uint64_t>(index) < table.thunks.size() &&
            table.thunks[index].nativeFunction != nullptr) {
            table.thunks[index] = {};
            return;
        }
    }
    RaiseProtectionFault("%04X:%04X: freeing a far procedure that is not registered", SELECTOROF(proc),
                         OFFSETOF(proc));
}

void* FarProcToNative(FARPTR proc) {
    ProcTable& table = TheProcTable();
    {
        std::lock_guard<std::mutex> guard(table.mutex);
        int64_t index = ThunkOfAddress(proc);
        if (index >= 0 && static_cast<uint64_t>(index) < table.thunks.size() &&
            table.thunks[index].nativeFunction != nullptr)
            return table.thunks[index].nativeFunction;
    }
    RaiseProtectionFault("%04X:%04X: call to a far address that is no registered procedure", SELECTOROF(proc),
                         OFFSETOF(proc));
    return nullptr;
}

} // extern "C"
