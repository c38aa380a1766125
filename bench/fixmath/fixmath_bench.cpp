// Every exported fixed-point routine on the 32-bit and the 16-bit path, and beside it the
// same operation as a plain native expression. Both sides take the same operand stream
// and are out-of-line calls (the library's from its own objects, the native ones marked
// noinline), so neither gains from inlining into the loop. Results go through
// DoNotOptimize. Names: <routine>/path32, <routine>/path16, <routine>/native.
#include "fixmath/fixmath.h"
#include "fixmath/fixmath_internal.h"
#include "platform/kernel.h"
#include <benchmark/benchmark.h>
#include <bit>
#include <chrono>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr size_t STREAM = 4096; // a power of two: the index wraps by a mask

struct Operands {
    std::vector<int32_t> a, b;           // any 32-bit values, b never 0
    std::vector<int32_t> fixedA;         // Fixed values whose products and quotients stay in range
    std::vector<int32_t> fixedB;         // (|x| < 2^23), b never 0
    std::vector<int16_t> shortA, shortB; // shortB never 0
    std::vector<double> doubles;         // within the Fixed range
};

Operands MakeOperands() {
    // The seed is fixed and the standard defines the engine's output, so every run draws the same
    // operands in the same order.
    std::mt19937 engine(0xBE4C);
    Operands o;
    for (size_t i = 0; i < STREAM; ++i) {
        auto any = [&] { return static_cast<int32_t>(engine()); };
        o.a.push_back(any());
        int32_t b;
        do
            b = any();
        while (b == 0);
        o.b.push_back(b);
        // The arithmetic shift leaves a value from -2^22 to 2^22 - 1, as Fixed from -64.0 to just
        // under 64.0. A product is then at most 4096.0, well inside the Fixed range.
        o.fixedA.push_back(any() >> 9);
        int32_t fb;
        // The zero test has to follow the shift, because any draw from 0 to 511 becomes 0 after
        // it.
        do
            fb = any() >> 9;
        while (fb == 0);
        o.fixedB.push_back(fb);
        o.shortA.push_back(static_cast<int16_t>(engine()));
        int16_t sb;
        do
            sb = static_cast<int16_t>(engine());
        while (sb == 0);
        o.shortB.push_back(sb);
        // The result is a multiple of 1/65536 from -32768.0 to just under 32768.0, and it is exact
        // in a double.
        o.doubles.push_back(static_cast<double>(any()) / 65536.0);
    }
    return o;
}

// Built before main runs, so making the operands is never part of a timing. The registered lambdas
// refer to it until the program ends.
const Operands OPS = MakeOperands();

// ---- The same operations as native expressions ---------------------------------------

#define NATIVE __attribute__((noinline))
// The product is widened first, since two Fixed values need up to 63 bits: 1.5 * 2.0 is 98304 *
// 131072 / 65536 = 196608, or 3.0. Division truncates toward zero where a right shift would round
// down.
NATIVE int32_t NativeFixMul(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<int64_t>(a) * b / 65536);
}
// A Frac has 30 fraction bits, so 1.0 is 2^30. A quotient too large for 32 bits keeps only its low
// 32 bits in the cast.
NATIVE int32_t NativeFracMul(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<int64_t>(a) * b / (1 << 30));
}
NATIVE int32_t NativeFixDiv(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<int64_t>(a) * 65536 / b);
}
NATIVE int32_t NativeFracDiv(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<int64_t>(a) * (1 << 30) / b);
}
NATIVE int32_t NativeFixRatio(int16_t n, int16_t d) {
    return static_cast<int32_t>(static_cast<int64_t>(n) * 65536 / d);
}
// The largest product, -32768 * -32768 = 2^30, still fits in 32 bits.
NATIVE int32_t NativeShortMul(int16_t a, int16_t b) {
    return int32_t(a) * b;
}
NATIVE int64_t NativeLongMul(int32_t a, int32_t b) {
    return int64_t(a) * b;
}
// Going from 16 to 30 fraction bits takes a shift of 14: 65536 becomes 2^30, both 1.0. The
// unsigned shift lets the top bits drop out, so values outside -2.0 to just under 2.0 wrap.
NATIVE int32_t NativeFix2Frac(int32_t x) {
    return static_cast<int32_t>(static_cast<uint32_t>(x) << 14);
}
// The shift rounds toward minus infinity: -1 gives -1, not 0.
NATIVE int32_t NativeFrac2Fix(int32_t x) {
    return x >> 14;
}
NATIVE int32_t NativeFix2Long(int32_t x) {
    return x >> 16;
}
NATIVE int32_t NativeLong2Fix(int32_t n) {
    return static_cast<int32_t>(static_cast<uint32_t>(n) << 16);
}
// Half a unit is added in 64 bits, so values near the top cannot overflow the sum. Ties go upward:
// 1.5 gives 2 and -1.5 gives -1. From 32767.5 on the result is 32768, which the cast wraps to
// -32768.
NATIVE int16_t NativeFixRound(int32_t x) {
    return static_cast<int16_t>((int64_t(x) + 32768) >> 16);
}
// Exact integer square roots: the double root is exact for radicands below 2^52.
NATIVE uint32_t NativeRoot(uint64_t n) {
    return static_cast<uint32_t>(std::sqrt(static_cast<double>(n)));
}
NATIVE int32_t NativeShortHypot(int16_t a, int16_t b) {
    return static_cast<int32_t>(std::sqrt(static_cast<double>(int32_t(a) * a + int32_t(b) * b)));
}
// The squares are summed in double, since two full 32-bit operands could carry an integer sum to
// 2^63.
NATIVE int32_t NativeLongHypot(int32_t a, int32_t b) {
    return static_cast<int32_t>(std::sqrt(static_cast<double>(a) * a + static_cast<double>(b) * b));
}
// Takes radians as Fixed and gives a Frac. The sine stays within 1.0 either way, so the scaled
// value fits in 32 bits.
NATIVE int32_t NativeSin(int32_t x) {
    return static_cast<int32_t>(std::sin(x / 65536.0) * 1073741824.0);
}
NATIVE int32_t NativeCos(int32_t x) {
    return static_cast<int32_t>(std::cos(x / 65536.0) * 1073741824.0);
}
// The parameters are x then y, the reverse of std::atan2. The angle is Fixed radians, at most
// about 205887 in size, which is pi.
NATIVE int32_t NativeAtan2(int32_t x, int32_t y) {
    return static_cast<int32_t>(std::atan2(double(y), double(x)) * 65536.0);
}
NATIVE double NativeLong2X(int32_t n) {
    return n;
}
NATIVE double NativeFix2X(int32_t x) {
    return x / 65536.0;
}
NATIVE double NativeFrac2X(int32_t x) {
    return x / 1073741824.0;
}
// The cast truncates toward zero and is defined only while the truncated value fits in 32 bits, as
// the stream's doubles do.
NATIVE int32_t NativeX2Long(double d) {
    return static_cast<int32_t>(d);
}
NATIVE int32_t NativeX2Fix(double d) {
    return static_cast<int32_t>(d * 65536.0);
}
NATIVE int32_t NativeX2Frac(double d) {
    return static_cast<int32_t>(d * 1073741824.0);
}
NATIVE int64_t NativeNum2Comp(double d) {
    return static_cast<int64_t>(d);
}

// ---- Registration -----------------------------------------------------------------------

FARPTR comp64Area = 0;

// CpuPath is global, so each benchmark sets it for itself before its timed loop, and the result
// does not depend on which benchmark ran before.
template <typename Call> void RunStream(benchmark::State& state, int16_t path, Call call) {
    CpuPath = path;
    size_t i = 0;
    for (auto _ : state) {
        call(i);
        // After 4095 the mask turns 4096 into 0, so the stream repeats without a branch.
        i = (i + 1) & (STREAM - 1);
    }
}

// The calls are lambdas inlined into each loop, so what remains per iteration is the index
// step and the one out-of-line call under test.
template <typename Library, typename Native> void Register(const char* name, Library library, Native native) {
    std::string base = name;
    // The callables are captured by value because the benchmarks run long after this function has
    // returned.
    benchmark::RegisterBenchmark((base + "/path32").c_str(),
                                 [library](benchmark::State& s) { RunStream(s, CPU_PATH_32, library); });
    benchmark::RegisterBenchmark((base + "/path16").c_str(),
                                 [library](benchmark::State& s) { RunStream(s, CPU_PATH_16, library); });
    // No native function reads CpuPath; the path given here only fills the parameter.
    benchmark::RegisterBenchmark((base + "/native").c_str(),
                                 [native](benchmark::State& s) { RunStream(s, CPU_PATH_32, native); });
}

void RegisterAll() {
    using benchmark::DoNotOptimize;
    // Capturing this reference by reference binds the lambdas to OPS itself, so they stay valid
    // after this function ends.
    const Operands& o = OPS;
    Register(
        "FIXMUL", [&o](size_t i) { DoNotOptimize(FIXMUL(o.fixedA[i], o.fixedB[i])); },
        [&o](size_t i) { DoNotOptimize(NativeFixMul(o.fixedA[i], o.fixedB[i])); });
    Register(
        "FRACMUL", [&o](size_t i) { DoNotOptimize(FRACMUL(o.a[i], o.b[i])); },
        [&o](size_t i) { DoNotOptimize(NativeFracMul(o.a[i], o.b[i])); });
    Register(
        "FIXDIV", [&o](size_t i) { DoNotOptimize(FIXDIV(o.fixedA[i], o.fixedB[i])); },
        [&o](size_t i) { DoNotOptimize(NativeFixDiv(o.fixedA[i], o.fixedB[i])); });
    Register(
        "FRACDIV", [&o](size_t i) { DoNotOptimize(FRACDIV(o.fixedA[i], o.b[i])); },
        [&o](size_t i) { DoNotOptimize(NativeFracDiv(o.fixedA[i], o.b[i])); });
    Register(
        "FIXRATIO", [&o](size_t i) { DoNotOptimize(FIXRATIO(o.shortA[i], o.shortB[i])); },
        [&o](size_t i) { DoNotOptimize(NativeFixRatio(o.shortA[i], o.shortB[i])); });
    Register(
        "SHORTMUL", [&o](size_t i) { DoNotOptimize(SHORTMUL(o.shortA[i], o.shortB[i])); },
        [&o](size_t i) { DoNotOptimize(NativeShortMul(o.shortA[i], o.shortB[i])); });
    // comp64Area is a global read at each call, not captured, so main only has to set it before
    // the benchmarks run.
    Register(
        "LONGMUL", [&o](size_t i) { LONGMUL(o.a[i], o.b[i], comp64Area); },
        [&o](size_t i) { DoNotOptimize(NativeLongMul(o.a[i], o.b[i])); });
    Register(
        "FIX2FRAC", [&o](size_t i) { DoNotOptimize(FIX2FRAC(o.a[i])); },
        [&o](size_t i) { DoNotOptimize(NativeFix2Frac(o.a[i])); });
    Register(
        "FRAC2FIX", [&o](size_t i) { DoNotOptimize(FRAC2FIX(o.a[i])); },
        [&o](size_t i) { DoNotOptimize(NativeFrac2Fix(o.a[i])); });
    Register(
        "FIX2LONG", [&o](size_t i) { DoNotOptimize(FIX2LONG(o.a[i])); },
        [&o](size_t i) { DoNotOptimize(NativeFix2Long(o.a[i])); });
    Register(
        "LONG2FIX", [&o](size_t i) { DoNotOptimize(LONG2FIX(o.a[i])); },
        [&o](size_t i) { DoNotOptimize(NativeLong2Fix(o.a[i])); });
    Register(
        "FIXROUND", [&o](size_t i) { DoNotOptimize(FIXROUND(o.a[i])); },
        [&o](size_t i) { DoNotOptimize(NativeFixRound(o.a[i])); });
    // The cast to unsigned comes before the widening to 64 bits; otherwise a negative operand
    // would be sign-extended. As it is, -1 is the radicand 4294967295, with root 65535.
    Register(
        "LONGSQRT", [&o](size_t i) { DoNotOptimize(LONGSQRT(o.a[i])); },
        [&o](size_t i) { DoNotOptimize(NativeRoot(static_cast<uint32_t>(o.a[i]))); });
    // Shifting by 16 puts the root back in Fixed: 4.0 is 262144, the radicand 2^34, and its root
    // 131072 is 2.0.
    Register(
        "FIXSQRT", [&o](size_t i) { DoNotOptimize(FIXSQRT(o.a[i])); },
        [&o](size_t i) { DoNotOptimize(NativeRoot(uint64_t(static_cast<uint32_t>(o.a[i])) << 16)); });
    Register(
        "FRACSQRT", [&o](size_t i) { DoNotOptimize(FRACSQRT(o.a[i])); },
        [&o](size_t i) { DoNotOptimize(NativeRoot(uint64_t(static_cast<uint32_t>(o.a[i])) << 30)); });
    // Halved operands keep the hypotenuse near 1.52 billion at most. Full ones could reach about
    // 3.04 billion, beyond a signed 32-bit result.
    Register(
        "LONGHYPOT", [&o](size_t i) { DoNotOptimize(LONGHYPOT(o.a[i] >> 1, o.b[i] >> 1)); },
        [&o](size_t i) { DoNotOptimize(NativeLongHypot(o.a[i] >> 1, o.b[i] >> 1)); });
    Register(
        "SHORTHYPOT", [&o](size_t i) { DoNotOptimize(SHORTHYPOT(o.shortA[i], o.shortB[i])); },
        [&o](size_t i) { DoNotOptimize(NativeShortHypot(o.shortA[i], o.shortB[i])); });
    // The angles span 64 radians either way, about ten full turns.
    Register(
        "FRACSIN", [&o](size_t i) { DoNotOptimize(FRACSIN(o.fixedA[i])); },
        [&o](size_t i) { DoNotOptimize(NativeSin(o.fixedA[i])); });
    Register(
        "FRACCOS", [&o](size_t i) { DoNotOptimize(FRACCOS(o.fixedA[i])); },
        [&o](size_t i) { DoNotOptimize(NativeCos(o.fixedA[i])); });
    Register(
        "FIXATAN2", [&o](size_t i) { DoNotOptimize(FIXATAN2(o.a[i], o.b[i])); },
        [&o](size_t i) { DoNotOptimize(NativeAtan2(o.a[i], o.b[i])); });
    Register(
        "LONG2X", [&o](size_t i) { DoNotOptimize(LONG2X(o.a[i])); },
        [&o](size_t i) { DoNotOptimize(NativeLong2X(o.a[i])); });
    Register(
        "FIX2X", [&o](size_t i) { DoNotOptimize(FIX2X(o.a[i])); },
        [&o](size_t i) { DoNotOptimize(NativeFix2X(o.a[i])); });
    Register(
        "FRAC2X", [&o](size_t i) { DoNotOptimize(FRAC2X(o.a[i])); },
        [&o](size_t i) { DoNotOptimize(NativeFrac2X(o.a[i])); });
    Register(
        "X2LONG", [&o](size_t i) { DoNotOptimize(X2LONG(o.doubles[i])); },
        [&o](size_t i) { DoNotOptimize(NativeX2Long(o.doubles[i])); });
    Register(
        "X2FIX", [&o](size_t i) { DoNotOptimize(X2FIX(o.doubles[i])); },
        [&o](size_t i) { DoNotOptimize(NativeX2Fix(o.doubles[i])); });
    // Dividing by 32768 brings the operands to between -1.0 and just under 1.0, inside the Frac
    // range.
    Register(
        "X2FRAC", [&o](size_t i) { DoNotOptimize(X2FRAC(o.doubles[i] / 32768)); },
        [&o](size_t i) { DoNotOptimize(NativeX2Frac(o.doubles[i] / 32768)); });
    Register(
        "NUM2COMP", [&o](size_t i) { DoNotOptimize(NUM2COMP(o.doubles[i] * 65536.0, comp64Area)); },
        [&o](size_t i) { DoNotOptimize(NativeNum2Comp(o.doubles[i] * 65536.0)); });
}

// The first benchmark would otherwise run while the processor still ramps its clock.
void WarmUp() {
    auto start = std::chrono::steady_clock::now();
    size_t i = 0;
    // The clock is read once per thousand pairs of calls, so the time goes into multiplying.
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(500)) {
        for (int k = 0; k < 1000; ++k, i = (i + 1) & (STREAM - 1))
            benchmark::DoNotOptimize(FIXMUL(OPS.fixedA[i], OPS.fixedB[i]) +
                                     NativeFixMul(OPS.fixedA[i], OPS.fixedB[i]));
    }
}

} // namespace

int main(int argc, char** argv) {
    // GHND gives zeroed, movable memory, which has to be locked to obtain a pointer. The eight
    // bytes hold one 64-bit value.
    HGLOBAL area = GlobalAlloc(GHND, 8);
    comp64Area = GlobalLock(area);
    RegisterAll();
    benchmark::Initialize(&argc, argv);
    WarmUp();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The area stays locked until the last benchmark has finished, and is unlocked before it is
    // freed.
    GlobalUnlock(area);
    GlobalFree(area);
    return 0;
}
