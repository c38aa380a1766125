// The resampler's AVX-512 (BW) loops, each giving the same results as its scalar twin
// bit for bit. Call them only where UseAvx512() says so.
#pragma once
#include "lumograph/resample/resample_job.h"

// Writes one channel of the kept pixels (`channels` bytes each, row after row) to a
// target whose pixels have the same layout (target.columnStep == channels), 64 bytes at
// a time through byte masks: no byte of the other channels is read or written.
void AnswerChannelAvx512(const uint8_t* kept, int32_t channels, int32_t rows, int32_t columns,
                         const TargetPlane& target);
