// Coordinate generation for a 4096 x 3072 area, per mode, without a mask and with two
// kinds of mask: the fixed-point tile loop through the test host (resampling switched
// off, so only the coordinates are made), beside a plain double-precision mapping of the
// same formulas.
#include "host/plugin_state.h"
#include "host/protocol/plugin_codes.h"
#include "tests/support/test_host.h"
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int16_t WIDTH = 4096;
constexpr int16_t HEIGHT = 3072;
constexpr int16_t AMOUNT = 100;

TestHostSetup BenchSetup(bool mask) {
    TestHostSetup setup;
    setup.bottom = HEIGHT;
    setup.right = WIDTH;
    setup.channelCount = 1;
    setup.maskAvailable = mask;
    return setup;
}

// Mask 1: a different byte at nearly every pixel (the worst case). Mask 2: a selection
// as a user makes one, an ellipse at 255 with a feathered edge 32 pixels wide, 0 outside.
uint8_t MaskByte(int kind, int32_t row, int32_t col) {
    if (kind == 1)
        return static_cast<uint8_t>(row * 31 + col * 17);
    double x = (col - WIDTH / 2.0) / (WIDTH * 0.4), y = (row - HEIGHT / 2.0) / (HEIGHT * 0.4);
    double inside = (1.0 - std::sqrt(x * x + y * y)) * (WIDTH * 0.4) / 32;
    return static_cast<uint8_t>(std::clamp(inside, 0.0, 1.0) * 255);
}

std::vector<uint8_t> MaskBytes(int kind) {
    std::vector<uint8_t> mask(size_t(WIDTH) * HEIGHT);
    for (int32_t r = 0; r < HEIGHT && kind != 0; ++r)
        for (int32_t c = 0; c < WIDTH; ++c)
            mask[size_t(r) * WIDTH + c] = MaskByte(kind, r, c);
    return mask;
}

void FixedPointTiles(benchmark::State& state) {
    auto mode = static_cast<int16_t>(state.range(0));
    int maskKind = static_cast<int>(state.range(1));
    bool mask = maskKind != 0;
    pluginState = PluginState{};
    TestHost host(BenchSetup(mask));
    host.resamples = false;
    std::vector<uint8_t> bytes = MaskBytes(maskKind);
    for (int32_t r = 0; r < HEIGHT && mask; ++r)
        for (int32_t c = 0; c < WIDTH; ++c)
            host.SetMaskByte(r, c, bytes[size_t(r) * WIDTH + c]);
    host.Call(SEL_PREPARE);
    CurrentSettings().amount.set(AMOUNT);
    CurrentSettings().mode.set(mode);
    for (auto _ : state) {
        host.ClearRecords();
        host.serviceCalls.reserve(1024);
        if (host.RunWhole() != 0)
            state.SkipWithError("run failed");
    }
    state.counters["pixels/s"] =
        benchmark::Counter(double(WIDTH) * HEIGHT, benchmark::Counter::kIsIterationInvariantRate);
}

// The same mapping in double precision: a table of g(u)/u by quarter-pixel distance,
// then per pixel the stretch, the index, the scale, the mask weight and the shrink,
// written tile by tile into a buffer of (v, h) pairs.
class DoubleMapping {
  public:
    DoubleMapping(int areaWidth, int areaHeight, int amount) : width(areaWidth), height(areaHeight) {
        int diameter = 2 * std::max(width, height);
        int radius = int(std::floor(diameter * std::sqrt(2.0)));
        double weight = std::abs(amount) / 100.0;
        table.resize(radius + 1);
        for (int i = 0; i <= radius; ++i) {
            double u = std::min(1.0, std::max(double(i), 1e-9) / (diameter - 4));
            double f = amount < 0 ? std::sin(u * M_PI / 2) : std::asin(u) * 2 / M_PI;
            table[i] = ((1 - weight) * u + weight * f) / u;
        }
        widthPerHeight = double(width) / height;
        heightPerWidth = double(height) / width;
    }

    void Tile(int rowStart, int rows, int colStart, int columns, int mode, const uint8_t* mask,
              double* out) const {
        double halfWidth = width >> 1, halfHeight = height >> 1;
        for (int row = rowStart; row < rowStart + rows; ++row) {
            double dy = row - halfHeight;
            if (width > height)
                dy *= widthPerHeight;
            for (int col = colStart; col < colStart + columns; ++col) {
                double dx = col - halfWidth;
                if (width < height)
                    dx *= heightPerWidth;
                double qx = std::floor(4 * dx), qy = std::floor(4 * dy);
                int index = int(mode == MODE_NORMAL ? std::sqrt(qx * qx + qy * qy)
                                                    : std::abs(mode == MODE_HORIZONTAL ? qx : qy));
                double s = table[index];
                if (mask != nullptr)
                    s = 1 + mask[size_t(row) * width + col] / 256.0 * (s - 1);
                double x = mode == MODE_VERTICAL ? dx : dx * s;
                double y = mode == MODE_HORIZONTAL ? dy : dy * s;
                if (width > height)
                    y *= heightPerWidth;
                if (width < height)
                    x *= widthPerHeight;
                out[0] = y + halfHeight;
                out[1] = x + halfWidth;
                out += 2;
            }
        }
    }

  private:
    int width, height;
    double widthPerHeight, heightPerWidth;
    std::vector<double> table;
};

void DoubleReference(benchmark::State& state) {
    auto mode = static_cast<int16_t>(state.range(0));
    bool withMask = state.range(1) != 0;
    std::vector<uint8_t> mask = MaskBytes(static_cast<int>(state.range(1)));
    std::vector<double> buffer(128 * 64 * 2);
    for (auto _ : state) {
        DoubleMapping mapping(WIDTH, HEIGHT, AMOUNT);
        for (int top = 0; top < HEIGHT; top += 64)
            for (int left = 0; left < WIDTH; left += 128) {
                mapping.Tile(top, std::min(64, HEIGHT - top), left, std::min(128, WIDTH - left), mode,
                             withMask ? mask.data() : nullptr, buffer.data());
                benchmark::DoNotOptimize(buffer.data());
                benchmark::ClobberMemory();
            }
    }
    state.counters["pixels/s"] =
        benchmark::Counter(double(WIDTH) * HEIGHT, benchmark::Counter::kIsIterationInvariantRate);
}

void Modes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"mode", "mask"});
    for (int mask : {0, 1, 2})
        for (int mode : {MODE_NORMAL, MODE_HORIZONTAL, MODE_VERTICAL})
            b->Args({mode, mask});
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(FixedPointTiles)->Apply(Modes);
BENCHMARK(DoubleReference)->Apply(Modes);

} // namespace

BENCHMARK_MAIN();
