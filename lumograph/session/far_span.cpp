/*
 * Finds the lowest and highest byte a strided area can touch and has that whole span converted in
 * one call.
 */
#include "lumograph/session/far_span.h"
#include "platform/kernel.h"
#include <algorithm>

uint8_t* ResolveFarArea(FARPTR base, int64_t rows, int64_t columns, int64_t rowStep, int64_t columnStep,
                        int64_t elementBytes) {
    if (rows <= 0 || columns <= 0 || elementBytes <= 0)
        return nullptr;
    // The extreme offsets are at corners whatever the signs of the steps.
    int64_t lastRow = (rows - 1) * rowStep, lastColumn = (columns - 1) * columnStep;
    // Three rows at step -100 with ten one-byte columns at step 1 give low -200, high 10 and a
    // span of 210.
    int64_t low = std::min<int64_t>(0, lastRow) + std::min<int64_t>(0, lastColumn);
    int64_t high = std::max<int64_t>(0, lastRow) + std::max<int64_t>(0, lastColumn) + elementBytes;
    int64_t span = high - low;
    if (low < INT32_MIN || span > UINT32_MAX)
        return nullptr;
    auto* first =
        static_cast<uint8_t*>(FarToNative(FarAdd(base, static_cast<int32_t>(low)), static_cast<DWORD>(span)));
    // Undoes the shift to the lowest byte, so the answer matches `base`.
    return first ? first - low : nullptr;
}
