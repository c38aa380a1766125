// Resampling of one 16-bit channel (native uint16_t samples; steps in bytes) through the
// same Fixed positions, bounds and interpolation as an 8-bit request, with the same
// arithmetic at 16 bits: the host's own 16-bit copy of an image follows each request
// the plug-in makes for the 8-bit one, so both carry the same distortion.
#pragma once
#include "lumograph/resample/channel_resampler.h"

// `positions` as for ChannelResampler::Resample2D.
void ResampleWide2D(const uint8_t* positions, int32_t rows, int32_t columns, const SourcePlane& source,
                    const TargetPlane& target, const SampleBounds& bounds, int16_t interpolation);
// `positions` as for ChannelResampler::ResampleRows.
void ResampleWideRows(const uint8_t* positions, int32_t rows, int32_t columns, const SourcePlane& source,
                      const TargetPlane& target, const SampleBounds& bounds, int16_t interpolation);
