// RadialIndexes (carried, and in lanes) for every pair of 16-bit offsets, as rows of 128
// columns stepping by one quarter pixel and by the largest carried step, checked against the definition of
// the floor root (r^2 <= n < (r+1)^2), and the lanes' root of every radicand. Seconds, so only on request
// (label exhaustive).
#include "engine/coordinate_mapping.h"
#include "engine/lane_rows.h"
#include <algorithm>
#include <gtest/gtest.h>

namespace {

using RowIndexes = void (*)(const Fixed*, int32_t, Fixed, int32_t*);

void InLanes(const Fixed* dxs, int32_t columns, Fixed dy, int32_t* indexes) {
    int32_t done = RadialIndexesInLanes(dxs, columns, dy, indexes);
    RadialIndexes(dxs + done, columns - done, dy, indexes + done);
}

void SweepEveryPair(int32_t step, RowIndexes rowIndexes) {
    long wrong = 0;
    Fixed dxs[128];
    int32_t indexes[128];
    for (int32_t qy = -32768; qy <= 32767; ++qy)
        for (int32_t phase = 0; phase < step; ++phase)
            for (int32_t start = -32768 + phase; start <= 32767; start += 128 * step) {
                int32_t columns = 0;
                for (int32_t q = start; columns < 128 && q <= 32767; q += step)
                    dxs[columns++] = static_cast<Fixed>(static_cast<uint32_t>(q) << 14);
                rowIndexes(dxs, columns, static_cast<Fixed>(static_cast<uint32_t>(qy) << 14), indexes);
                for (int32_t c = 0; c < columns; ++c) {
                    // The index is the root's low 16 bits as a short.
                    int64_t qx = start + c * step, n = qx * qx + int64_t{qy} * qy;
                    int64_t r = static_cast<uint16_t>(indexes[c]);
                    bool good =
                        indexes[c] == static_cast<int16_t>(indexes[c]) && r * r <= n && (r + 1) * (r + 1) > n;
                    if (!good && ++wrong <= 3)
                        ADD_FAILURE() << "(" << qx << ", " << qy << ") gave " << r;
                }
            }
    EXPECT_EQ(wrong, 0);
}

TEST(RadialIndexesExhaustive, EveryPairStepOne) {
    SweepEveryPair(1, RadialIndexes);
}

TEST(RadialIndexesExhaustive, EveryPairLargestCarriedStep) {
    SweepEveryPair(8, RadialIndexes);
}

TEST(RadialIndexesExhaustive, EveryPairInLanes) {
    if (!LaneRowsInUse())
        GTEST_SKIP() << "the processor has no 256-bit lanes";
    SweepEveryPair(1, InLanes);
}

// The lanes' root of every radicand from 0 to 2^31, against the floor root carried up
// from 0 in 64 bits.
TEST(RadialIndexesExhaustive, EveryRadicandInLanes) {
    if (!LaneRowsInUse())
        GTEST_SKIP() << "the processor has no 256-bit lanes";
    constexpr uint64_t LARGEST = uint64_t{1} << 31;
    long wrong = 0;
    uint64_t root = 0;
    for (uint64_t first = 0; first <= LARGEST; first += 8) {
        uint32_t radicands[8], roots[8];
        for (uint64_t k = 0; k < 8; ++k)
            radicands[k] = static_cast<uint32_t>(std::min(first + k, LARGEST));
        FloorRootsInLanes(radicands, roots);
        for (uint64_t k = 0; k < 8 && first + k <= LARGEST; ++k) {
            while ((root + 1) * (root + 1) <= first + k)
                ++root;
            if (roots[k] != root && ++wrong <= 3)
                ADD_FAILURE() << first + k << " gave " << roots[k] << ", not " << root;
        }
    }
    EXPECT_EQ(wrong, 0);
}

} // namespace
