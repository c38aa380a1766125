// Each of the resampler's processor codes (SSE 4.1, AVX2, AVX-512), with the ones above
// it switched off, and its scalar code with channels kept, against the scalar code asked
// for one channel alone (no channel kept), bit for bit: the same random source and
// positions (fixed seed; fractions, whole pixels, halves, positions beyond every edge and
// the farthest a Fixed reaches) through every interpolation, both request kinds, channel
// counts 1 to 6 and bounds inside a frame, bounds that are the whole buffer (so that a
// read past its last pixel is caught under the sanitizers), one column and one row; each
// channel asked in turn as the plug-in asks (so the later ones come from the channels
// kept), then all again with the plan reused, and the 16-bit path the host's copy
// follows. No request may write a byte of a channel it did not ask for.
#include "lumograph/resample/channel_resampler.h"
#include "lumograph/resample/interpolation.h"
#include "lumograph/resample/simd_choice.h"
#include "lumograph/resample/wide_resampler.h"
#include <climits>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace {
constexpr int32_t WIDTH = 23, HEIGHT = 17;
constexpr int32_t ROWS = 9, COLUMNS = 13; // 117 samples: not a whole number of fours or eights

enum BoundsKind { FRAMED, WHOLE_BUFFER, ONE_COLUMN, ONE_ROW };
const char* const BOUNDS_NAMES[] = {"framed", "whole buffer", "one column", "one row"};
// The sampled area: inside a frame of one pixel, so that the bounds are not the
// buffer's; the buffer's own, which ends at the last pixel; one column; one row.
const SampleBounds BOUNDS[] = {
    {1, HEIGHT - 1, 1, WIDTH - 1}, {0, HEIGHT, 0, WIDTH}, {1, HEIGHT - 1, 5, 6}, {4, 5, 1, WIDTH - 1}};

struct Case {
    int16_t interpolation;
    bool rowsOnly;
    int32_t channels;
    // Native 16-bit samples. The 16-bit resampler has no vector code yet: its cases are
    // here so that any it gets is held to the scalar code at once.
    bool wide;
    BoundsKind bounds;
};

std::string Name(const Case& c) {
    static const char* const names[] = {"nearest", "bilinear", "bicubic"};
    return std::string(names[c.interpolation]) + (c.rowsOnly ? " rows" : " 2D") + ", " +
           std::to_string(c.channels) + " channel(s)" + (c.wide ? ", 16-bit, " : ", ") +
           BOUNDS_NAMES[c.bounds];
}

struct Input {
    std::vector<uint8_t> source;
    std::vector<uint8_t> positions;
};

Input MakeInput(const Case& c, uint32_t seed) {
    std::mt19937 random(seed);
    Input in;
    size_t sampleBytes = c.wide ? 2 : 1;
    in.source.resize(static_cast<size_t>(WIDTH * HEIGHT * c.channels) * sampleBytes);
    for (uint8_t& byte : in.source)
        byte = static_cast<uint8_t>(random());
    std::uniform_int_distribution<int32_t> vertical(-3 * 65536, (HEIGHT + 2) * 65536);
    std::uniform_int_distribution<int32_t> horizontal(-3 * 65536, (WIDTH + 2) * 65536);
    std::vector<int32_t> values;
    for (int32_t i = 0; i < ROWS * COLUMNS; ++i) {
        int32_t v = vertical(random), h = horizontal(random);
        if (i % 7 == 0) // whole pixels, the last one among them
            v &= ~0xFFFF, h &= ~0xFFFF;
        if (i % 7 == 3) // halves, where nearest rounds up
            v = (v & ~0xFFFF) | 0x8000, h = (h & ~0xFFFF) | 0x8000;
        if (i % 13 == 5) // the farthest a Fixed reaches, either way
            v = i % 2 ? INT32_MAX : INT32_MIN, h = i % 3 ? INT32_MIN : INT32_MAX;
        if (i == 1)
            v = (BOUNDS[c.bounds].bottom - 1) * 65536, h = (BOUNDS[c.bounds].right - 1) * 65536;
        if (!c.rowsOnly)
            values.push_back(v);
        values.push_back(h);
    }
    in.positions.resize(values.size() * 4);
    std::memcpy(in.positions.data(), values.data(), in.positions.size());
    return in;
}

constexpr uint8_t UNWRITTEN = 0x5A;

// Every channel of the target, asked channel by channel, twice (a fresh plan, then
// reused). Each request writes to a target of its own that starts out all UNWRITTEN, so
// that a byte it writes outside its channel is counted in `stray`.
// `keep`: the request says it reads whole pixels, so the other channels may be kept.
std::vector<uint8_t> Resample(const Case& c, const Input& in, bool keep, size_t& stray) {
    const ptrdiff_t sampleBytes = c.wide ? 2 : 1;
    const ptrdiff_t columnStep = c.channels * sampleBytes, rowStep = WIDTH * columnStep;
    const size_t passBytes = static_cast<size_t>(ROWS * COLUMNS) * static_cast<size_t>(columnStep);
    std::vector<uint8_t> target(2 * passBytes);
    const SampleBounds& bounds = BOUNDS[c.bounds];
    ChannelResampler resampler;
    stray = 0;
    for (int pass = 0; pass < 2; ++pass) {
        for (int32_t k = 0; k < c.channels; ++k) {
            std::vector<uint8_t> own(passBytes, UNWRITTEN);
            // The rows request reads source row r for target row r: start at the bounds' top.
            ptrdiff_t firstRow = c.rowsOnly ? bounds.top * rowStep : 0;
            SourcePlane source{in.source.data() + firstRow + k * sampleBytes, rowStep, columnStep};
            TargetPlane out{own.data() + k * sampleBytes, COLUMNS * columnStep, columnStep};
            ResampleJob job{c.rowsOnly,      in.positions.data(),    ROWS, COLUMNS, source, out, bounds,
                            c.interpolation, keep && c.channels >= 2};
            if (c.wide)
                ResampleWide(job);
            else
                resampler.Resample(job);
            for (size_t i = 0; i < passBytes; ++i) {
                if (static_cast<ptrdiff_t>(i) % columnStep / sampleBytes == k)
                    target[pass * passBytes + i] = own[i];
                else if (own[i] != UNWRITTEN)
                    ++stray;
            }
        }
    }
    return target;
}

std::vector<Case> EveryCase() {
    std::vector<Case> cases;
    for (int16_t interpolation : {INTERP_NEAREST, INTERP_BILINEAR, INTERP_BICUBIC})
        for (bool rowsOnly : {false, true})
            for (bool wide : {false, true})
                for (int32_t channels = 1; channels <= 6; ++channels)
                    for (BoundsKind bounds : {FRAMED, WHOLE_BUFFER, ONE_COLUMN, ONE_ROW})
                        cases.push_back({interpolation, rowsOnly, channels, wide, bounds});
    return cases;
}

struct Path {
    CodePath highest;
    const char* name;
    bool (*available)();
};
bool Always() {
    return true;
}
const Path PATHS[] = {{CODE_SCALAR, "scalar", Always},
                      {CODE_SSE41, "SSE 4.1", UseSse41},
                      {CODE_AVX2, "AVX2", UseAvx2},
                      {CODE_AVX512, "AVX-512", UseAvx512}};

TEST(ScalarAgainstSimd, EveryPathGivesTheSameBytes) {
    for (const Path& path : PATHS) {
        if (!path.available())
            continue; // this processor has not got it: the path below it stands in
        for (const Case& c : EveryCase()) {
            for (uint32_t seed : {1u, 2u, 3u}) {
                Input in = MakeInput(c, seed);
                std::vector<uint8_t> tried, alone;
                size_t triedStray = 0, aloneStray = 0;
                {
                    CodePathScope only(path.highest);
                    tried = Resample(c, in, true, triedStray);
                }
                {
                    ScalarCodeScope forced;
                    alone = Resample(c, in, false, aloneStray);
                }
                EXPECT_EQ(triedStray, 0u) << path.name << ", " << Name(c) << ", seed " << seed
                                          << ": bytes written outside the channel asked for";
                EXPECT_EQ(aloneStray, 0u) << "scalar alone, " << Name(c) << ", seed " << seed
                                          << ": bytes written outside the channel asked for";
                size_t differing = 0, first = tried.size();
                for (size_t i = 0; i < tried.size(); ++i)
                    if (tried[i] != alone[i]) {
                        ++differing;
                        first = std::min(first, i);
                    }
                EXPECT_EQ(differing, 0u)
                    << path.name << ", " << Name(c) << ", seed " << seed << ": first at byte " << first;
            }
        }
    }
}

TEST(ScalarAgainstSimd, EachCeilingTurnsTheCodesAboveItOffAndBack) {
    bool hasSse41 = UseSse41(), hasAvx2 = UseAvx2();
    EXPECT_TRUE(hasSse41 || !hasAvx2) << "AVX2 runs only where SSE 4.1 does";
    {
        ScalarCodeScope forced;
        EXPECT_FALSE(UseSse41());
        EXPECT_FALSE(UseAvx2());
        {
            CodePathScope inner(CODE_AVX2);
            EXPECT_EQ(UseAvx2(), hasAvx2) << "a ceiling cannot give a code the processor lacks";
        }
        EXPECT_FALSE(UseAvx2()) << "the scope puts back the ceiling before it";
    }
    {
        CodePathScope only(CODE_SSE41);
        EXPECT_EQ(UseSse41(), hasSse41);
        EXPECT_FALSE(UseAvx2());
    }
    EXPECT_EQ(UseSse41(), hasSse41);
    EXPECT_EQ(UseAvx2(), hasAvx2);
}
} // namespace
