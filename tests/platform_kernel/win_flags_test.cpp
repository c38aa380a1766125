// The processor flags from DOMEWARP_PLATFORM_CPU, read once and cached.
#include "platform/kernel.h"
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace {
// Sets (or, with null, removes) the variable and forgets the cached flags; restores both after.
class WinFlagsTest : public ::testing::Test {
  protected:
    // Runs after each test, also after a failed one. It leaves the variable unset and the cache
    // empty, so the next `GetWinFlags` reads the environment afresh.
    void TearDown() override {
        unsetenv("DOMEWARP_PLATFORM_CPU");
        PlatformResetWinFlags();
    }
    // Sets up the environment, empties the cache and reads the flags once, handing back what was
    // written to stderr if asked. A null `value` means unset, which is a different case from an
    // empty string.
    static DWORD FlagsWith(const char* value, std::string* warning = nullptr) {
        if (value != nullptr)
            setenv("DOMEWARP_PLATFORM_CPU", value, 1);
        else
            unsetenv("DOMEWARP_PLATFORM_CPU");
        // Without this the flags cached by an earlier call would come back and the new value would
        // go unread.
        PlatformResetWinFlags();
        ::testing::internal::CaptureStderr();
        // The variable is read inside this call, so stderr must already be captured for the
        // warning to be caught.
        DWORD flags = GetWinFlags();
        std::string written = ::testing::internal::GetCapturedStderr();
        if (warning != nullptr)
            *warning = written;
        return flags;
    }
};

struct CpuCase {
    const char* value;
    DWORD expected;
    bool warns;
};
// Only an unset variable gives the 486 default silently. The match is exact: an empty string, a
// leading space or "80286" also gives the 486 flags, but with a warning.
const CpuCase CPU_CASES[] = {
    {nullptr, WF_PMODE | WF_ENHANCED | WF_CPU486, false}, {"486", WF_PMODE | WF_ENHANCED | WF_CPU486, false},
    {"386", WF_PMODE | WF_ENHANCED | WF_CPU386, false},   {"286", WF_PMODE | WF_STANDARD | WF_CPU286, false},
    {"", WF_PMODE | WF_ENHANCED | WF_CPU486, true},       {"586", WF_PMODE | WF_ENHANCED | WF_CPU486, true},
    {" 286", WF_PMODE | WF_ENHANCED | WF_CPU486, true},   {"80286", WF_PMODE | WF_ENHANCED | WF_CPU486, true},
};
} // namespace

TEST_F(WinFlagsTest, ProcessorClassFollowsTheVariable) {
    for (const CpuCase& c : CPU_CASES) {
        std::string warning;
        EXPECT_EQ(FlagsWith(c.value, &warning), c.expected) << (c.value ? c.value : "(unset)");
        if (c.warns) {
            // `c.value` is not null here, because the unset case expects no warning.
            std::string named = std::string("DOMEWARP_PLATFORM_CPU=\"") + c.value + "\"";
            EXPECT_NE(warning.find(named), std::string::npos) << warning;
            // One newline means the warning is a single line and was written once.
            EXPECT_EQ(std::count(warning.begin(), warning.end(), '\n'), 1) << warning;
        } else {
            EXPECT_EQ(warning, "") << c.value;
        }
    }
}

TEST_F(WinFlagsTest, ExactlyOneProcessorBitIsSet) {
    for (const CpuCase& c : CPU_CASES) {
        DWORD cpuBits = FlagsWith(c.value) & (WF_CPU286 | WF_CPU386 | WF_CPU486);
        EXPECT_TRUE(cpuBits == WF_CPU286 || cpuBits == WF_CPU386 || cpuBits == WF_CPU486);
    }
}

TEST_F(WinFlagsTest, ReadOnceUntilReset) {
    EXPECT_EQ(FlagsWith("286") & WF_CPU286, static_cast<DWORD>(WF_CPU286));
    // Changes the variable without a reset, so the old answer must persist.
    setenv("DOMEWARP_PLATFORM_CPU", "386", 1);
    EXPECT_EQ(GetWinFlags() & WF_CPU286, static_cast<DWORD>(WF_CPU286)); // cached
    setenv("DOMEWARP_PLATFORM_CPU", "bogus", 1);
    ::testing::internal::CaptureStderr();
    // "bogus" would cause a warning if it were read, so silence proves that the cache answered.
    GetWinFlags();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), ""); // no second read, no warning
    PlatformResetWinFlags();
    // Setting the variable after the reset is in time, since nothing is read before the next
    // `GetWinFlags`.
    setenv("DOMEWARP_PLATFORM_CPU", "386", 1);
    EXPECT_EQ(GetWinFlags() & WF_CPU386, static_cast<DWORD>(WF_CPU386));
}
