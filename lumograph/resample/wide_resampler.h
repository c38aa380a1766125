// Resampling of one 16-bit channel (native uint16_t samples; steps in bytes) through the
// same Fixed positions, bounds and interpolation as an 8-bit request, with the same
// arithmetic at 16 bits: the host's own 16-bit copy of an image follows each request
// the plug-in makes for the 8-bit one, so both carry the same distortion.
#pragma once
#include "lumograph/resample/resample_job.h"

// Either request kind, as the job says; `wholePixels` is not used.
void ResampleWide(const ResampleJob& job);
