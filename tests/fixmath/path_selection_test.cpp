// The path is chosen once per module life from the processor flags. This program
// replaces the system's GetWinFlags with a counting stand-in, so it sees every query.
#include "fixmath/fixmath.h"
#include "fixmath/fixmath_internal.h"
#include "platform/kernel.h"
#include <gtest/gtest.h>

namespace {
int winFlagsQueries = 0;
DWORD winFlagsAnswer = 0;
} // namespace

// C linkage and the system's signature let the library's own call resolve to this definition at
// link time.
extern "C" DWORD GetWinFlags(void) {
    ++winFlagsQueries;
    return winFlagsAnswer;
}

namespace {

// A fresh module: the flag unset, the stand-in answering as the given processor.
void FreshModule(DWORD flags) {
    // Clearing the flag is what makes the next two-path routine query again; the count restarts so
    // that each check sees only its own queries.
    CpuPath = CPU_PATH_UNSET;
    winFlagsQueries = 0;
    winFlagsAnswer = flags;
}

constexpr Fixed NEG_65536 = static_cast<Fixed>(0xFFFC0000u); // -4.0
constexpr Fixed POS_16384 = 0x40000000;                      // 16384.0

TEST(PathSelection, FirstCallQueriesOnceAndLaterCallsKeepTheChoice) {
    FreshModule(WF_PMODE | WF_CPU286 | WF_STANDARD);
    EXPECT_EQ(CpuPath, CPU_PATH_UNSET);
    // 2^30 times -2^18 is -2^48, and dropping 16 fraction bits leaves a magnitude of 2^32, whose
    // low 32 bits are all zero. The 16-bit path returns 0 there, the 32-bit path 0x80000000, so
    // the result itself shows which path ran.
    EXPECT_EQ(FIXMUL(POS_16384, NEG_65536), 0); // the 16-bit corner
    EXPECT_EQ(winFlagsQueries, 1);
    EXPECT_EQ(CpuPath, CPU_PATH_16);
    // Changing the answer gives a repeated query a visible effect: the count would reach 2 and the
    // flag would move to the 32-bit path.
    winFlagsAnswer = WF_CPU486; // a later answer is never asked for
    for (int i = 0; i < 10; ++i) {
        FRACMUL(i, i);
        FIXDIV(i, 3);
        LONGSQRT(i);
        FRACSIN(i);
        X2FIX(1.0);
    }
    EXPECT_EQ(winFlagsQueries, 1);
    // The corner is multiplied again to show that the arithmetic, not just the flag, still follows
    // the first choice.
    EXPECT_EQ(FIXMUL(POS_16384, NEG_65536), 0);
}

TEST(PathSelection, OnlyTheCpu286BitSelectsTheSixteenBitPath) {
    struct Case {
        DWORD flags;
        int16_t path;
    };
    // The 286 bit wins even beside the 386 bit, and its absence means the 32-bit path even when no
    // flag is set or when all the other low 16 bits are.
    for (Case c : {Case{WF_CPU286, CPU_PATH_16}, Case{WF_CPU286 | WF_CPU386 | WF_80x87, CPU_PATH_16},
                   Case{WF_CPU386, CPU_PATH_32}, Case{WF_CPU486 | WF_ENHANCED | WF_80x87, CPU_PATH_32},
                   Case{0, CPU_PATH_32}, Case{0xFFFF & ~WF_CPU286, CPU_PATH_32}}) {
        FreshModule(c.flags);
        // Any two-path routine would do here; the call serves only to trigger the selection, and
        // its result is ignored.
        FRAC2FIX(0x40000000);
        EXPECT_EQ(CpuPath, c.path) << "flags " << c.flags;
        EXPECT_EQ(winFlagsQueries, 1);
    }
}

// Every two-path routine selects on its first call; a routine with a single body, or
// one that only inherits the choice from what it calls, queries only through those.
TEST(PathSelection, EveryTwoPathRoutineSelectsOnFirstCall) {
    // Lambdas without captures convert to plain function pointers, so routines with different
    // signatures fit in one table.
    std::vector<std::pair<const char*, void (*)()>> routines = {{"FIX2FRAC", [] { FIX2FRAC(1); }},
                                                                {"FRAC2FIX", [] { FRAC2FIX(1); }},
                                                                {"FIXMUL", [] { FIXMUL(1, 1); }},
                                                                {"FRACMUL", [] { FRACMUL(1, 1); }},
                                                                {"FIXDIV", [] { FIXDIV(1, 1); }},
                                                                {"FRACDIV", [] { FRACDIV(1, 1); }},
                                                                {"FIXRATIO", [] { FIXRATIO(1, 1); }},
                                                                {"LONGSQRT", [] { LONGSQRT(9); }},
                                                                {"LONGHYPOT", [] { LONGHYPOT(3, 4); }},
                                                                {"SHORTHYPOT", [] { SHORTHYPOT(3, 4); }},
                                                                {"FIX2X", [] { FIX2X(1); }},
                                                                {"FRAC2X", [] { FRAC2X(1); }},
                                                                {"LONG2X", [] { LONG2X(1); }},
                                                                {"X2LONG", [] { X2LONG(1.0); }},
                                                                {"X2FIX", [] { X2FIX(1.0); }},
                                                                {"X2FRAC", [] { X2FRAC(1.0); }},
                                                                {"FRACSIN", [] { FRACSIN(1); }},
                                                                {"FIXATAN2", [] { FIXATAN2(1, 1); }}};
    for (auto& [name, call] : routines) {
        // The module is made fresh for each routine, since a choice left by the previous one would
        // hide a routine that fails to select.
        FreshModule(WF_CPU286);
        call();
        // Exactly one query also shows that routines called inside this one reuse the choice
        // instead of asking again.
        EXPECT_EQ(winFlagsQueries, 1) << name;
        EXPECT_EQ(CpuPath, CPU_PATH_16) << name;
    }
    // These have a single body, so they must leave both the counter and the flag untouched. A
    // routine given a second path belongs in the table above instead.
    for (auto& [name, call] :
         std::vector<std::pair<const char*, void (*)()>>{{"FIX2LONG", [] { FIX2LONG(1); }},
                                                         {"LONG2FIX", [] { LONG2FIX(1); }},
                                                         {"FIXROUND", [] { FIXROUND(1); }},
                                                         {"SHORTMUL", [] { SHORTMUL(1, 1); }}}) {
        FreshModule(WF_CPU286);
        call();
        EXPECT_EQ(winFlagsQueries, 0) << name;
        EXPECT_EQ(CpuPath, CPU_PATH_UNSET) << name;
    }
}

} // namespace
