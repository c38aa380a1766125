/*
 * Computes all channels of a request's pixels at once and answers later requests for the other
 * channels by copying. BlendAll or BicubicAll fills the values, packed pixel after pixel without
 * row padding, and then records the source base and channel count they belong to. Answer relies on
 * that record and does not compare positions, so its caller must first have matched them with the
 * plan.
 */
#include "lumograph/resample/kept_channels.h"
#include "lumograph/resample/avx2_kernels.h"
#include "lumograph/resample/avx512_kernels.h"
#include "lumograph/resample/bicubic.h"
#include "lumograph/resample/channel_blend.h"
#include "lumograph/resample/simd_choice.h"
#include "lumograph/resample/sse41_kernels.h"
#include <algorithm>
#include <climits>
#include <cstring>

namespace {
// Blends all `Channels` channels of every planned sample into `kept` and writes channel 0.
template <int Channels>
void BlendAllChannels(const ResamplePlan& plan, const ResampleJob& job, uint8_t* kept) {
    const ptrdiff_t* offset = plan.offsetData();
    const uint32_t* weight = plan.weightData();
    const uint8_t* const source = job.source.base;
    const ptrdiff_t right = plan.rightStep(), down = plan.downStep(), step = job.target.columnStep;
    const int32_t rows = job.rows, columns = job.columns;
    const ptrdiff_t* const lastOffset = offset + (static_cast<ptrdiff_t>(rows) * columns - 1);
    // With 64 columns this is 256 samples on; FetchAhead stops at the last offset, so the final
    // rows never read past the plan.
    const ptrdiff_t ahead = static_cast<ptrdiff_t>(PREFETCH_ROWS) * columns;
    const bool nearest = plan.nearest();
    for (int32_t r = 0; r < rows; ++r) {
        uint8_t* out = job.target.base + r * job.target.rowStep;
        for (int32_t c = 0; c < columns; ++c, out += step, kept += Channels, ++offset) {
            const uint8_t* p = source + *offset;
            if (nearest) {
                // Nearest reads a single row, hence no step down.
                FetchAhead(source, offset, lastOffset, ahead, 0);
                std::memcpy(kept, p, Channels);
            } else {
                BlendPixel<Channels>(p, right, down, *weight, kept);
            }
            ++weight;
            *out = kept[0];
        }
    }
}

// The largest sample offset from which 8 bytes may be read, at the offset and one row
// down, inside the bytes of the whole pixels the request can reach.
ptrdiff_t WideReadLimit(const ResamplePlan& plan, const ResampleJob& job) {
    const SampleBounds& b = job.bounds;
    int64_t firstRow = job.rowsOnly ? 0 : b.top, lastRow = job.rowsOnly ? job.rows - 1 : b.bottom - 1;
    // Steps may be negative, which puts the highest address at another corner, so all four are
    // tried.
    int64_t lastByte = INT64_MIN;
    for (int64_t row : {firstRow, lastRow})
        for (int64_t column : {int64_t{b.left}, int64_t{b.right} - 1})
            lastByte = std::max(lastByte, row * job.source.rowStep + column * job.source.columnStep);
    lastByte += job.source.columnStep - 1;
    // For 10 x 10 pixels of 3 bytes with rows 30 bytes apart, the last byte is 9 * 30 + 9 * 3 + 2
    // = 299 and the limit 299 - 7 - 30 = 262: the lower read then covers 292 to 299. A negative
    // step down takes nothing off, as the upper read is then the further one.
    return static_cast<ptrdiff_t>(lastByte - 7 - std::max<ptrdiff_t>(plan.downStep(), 0));
}
} // namespace

bool KeptChannels::CanKeep(const ResampleJob& job) {
    return job.wholePixels && job.source.columnStep >= 2 && job.source.columnStep <= 4;
}

void KeptChannels::BlendAll(const ResamplePlan& plan, const ResampleJob& job) {
    int32_t count = static_cast<int32_t>(job.source.columnStep);
    // Four 3-byte pixels fill 12 bytes but are stored as 16, so the last store needs the spare
    // bytes.
    values.resize(plan.samples() * static_cast<size_t>(count) + KEPT_SPARE_BYTES);
    ChannelBlend blend{
        plan.offsetData(), plan.weightData(), plan.rightStep(), plan.downStep(), job.rows,
        job.columns,       job.source,        job.target,       values.data(),   WideReadLimit(plan, job)};
    // The vector codes read a pixel and its right neighbour as one run of bytes.
    bool vector = !plan.nearest() && count >= 3 && plan.rightStep() == count;
    if (vector && UseAvx2())
        BlendChannelsAvx2(count, blend);
    else if (vector && UseSse41())
        BlendChannelsSse41(count, blend);
    else if (count == 2)
        BlendAllChannels<2>(plan, job, values.data());
    else if (count == 3)
        BlendAllChannels<3>(plan, job, values.data());
    else
        BlendAllChannels<4>(plan, job, values.data());
    base = job.source.base;
    channels = count;
}

void KeptChannels::BicubicAll(const ResampleJob& job) {
    int32_t count = static_cast<int32_t>(job.source.columnStep);
    values.resize(static_cast<size_t>(job.rows) * static_cast<size_t>(job.columns) *
                      static_cast<size_t>(count) +
                  KEPT_SPARE_BYTES);
    ResampleBicubicChannels(job, values.data());
    base = job.source.base;
    channels = count;
}

bool KeptChannels::Answer(const ResampleJob& job) {
    // The base identifies the channel: with 3 channels kept from base, base + 1 and base + 2 are
    // answered. A request for base itself is refused and so computes all channels again.
    if (channels == 0 || job.source.base <= base || job.source.base >= base + channels)
        return false;
    const uint8_t* kept = values.data() + (job.source.base - base);
    // The masked copy leaves each byte at its place within the pixel, so the target's pixels must
    // be as wide as the kept ones.
    if (job.target.columnStep == channels && UseAvx512()) {
        AnswerChannelAvx512(kept, channels, job.rows, job.columns, job.target);
        ++answers;
        return true;
    }
    // Copied out of the members: each byte stored could otherwise alias them.
    const ptrdiff_t keptStep = channels, step = job.target.columnStep;
    const int32_t columns = job.columns;
    for (int32_t r = 0; r < job.rows; ++r) {
        uint8_t* out = job.target.base + r * job.target.rowStep;
        for (int32_t c = 0; c < columns; ++c, out += step, kept += keptStep)
            *out = *kept;
    }
    ++answers;
    return true;
}
