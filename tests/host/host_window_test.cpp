// The owner window of the plug-in's boxes.
#include "host/host_window.h"
#include "host/plugin_memory.h"
#include "platform/kernel.h"
#include <cstring>
#include <gtest/gtest.h>

// HostOwnerWindow reads a 16-bit window handle, low byte first, from the start of a far record and
// answers 0 when the record's address is null.
TEST(HostWindow, OwnerIsTheFirstFieldOfTheHostsRecord) {
    FARPTR info = AllocLocked(6);
    // The 0xFF filler would show up in the result if more than two bytes were read.
    const uint8_t bytes[6] = {0x34, 0x12, 0xFF, 0xFF, 0xFF, 0xFF};
    std::memcpy(FarResolve(info, 6), bytes, 6);
    EXPECT_EQ(HostOwnerWindow(info), 0x1234);
    ReleaseLocked(info);
}

TEST(HostWindow, NoRecordMeansTheDesktop) {
    EXPECT_EQ(HostOwnerWindow(0), 0);
}
