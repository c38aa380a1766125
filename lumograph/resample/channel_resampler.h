// Resampling of one 8-bit channel through a buffer of Fixed (16.16) source positions:
// nearest and bilinear through a plan kept for the requests that follow with the same
// positions (resample_plan.h), the other channels of whole pixels blended ahead and kept
// (kept_channels.h), bicubic computed afresh (bicubic.h) with its other channels kept
// too. Callers check that every address a request can reach is inside the buffers. One
// resampler serves one thread.
#pragma once
#include "lumograph/resample/kept_channels.h"
#include "lumograph/resample/resample_job.h"
#include "lumograph/resample/resample_plan.h"

class ChannelResampler {
  public:
    // Either request kind, as the job says.
    void Resample(const ResampleJob& job);
    // The source may change from here on: blended channels kept so far are dropped.
    void ForgetChannels() { kept.Forget(); }

    // How many requests reused the plan of the one before (for tests).
    int64_t reusedCount() const { return reused; }
    // How many requests were answered from channels blended ahead (for tests).
    int64_t keptCount() const { return kept.answerCount(); }

  private:
    // Answers the request from the channels kept when its positions are the plan's;
    // otherwise renews the plan (for bicubic, only its positions) and forgets them.
    bool AnsweredOrReplanned(const ResamplePlan::Geometry& geometry, const ResampleJob& job);

    ResamplePlan plan;
    KeptChannels kept;
    int64_t reused = 0;
};
