/*
 * Keeps the names in a fixed static table, so that a signal handler can walk it without allocating
 * memory or taking a lock.
 */
#include "lumograph/image/temporary_files.h"
#include <climits>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace {
constexpr int TEMPORARY_SLOTS = 32;

struct TemporarySlot {
    char name[PATH_MAX];
    volatile std::sig_atomic_t used; // set only once the name is whole
};
TemporarySlot slots[TEMPORARY_SLOTS];
} // namespace

int RememberTemporaryFile(const std::string& name) {
    // The terminating zero must fit in the slot too.
    if (name.size() >= PATH_MAX)
        return -1;
    for (int i = 0; i < TEMPORARY_SLOTS; ++i)
        if (!slots[i].used) {
            std::memcpy(slots[i].name, name.c_str(), name.size() + 1);
            slots[i].used = 1;
            return i;
        }
    return -1;
}

void ForgetTemporaryFile(int slot) {
    // Accepts the -1 of a full table and does nothing.
    if (slot >= 0 && slot < TEMPORARY_SLOTS)
        slots[slot].used = 0;
}

void RemoveTemporaryFiles() {
    for (TemporarySlot& slot : slots)
        if (slot.used)
            unlink(slot.name);
}
