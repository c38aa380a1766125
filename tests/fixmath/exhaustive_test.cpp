// Sweeps too long for the normal run: every argument of the one-argument routines and of
// FIXRATIO, every radicand below 2^32, and millions of random operands of the others, on
// both paths, spread over the machine's threads.
#include "fixmath/fixmath.h"
#include "tests/fixmath/operands.h"
#include "tests/fixmath/path_fixture.h"
#include "tests/fixmath/reference.h"
#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <numbers>
#include <thread>

namespace {

constexpr unsigned EXHAUSTIVE_THREADS = 4;

// Runs body(value, stream, mismatches) for every value of [0, count), in chunks of 2^20
// that up to EXHAUSTIVE_THREADS threads take in turn (ctest reserves as many processors);
// each chunk has its own seeded operand stream, so the operands do not depend on the
// number of threads.
template <typename Body>
::testing::AssertionResult Sweep(Body body, uint64_t count = uint64_t(1) << 32, uint64_t seed = 0) {
    constexpr uint64_t CHUNK = uint64_t(1) << 20;
    unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, EXHAUSTIVE_THREADS);
    std::vector<Mismatches> results(threads);
    std::atomic<uint64_t> nextChunk{0};
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            for (uint64_t chunk; (chunk = nextChunk++) * CHUNK < count;) {
                OperandStream stream(seed + chunk);
                for (uint64_t v = chunk * CHUNK; v < std::min(count, (chunk + 1) * CHUNK); ++v)
                    body(v, stream, results[t]);
            }
        });
    for (std::thread& w : workers)
        w.join();
    for (const Mismatches& m : results)
        if (!m.None())
            return m.None();
    return ::testing::AssertionSuccess();
}

auto HexOf(uint64_t v) {
    return [v] { return Hex(v); };
}

TEST(Exhaustive, OneArgumentConversionsOnBothPaths) {
    EXPECT_TRUE(Sweep([](uint64_t v, OperandStream&, Mismatches& m) {
        int32_t x = static_cast<int32_t>(static_cast<uint32_t>(v));
        int32_t fix2frac = ref::Fix2Frac(x), frac2fix = ref::Frac2Fix(x);
        m.Check(Fix2Frac32(x), fix2frac, HexOf(v));
        m.Check(Fix2Frac16(x), fix2frac, HexOf(v));
        m.Check(Frac2Fix32(x), frac2fix, HexOf(v));
        m.Check(Frac2Fix16(x), frac2fix, HexOf(v));
        m.Check(FIX2LONG(x), ref::Fix2Long(x), HexOf(v));
        m.Check(LONG2FIX(x), ref::Long2Fix(x), HexOf(v));
        m.Check(FIXROUND(x), ref::FixRound(x), HexOf(v));
    }));
}

TEST(Exhaustive, FixRatioEveryPairOnBothPaths) {
    EXPECT_TRUE(Sweep([](uint64_t v, OperandStream&, Mismatches& m) {
        int16_t n = static_cast<int16_t>(v >> 16), d = static_cast<int16_t>(v);
        int32_t expected = ref::FixRatio(n, d);
        m.Check(FixRatio32(n, d), expected, HexOf(v));
        m.Check(FixRatio16(n, d), expected, HexOf(v));
    }));
}

// Below 2^32 the root is checked by its definition, r^2 <= n < (r + 1)^2; this covers
// every LONGSQRT argument and every SHORTHYPOT radicand.
TEST(Exhaustive, RootOfEveryRadicandBelow2To32OnBothPaths) {
    EXPECT_TRUE(Sweep([](uint64_t n, OperandStream&, Mismatches& m) {
        for (uint32_t root : {ISqrt64Path32(n), ISqrt64Path16(n)}) {
            uint64_t r = root;
            int exact = r * r <= n && (r + 1) * (r + 1) > n;
            m.Check(exact, 1, HexOf(n));
        }
    }));
}

// Every root s below 2^31: s^2 - 1, s^2, s^2 + s and s^2 + 2s on the 32-bit path, and
// the two ends of each root's range, s^2 - 1 and s^2 + 2s, on the slower 16-bit path.
TEST(Exhaustive, EverySquareNeighbourhoodBelow2To31) {
    EXPECT_TRUE(Sweep(
        [](uint64_t s, OperandStream&, Mismatches& m) {
            if (s == 0)
                return;
            uint64_t square = s * s;
            m.Check(ISqrt64Path32(square - 1), s - 1, HexOf(square - 1));
            m.Check(ISqrt64Path32(square), s, HexOf(square));
            m.Check(ISqrt64Path32(square + s), s, HexOf(square + s));
            m.Check(ISqrt64Path32(square + 2 * s), s, HexOf(square + 2 * s));
            m.Check(ISqrt64Path16(square - 1), s - 1, HexOf(square - 1));
            m.Check(ISqrt64Path16(square + 2 * s), s, HexOf(square + 2 * s));
        },
        uint64_t(1) << 31));
}

// The angle the reduction evaluates: octants of the true pi/4 plus the remainder of the
// rounded one (see trig_test.cpp).
double ReducedAngle(uint32_t magnitude) {
    uint32_t octant = magnitude / QUARTER_PI_FIXED, rest = magnitude % QUARTER_PI_FIXED;
    return octant % 2 == 0 ? octant * (std::numbers::pi / 4) + rest / 65536.0
                           : (octant + 1) * (std::numbers::pi / 4) - (QUARTER_PI_FIXED - rest) / 65536.0;
}

// Both routines are, by their definition, a function of the octant o and the remainder r
// alone. Every (o, r) value is checked against the true sine of its reduced angle; then
// every argument must give the value of its own (o, r): together, every argument is within
// the polynomials' bound, with octant and sign chosen correctly. The paths differ only in
// the multiplications, whose operands depend on (o, r) alone, so the 16-bit path is
// compared over every (o, r) and the full sweep runs on the 32-bit path.
TEST(Exhaustive, SineAndCosineOfEveryArgument) {
    int16_t saved = CpuPath;
    std::vector<Frac> octantValue(8 * QUARTER_PI_FIXED);
    double worst = 0;
    Mismatches paths;
    for (uint32_t m = 0; m < 8 * QUARTER_PI_FIXED; ++m) {
        CpuPath = CPU_PATH_16;
        Frac sine16 = FRACSIN(static_cast<Fixed>(m)), cosine16 = FRACCOS(static_cast<Fixed>(m));
        CpuPath = CPU_PATH_32;
        octantValue[m] = FRACSIN(static_cast<Fixed>(m)); // o = q for a positive sine argument
        paths.Check(sine16, octantValue[m], HexOf(m));
        paths.Check(cosine16, FRACCOS(static_cast<Fixed>(m)), HexOf(m));
        worst =
            std::max(worst, std::fabs(std::ldexp(double(octantValue[m]), -30) - std::sin(ReducedAngle(m))));
    }
    EXPECT_TRUE(paths.None()) << "16-bit against 32-bit path";
    EXPECT_LE(worst, 2e-6);
    EXPECT_TRUE(Sweep([&octantValue](uint64_t v, OperandStream&, Mismatches& m) {
        int32_t x = static_cast<int32_t>(static_cast<uint32_t>(v));
        uint32_t magnitude = x < 0 ? 0u - static_cast<uint32_t>(x) : static_cast<uint32_t>(x);
        uint32_t q = magnitude / QUARTER_PI_FIXED, r = magnitude % QUARTER_PI_FIXED;
        uint32_t sineOctant = (q + (x < 0 ? 4 : 0)) % 8, cosineOctant = (q + 2) % 8;
        m.Check(FRACSIN(x), octantValue[sineOctant * QUARTER_PI_FIXED + r], HexOf(v));
        m.Check(FRACCOS(x), octantValue[cosineOctant * QUARTER_PI_FIXED + r], HexOf(v));
    }));
    CpuPath = saved;
}

// ---- Millions of random operands ---------------------------------------------------------

constexpr uint64_t MILLIONS = 100'000'000;

TEST(Millions, MultiplicationAndDivisionOnBothPaths) {
    EXPECT_TRUE(Sweep(
        [](uint64_t, OperandStream& stream, Mismatches& m) {
            int32_t a = stream.Next32(), b = stream.Next32();
            auto describe = [a, b] {
                return Hex(static_cast<uint32_t>(a)) + ", " + Hex(static_cast<uint32_t>(b));
            };
            for (int scale : {16, 30}) {
                m.Check(MulScaled32(a, b, scale), ref::MulScaled(a, b, scale, false), describe);
                m.Check(MulScaled16(a, b, scale), ref::MulScaled(a, b, scale, true), describe);
                int32_t quotient = ref::DivideScaled(a, b, scale);
                m.Check(DivideScaled32(a, b, scale), quotient, describe);
                m.Check(DivideScaled16(a, b, scale), quotient, describe);
            }
            int64_t product = ref::LongMul(a, b);
            m.Check(LongMul32(a, b), product, describe);
            m.Check(LongMul16(a, b), product, describe);
        },
        MILLIONS, 0xA11));
}

TEST(Millions, RootsAndHypotenusesOnBothPaths) {
    EXPECT_TRUE(Sweep(
        [](uint64_t v, OperandStream& stream, Mismatches& m) {
            uint64_t n = stream.Next64();
            uint32_t root = n < (uint64_t(1) << 62) ? ref::FloorSqrt(n) : ref::RootSteps(n);
            m.Check(ISqrt64Path32(n), root, HexOf(n));
            m.Check(ISqrt64Path16(n), root, HexOf(n));
            int32_t a = stream.Next32(), b = stream.Next32();
            int32_t hypot = ref::LongHypot(a, b);
            m.Check(LongHypot32(a, b), hypot, HexOf(v));
            m.Check(LongHypot16(a, b), hypot, HexOf(v));
        },
        MILLIONS / 4, 0xB22));
}

TEST(Millions, DoubleConversionsOnBothPaths) {
    EXPECT_TRUE(Sweep(
        [](uint64_t v, OperandStream& stream, Mismatches& m) {
            uint64_t bits = stream.NextDouble();
            int32_t x = stream.Next32();
            for (int scale : {0, 16, 30}) {
                int32_t expected = ref::DoubleToScaled(bits, scale);
                m.Check(DoubleToScaled32(bits, scale), expected, HexOf(bits));
                m.Check(DoubleToScaled16(bits, scale), expected, HexOf(bits));
                uint64_t image = ref::ScaledToDouble(x, scale);
                m.Check(ScaledToDouble32(x, scale), image, HexOf(v));
                m.Check(ScaledToDouble16(x, scale), image, HexOf(v));
            }
            int64_t comp = ref::DoubleToComp(bits);
            m.Check(DoubleToComp32(bits), comp, HexOf(bits));
            m.Check(DoubleToComp16(bits), comp, HexOf(bits));
        },
        MILLIONS, 0xC33));
}

} // namespace
