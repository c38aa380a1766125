// Catmull-Rom bicubic resampling (a = -0.5) over 4 x 4 pixels, each tap clamped to the
// bounds on its own. Bicubic needs no plan: every request computes its taps afresh.
#pragma once
#include "lumograph/resample/resample_job.h"

// `wideSamples`: the planes hold native uint16_t samples (the steps still count bytes).
void ResampleBicubic(const ResampleJob& job, bool wideSamples);
