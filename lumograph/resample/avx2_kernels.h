// The resampler's AVX2 loops, each giving the same results as its scalar twin bit for
// bit. Call them only where UseAvx2() says so.
#pragma once
#include "lumograph/resample/channel_blend.h"

// Bilinear blend of all 3 or 4 `channels` of every planned sample of whole pixels whose
// right neighbour is the next pixel (blend.right == channels), four samples at a time.
void BlendChannelsAvx2(int32_t channels, const ChannelBlend& blend);
