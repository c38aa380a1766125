// The resampler's AVX2 loops, each giving the same results as its scalar twin bit for
// bit. Call them only where UseAvx2() says so.
#pragma once
#include "lumograph/resample/channel_blend.h"

// PlanBilinearFour (sse41_kernels.h) eight samples at a time.
size_t PlanBilinearEight(const uint8_t* positions, size_t samples, const SampleBounds& bounds,
                         bool rowNeighbour, bool columnNeighbour, int32_t rowStep, int32_t columnStep,
                         ptrdiff_t* offsets, uint32_t* weights, uint8_t* copy);

// The nearest 2D plan eight samples at a time, with the same checks as PlanBilinearEight.
size_t PlanNearestEight(const uint8_t* positions, size_t samples, const SampleBounds& bounds, int32_t rowStep,
                        int32_t columnStep, ptrdiff_t* offsets, uint32_t* weights);

// Bilinear blend of all 3 or 4 `channels` of every planned sample of whole pixels whose
// right neighbour is the next pixel (blend.right == channels), four samples at a time.
void BlendChannelsAvx2(int32_t channels, const ChannelBlend& blend);
