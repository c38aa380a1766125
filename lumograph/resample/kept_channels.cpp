#include "lumograph/resample/kept_channels.h"
#include "lumograph/resample/bilinear_blend.h"
#include "lumograph/resample/sse41_choice.h"
#include "lumograph/resample/sse41_kernels.h"

namespace {
// Blends all `Channels` channels of every planned sample into `kept` and writes channel 0.
template <int Channels>
void BlendAllChannels(const ResamplePlan& plan, const ResampleJob& job, uint8_t* kept) {
    const ptrdiff_t* offset = plan.offsetData();
    const uint32_t* weight = plan.weightData();
    ptrdiff_t right = plan.rightStep(), down = plan.downStep();
    bool nearest = plan.nearest();
    for (int32_t r = 0; r < job.rows; ++r) {
        uint8_t* out = job.target.base + r * job.target.rowStep;
        for (int32_t c = 0; c < job.columns; ++c, out += job.target.columnStep, kept += Channels) {
            const uint8_t* p = job.source.base + *offset++;
            uint32_t w = *weight++;
            for (int k = 0; k < Channels; ++k)
                kept[k] = nearest ? p[k] : BlendBilinear(p + k, right, down, w);
            *out = kept[0];
        }
    }
}
} // namespace

bool KeptChannels::CanKeep(const ResampleJob& job) {
    return job.wholePixels && job.source.columnStep >= 2 && job.source.columnStep <= 4;
}

void KeptChannels::BlendAll(const ResamplePlan& plan, const ResampleJob& job) {
    int32_t count = static_cast<int32_t>(job.source.columnStep);
    values.resize(plan.samples() * static_cast<size_t>(count));
    if (!plan.nearest() && count >= 3 && UseSse41())
        BlendChannelsSse41(count, plan.offsetData(), plan.weightData(), plan.rightStep(), plan.downStep(),
                           job.rows, job.columns, job.source, job.target, values.data());
    else if (count == 2)
        BlendAllChannels<2>(plan, job, values.data());
    else if (count == 3)
        BlendAllChannels<3>(plan, job, values.data());
    else
        BlendAllChannels<4>(plan, job, values.data());
    base = job.source.base;
    channels = count;
}

bool KeptChannels::Answer(const ResampleJob& job) {
    if (channels == 0 || job.source.base <= base || job.source.base >= base + channels)
        return false;
    const uint8_t* kept = values.data() + (job.source.base - base);
    for (int32_t r = 0; r < job.rows; ++r) {
        uint8_t* out = job.target.base + r * job.target.rowStep;
        for (int32_t c = 0; c < job.columns; ++c, out += job.target.columnStep, kept += channels)
            *out = *kept;
    }
    ++answers;
    return true;
}
