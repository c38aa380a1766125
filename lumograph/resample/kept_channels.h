// The channels of interleaved pixels blended ahead. When a request reads channel 0 of
// whole pixels, every channel is blended in the same pass and kept; the requests that
// follow with the same plan for the other channels are answered from what was kept,
// until the plan or the source changes.
#pragma once
#include "lumograph/resample/resample_job.h"
#include "lumograph/resample/resample_plan.h"
#include <vector>

class KeptChannels {
  public:
    // Whether a request's pixels can be blended ahead: whole pixels of 2 to 4 channels.
    static bool CanKeep(const ResampleJob& job);
    // Blends every channel of the job's pixels with the plan, writes channel 0 and keeps
    // them all.
    void BlendAll(const ResamplePlan& plan, const ResampleJob& job);
    // As BlendAll for a bicubic request.
    void BicubicAll(const ResampleJob& job);
    // Writes a later channel of the pixels kept, if the job asks for one; false otherwise.
    bool Answer(const ResampleJob& job);
    void Forget() { channels = 0; }

    // How many requests were answered from what was kept (for tests).
    int64_t answerCount() const { return answers; }

  private:
    std::vector<uint8_t> values; // per sample `channels` values, of the source at `base`
    const uint8_t* base = nullptr;
    int32_t channels = 0;
    int64_t answers = 0;
};
