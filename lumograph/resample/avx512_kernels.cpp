#include "lumograph/resample/avx512_kernels.h"
#include <immintrin.h>

__attribute__((target("avx512f,avx512bw"))) void AnswerChannelAvx512(const uint8_t* kept, int32_t channels,
                                                                     int32_t rows, int32_t columns,
                                                                     const TargetPlane& target) {
    // phases[q]: the bytes t of a 64-byte run starting at q past a pixel's first that
    // are pixels' first bytes.
    uint64_t phases[4] = {};
    for (int32_t q = 0; q < channels; ++q)
        for (int32_t t = 0; t < 64; ++t)
            if ((q + t) % channels == 0)
                phases[q] |= uint64_t{1} << t;
    const ptrdiff_t rowBytes = static_cast<ptrdiff_t>(columns - 1) * channels + 1; // to the last one read
    for (int32_t r = 0; r < rows; ++r, kept += static_cast<ptrdiff_t>(columns) * channels) {
        uint8_t* out = target.base + r * target.rowStep;
        for (ptrdiff_t j = 0; j < rowBytes; j += 64) {
            __mmask64 mask = phases[j % channels];
            if (rowBytes - j < 64)
                mask &= (uint64_t{1} << (rowBytes - j)) - 1;
            _mm512_mask_storeu_epi8(out + j, mask, _mm512_maskz_loadu_epi8(mask, kept + j));
        }
    }
}
