/*
 * Answers a request from channels kept by an earlier one where it can, and otherwise computes it.
 * Resample first lets AnsweredOrReplanned compare the positions with the plan's, so the plan is
 * current by the time a blend reads it. After that, either every channel of the pixels is computed
 * and kept for later requests, or just the one asked for.
 */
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

bool ChannelResampler::AnsweredOrReplanned(const ResamplePlan::Geometry& geometry, const ResampleJob& job) {
    size_t positionBytes = job.positionBytes();
    if (plan.Matches(geometry, job.positions, positionBytes)) {
        ++reused;
        return kept.Answer(job);
    }
    // The kept channels were sampled at the old positions: left in place, they could answer a
    // later request that matches the new plan.
    kept.Forget();
    if (geometry.interpolation == INTERP_BICUBIC)
        plan.Remember(geometry, job.positions, positionBytes);
    else
        plan.Make(geometry, job.positions, positionBytes);
    return false;
}

void ChannelResampler::Resample(const ResampleJob& job) {
    if (job.rows <= 0 || job.columns <= 0)
        return;
    ResamplePlan::Geometry geometry = ResamplePlan::Of(job);
    if (AnsweredOrReplanned(geometry, job))
        return;
    bool keep = KeptChannels::CanKeep(job);
    if (job.interpolation == INTERP_BICUBIC && keep) {
        kept.BicubicAll(job);
    } else if (keep) {
        kept.BlendAll(plan, job);
    } else if (job.interpolation == INTERP_BICUBIC) {
        // When the positions matched, AnsweredOrReplanned left the earlier channels in place, so
        // they are dropped here.
        kept.Forget();
        ResampleBicubic(job, false);
    } else {
        kept.Forget();
        BlendOneChannel(plan, job);
    }
}
