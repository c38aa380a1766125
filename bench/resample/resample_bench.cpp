// A whole 4096 x 3072 image resampled tile by tile as the plug-in asks: 128 x 64 tiles
// of 2D positions through the full bulge, one request per channel with the same
// positions, into an interleaved tile. Every interpolation and channel count, with the
// processor's fastest code, with SSE 4.1 at most and with the scalar code, so that all
// are timed in one run; and the 16-bit resampler the host's own copy of an image follows.
#include "lumograph/resample/channel_resampler.h"
#include "lumograph/resample/interpolation.h"
#include "lumograph/resample/simd_choice.h"
#include "lumograph/resample/wide_resampler.h"
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {
constexpr int32_t WIDTH = 4096, HEIGHT = 3072;
constexpr int32_t TILE_ROWS = 64, TILE_COLUMNS = 128;
constexpr int32_t TILES_ACROSS = WIDTH / TILE_COLUMNS, TILES_DOWN = HEIGHT / TILE_ROWS;
constexpr size_t TILE_SAMPLES = size_t{TILE_ROWS} * TILE_COLUMNS;

// The source position of target pixel (row, column) under the full bulge, as Fixed.
void BulgePosition(int32_t row, int32_t column, int32_t& v, int32_t& h) {
    const double halfWidth = WIDTH / 2.0, halfHeight = HEIGHT / 2.0;
    double dx = column - halfWidth, dy = row - halfHeight;
    double u = std::hypot(dx, dy * halfWidth / halfHeight) / halfWidth;
    double scale = u <= 0 ? 0 : u >= 1 ? 1 : (2 / M_PI) * std::asin(u) / u;
    v = static_cast<int32_t>(std::lround((halfHeight + dy * scale) * 65536));
    h = static_cast<int32_t>(std::lround((halfWidth + dx * scale) * 65536));
}

// Every tile's positions, made once for all the benchmarks.
const std::vector<int32_t>& TilePositions() {
    static const std::vector<int32_t> positions = [] {
        std::vector<int32_t> all(TILE_SAMPLES * 2 * TILES_ACROSS * TILES_DOWN);
        int32_t* p = all.data();
        for (int32_t tr = 0; tr < TILES_DOWN; ++tr)
            for (int32_t tc = 0; tc < TILES_ACROSS; ++tc)
                for (int32_t r = 0; r < TILE_ROWS; ++r)
                    for (int32_t c = 0; c < TILE_COLUMNS; ++c, p += 2)
                        BulgePosition(tr * TILE_ROWS + r, tc * TILE_COLUMNS + c, p[0], p[1]);
        return all;
    }();
    return positions;
}

std::vector<uint8_t> RandomImage(size_t bytes) {
    std::mt19937 random(7);
    std::vector<uint8_t> image(bytes);
    for (uint8_t& byte : image)
        byte = static_cast<uint8_t>(random());
    return image;
}

// Arguments: interpolation code, channels, the highest code that may run, 1 for 16-bit samples.
void WholeImage(benchmark::State& state) {
    const int16_t interpolation = static_cast<int16_t>(state.range(0));
    const int32_t channels = static_cast<int32_t>(state.range(1));
    const CodePath highest = static_cast<CodePath>(state.range(2));
    const bool wide = state.range(3) != 0;
    const ptrdiff_t sampleBytes = wide ? 2 : 1, columnStep = channels * sampleBytes;
    const ptrdiff_t rowStep = WIDTH * columnStep;
    std::vector<uint8_t> source = RandomImage(static_cast<size_t>(rowStep) * HEIGHT);
    std::vector<uint8_t> tile(TILE_SAMPLES * static_cast<size_t>(columnStep));
    const std::vector<int32_t>& positions = TilePositions();
    std::vector<int32_t> request(2 * TILE_SAMPLES);
    CodePathScope only(highest);
    ChannelResampler resampler;
    for (auto _ : state) {
        for (size_t t = 0; t < size_t{TILES_ACROSS} * TILES_DOWN; ++t) {
            // Copied first, as the host's tile pipeline copies the positions the plug-in
            // has just made: the requests find them in the cache.
            std::memcpy(request.data(), positions.data() + t * 2 * TILE_SAMPLES,
                        request.size() * sizeof(int32_t));
            const uint8_t* tilePositions = reinterpret_cast<const uint8_t*>(request.data());
            for (int32_t k = 0; k < channels; ++k) {
                SourcePlane in{source.data() + k * sampleBytes, rowStep, columnStep};
                TargetPlane out{tile.data() + k * sampleBytes, TILE_COLUMNS * columnStep, columnStep};
                ResampleJob job{false, tilePositions,         TILE_ROWS,     TILE_COLUMNS, in,
                                out,   {0, HEIGHT, 0, WIDTH}, interpolation, channels >= 2};
                if (wide)
                    ResampleWide(job);
                else
                    resampler.Resample(job);
            }
            benchmark::DoNotOptimize(tile.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * int64_t{WIDTH} * HEIGHT);
}

void Cases(benchmark::internal::Benchmark* b) {
    b->ArgNames({"interp", "channels", "code", "wide"});
    for (int64_t interpolation : {INTERP_BILINEAR, INTERP_NEAREST, INTERP_BICUBIC})
        for (int64_t channels : {3, 4, 1})
            for (int64_t highest : {CODE_AVX512, CODE_SSE41, CODE_SCALAR})
                b->Args({interpolation, channels, highest, 0});
    for (int64_t interpolation : {INTERP_BILINEAR, INTERP_NEAREST})
        b->Args({interpolation, 3, CODE_AVX512, 1});
}
} // namespace

BENCHMARK(WholeImage)->Apply(Cases)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
