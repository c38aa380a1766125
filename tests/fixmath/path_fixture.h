// Runs each test once per instruction path by setting the library's path flag, checks
// tables of documented cases, and collects differential mismatches into one bounded
// report.
#pragma once
#include "fixmath/fixmath_internal.h"
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <type_traits>

// CpuPath is one global for the whole process, so the forced path is put back after each test;
// otherwise it would leak into later tests that expect the flag unset or set it themselves. A
// derived suite with its own SetUp or TearDown must call these too.
class OnEachPath : public ::testing::TestWithParam<int16_t> {
  protected:
    void SetUp() override {
        savedPath = CpuPath;
        CpuPath = GetParam();
    }
    void TearDown() override { CpuPath = savedPath; }
    bool SixteenBitPath() const { return GetParam() == CPU_PATH_16; }

  private:
    int16_t savedPath = CPU_PATH_UNSET;
};

inline std::string PathName(const ::testing::TestParamInfo<int16_t>& info) {
    return info.param == CPU_PATH_16 ? "Path16" : "Path32";
}

#define INSTANTIATE_ON_BOTH_PATHS(suite)                                                                     \
    INSTANTIATE_TEST_SUITE_P(Paths, suite, ::testing::Values(CPU_PATH_32, CPU_PATH_16), PathName)

// The buffer has room for the longest result: "0x", 16 digits and the terminator take 19 bytes.
inline std::string Hex(uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(value));
    return text;
}

// Documented cases as tables of raw 32-bit values: routine(argument...) == expected.
struct UnaryCase {
    uint32_t argument, expected;
};
struct BinaryCase {
    uint32_t a, b, expected;
};

// Arguments and results are compared as raw 32-bit words, so a negative result is written in a
// table as its bit pattern, such as 0xC0000000 for -2^30.
template <typename Routine>
void ExpectTable(const char* name, Routine routine, std::initializer_list<UnaryCase> table) {
    for (const UnaryCase& c : table)
        EXPECT_EQ(static_cast<uint32_t>(routine(static_cast<int32_t>(c.argument))), c.expected)
            << name << "(" << Hex(c.argument) << ")";
}

template <typename Routine>
void ExpectPairTable(const char* name, Routine routine, std::initializer_list<BinaryCase> table) {
    for (const BinaryCase& c : table)
        EXPECT_EQ(static_cast<uint32_t>(routine(static_cast<int32_t>(c.a), static_cast<int32_t>(c.b))),
                  c.expected)
            << name << "(" << Hex(c.a) << ", " << Hex(c.b) << ")";
}

// Counts mismatches and keeps the first few, described only when they happen.
class Mismatches {
  public:
    template <typename Actual, typename Expected, typename Describe>
    void Check(Actual actual, Expected expected, Describe describe) {
        using Bits = std::make_unsigned_t<Actual>;
        // The expected value is first narrowed to the type of the actual one, then both become
        // unsigned at that width, so an int16_t of -1 prints as 0xFFFF, not as a sign-extended
        // 64-bit word.
        Bits got = static_cast<Bits>(actual), want = static_cast<Bits>(static_cast<Actual>(expected));
        ++checked;
        if (got == want)
            return;
        // The count goes on rising after the fifth mismatch while the report stops growing, so
        // None() still gives the true total.
        if (++count <= 5)
            report += describe() + ": got " + Hex(got) + ", expected " + Hex(want) + "\n";
    }
    ::testing::AssertionResult None() const {
        if (count == 0)
            return ::testing::AssertionSuccess() << checked << " cases";
        return ::testing::AssertionFailure() << count << " of " << checked << " cases differ:\n" << report;
    }
    long Checked() const { return checked; }

  private:
    long checked = 0, count = 0;
    std::string report;
};
