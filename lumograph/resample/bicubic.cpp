// Weights in 14-bit fixed point from a table of 256 fractions.
#include "lumograph/resample/bicubic.h"
#include "lumograph/resample/fixed_position.h"
#include <array>
#include <cstring>

namespace {
constexpr int32_t WEIGHT_ONE = 1 << 14;

struct CubicWeights {
    std::array<std::array<int32_t, 4>, 256> table{};
    CubicWeights() {
        for (int f = 0; f < 256; ++f) {
            double t = f / 256.0;
            double w[4] = {((-0.5 * t + 1.0) * t - 0.5) * t, (1.5 * t - 2.5) * t * t + 1.0,
                           ((-1.5 * t + 2.0) * t + 0.5) * t, (0.5 * t - 0.5) * t * t};
            int32_t sum = 0;
            for (int k = 0; k < 4; ++k) {
                table[f][k] = static_cast<int32_t>(w[k] * WEIGHT_ONE + (w[k] < 0 ? -0.5 : 0.5));
                sum += table[f][k];
            }
            table[f][1] += WEIGHT_ONE - sum; // the weights must add up to exactly one
        }
    }
};

const CubicWeights& Weights() {
    static const CubicWeights weights;
    return weights;
}

// `Sample` is uint8_t or uint16_t: the plane's byte steps are the same either way. The
// `Channels` samples that follow each other from the source base (channels of whole
// pixels) share the taps' places and weights; each gets the same sum it would get alone.
template <typename Sample, int Channels>
inline void CubicSamples(const SourcePlane& source, const SampleBounds& b, int64_t v, int64_t h, bool oneRow,
                         Sample* values) {
    const auto& table = Weights().table;
    int32_t row = static_cast<int32_t>(v >> 16), column = static_cast<int32_t>(h >> 16);
    const auto& wy = table[(v >> 8) & 255];
    const auto& wx = table[(h >> 8) & 255];
    ptrdiff_t columnOffsets[4];
    for (int k = 0; k < 4; ++k)
        columnOffsets[k] = std::clamp(column - 1 + k, b.left, b.right - 1) * source.columnStep;
    int64_t sum[Channels] = {};
    for (int j = 0; j < 4; ++j) {
        int32_t tapRow = oneRow ? row : std::clamp(row - 1 + j, b.top, b.bottom - 1);
        const uint8_t* line = source.base + tapRow * source.rowStep;
        int64_t weight = oneRow ? (j == 1 ? WEIGHT_ONE : 0) : wy[j];
        for (int ch = 0; ch < Channels; ++ch) {
            int64_t across = 0;
            for (int k = 0; k < 4; ++k) {
                Sample tap;
                std::memcpy(&tap, line + columnOffsets[k] + ch * static_cast<ptrdiff_t>(sizeof(Sample)),
                            sizeof tap);
                across += int64_t{wx[k]} * tap;
            }
            sum[ch] += weight * across;
        }
    }
    for (int ch = 0; ch < Channels; ++ch) {
        int64_t value = (sum[ch] + (int64_t{1} << 27)) >> 28;
        values[ch] = static_cast<Sample>(std::clamp<int64_t>(value, 0, Sample(~Sample{0})));
    }
}

template <typename Sample> inline void Store(uint8_t* out, Sample value) {
    std::memcpy(out, &value, sizeof value);
}

// A rows request samples one row, the target's own: its vertical weights are (0, 1, 0, 0).
// Every channel goes to `kept` (`Channels` samples per sample), channel 0 to the target.
template <typename Sample, int Channels> void Bicubic(const ResampleJob& job, Sample* kept) {
    const SampleBounds& b = job.bounds;
    const uint8_t* positions = job.positions;
    const ptrdiff_t positionStep = job.rowsOnly ? 4 : 8;
    const SampleBounds oneRow{0, 1, b.left, b.right};
    Sample values[Channels];
    for (int32_t r = 0; r < job.rows; ++r) {
        uint8_t* out = job.target.base + r * job.target.rowStep;
        SourcePlane line{job.source.base + r * job.source.rowStep, job.source.rowStep, job.source.columnStep};
        for (int32_t c = 0; c < job.columns; ++c, out += job.target.columnStep, positions += positionStep) {
            int64_t h = ClampPosition(ReadFixed(positions + positionStep - 4), b.left, b.right - 1);
            if (job.rowsOnly) {
                CubicSamples<Sample, Channels>(line, oneRow, 0, h, true, values);
            } else {
                int64_t v = ClampPosition(ReadFixed(positions), b.top, b.bottom - 1);
                CubicSamples<Sample, Channels>(job.source, b, v, h, false, values);
            }
            Store(out, values[0]);
            if (kept) {
                std::memcpy(kept, values, sizeof values);
                kept += Channels;
            }
        }
    }
}
} // namespace

void ResampleBicubic(const ResampleJob& job, bool wideSamples) {
    if (wideSamples)
        Bicubic<uint16_t, 1>(job, nullptr);
    else
        Bicubic<uint8_t, 1>(job, nullptr);
}

void ResampleBicubicChannels(const ResampleJob& job, uint8_t* kept) {
    if (job.source.columnStep == 2)
        Bicubic<uint8_t, 2>(job, kept);
    else if (job.source.columnStep == 3)
        Bicubic<uint8_t, 3>(job, kept);
    else
        Bicubic<uint8_t, 4>(job, kept);
}
