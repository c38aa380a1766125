// The resampler's SSE 4.1 loops, each giving the same results as its scalar twin bit for
// bit. Call them only where UseSse41() says so.
#pragma once
#include "lumograph/resample/channel_blend.h"
#include "lumograph/resample/resample_job.h"

// The bilinear 2D plan four samples at a time, in 32-bit lanes: the caller has checked
// that every bound fits a Fixed and every offset 31 bits. Copies the positions it reads
// to `copy`; answers how many samples it planned (the rest are the scalar loop's).
size_t PlanBilinearFour(const uint8_t* positions, size_t samples, const SampleBounds& bounds,
                        bool rowNeighbour, bool columnNeighbour, int32_t rowStep, int32_t columnStep,
                        ptrdiff_t* offsets, uint32_t* weights, uint8_t* copy);

// Bilinear blend of all 3 or 4 `channels` of every planned sample of whole pixels whose
// right neighbour is the next pixel (blend.right == channels).
void BlendChannelsSse41(int32_t channels, const ChannelBlend& blend);
