// Catmull-Rom bicubic resampling (a = -0.5) over 4 x 4 pixels, each tap clamped to the
// bounds on its own. Bicubic needs no plan: every request computes its taps afresh, or
// those of every channel of whole pixels at once.
#pragma once
#include "lumograph/resample/resample_job.h"

// `wideSamples`: the planes hold native uint16_t samples (the steps still count bytes).
void ResampleBicubic(const ResampleJob& job, bool wideSamples);

// Every channel of whole 8-bit pixels of 2 to 4 channels (source.columnStep of them):
// channel 0 to the target, all of them to `kept`, `columnStep` values per sample.
void ResampleBicubicChannels(const ResampleJob& job, uint8_t* kept);
