#include "lumograph/resample/channel_resampler.h"
#include "lumograph/resample/bicubic.h"
#include "lumograph/resample/bilinear_blend.h"
#include "lumograph/resample/interpolation.h"

namespace {
// The one channel the job asks for, through the plan.
void BlendOneChannel(const ResamplePlan& plan, const ResampleJob& job) {
    const ptrdiff_t* offset = plan.offsetData();
    const uint32_t* weight = plan.weightData();
    ptrdiff_t right = plan.rightStep(), down = plan.downStep();
    const uint8_t* source = job.source.base;
    for (int32_t r = 0; r < job.rows; ++r) {
        uint8_t* out = job.target.base + r * job.target.rowStep;
        if (plan.nearest()) {
            for (int32_t c = 0; c < job.columns; ++c, out += job.target.columnStep)
                *out = source[*offset++];
        } else {
            for (int32_t c = 0; c < job.columns; ++c, out += job.target.columnStep)
                *out = BlendBilinear(source + *offset++, right, down, *weight++);
        }
    }
}
} // namespace

void ChannelResampler::Bicubic(const ResamplePlan::Geometry& geometry, const ResampleJob& job,
                               size_t positionBytes) {
    if (plan.Matches(geometry, job.positions, positionBytes)) {
        ++reused;
        if (kept.Answer(job))
            return;
    } else {
        plan.Remember(geometry, job.positions, positionBytes);
    }
    if (KeptChannels::CanKeep(job)) {
        kept.BicubicAll(job);
        return;
    }
    kept.Forget();
    ResampleBicubic(job, false);
}

void ChannelResampler::Resample(const ResampleJob& job) {
    if (job.rows <= 0 || job.columns <= 0)
        return;
    ResamplePlan::Geometry geometry = ResamplePlan::Of(job);
    size_t positionBytes = job.positionBytes();
    if (job.interpolation == INTERP_BICUBIC) {
        Bicubic(geometry, job, positionBytes);
        return;
    }
    if (plan.Matches(geometry, job.positions, positionBytes)) {
        ++reused;
        if (kept.Answer(job))
            return;
    } else {
        plan.Make(geometry, job.positions, positionBytes);
        kept.Forget();
    }
    if (KeptChannels::CanKeep(job)) {
        kept.BlendAll(plan, job);
        return;
    }
    kept.Forget();
    BlendOneChannel(plan, job);
}
