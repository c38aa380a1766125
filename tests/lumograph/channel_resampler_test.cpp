// The channel resampler against plain references: whole positions copy pixels exactly in
// every interpolation, nearest rounds halves up, positions are clamped to the bounds and
// nothing outside the bounds is ever read, bilinear matches a floating-point blend, and
// a reused plan gives the same pixels as a fresh one.
#include "lumograph/resample/channel_resampler.h"
#include "lumograph/resample/interpolation.h"
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {
// Positions in these tests are 16.16 fixed point, so ONE is one pixel and ONE / 2 half a pixel.
// The tests list positions, pack them into bytes with Pairs and pass them through Sample to a
// ChannelResampler, then compare the target with Source::At or with a sum worked out in double.
// The row test builds its own ResampleJob because its positions hold a column and no row. A
// resampler keeps its plan between calls, so the order of calls on one object matters where reuse
// is counted.
constexpr int32_t ONE = 65536;

// A 2-channel source of 9 x 6 pixels; channel k of (row, column) = 20 * row + 3 * column + 100 * k,
// and one sentinel column and row (255) around the 8 x 5 area the tests sample.
struct Source {
    // The largest value in the sampled area is 20 * 4 + 3 * 7 + 100 = 201, so no pixel there wraps
    // in a byte or equals the sentinel 255. Enlarging the source or its steps must keep that true.
    static constexpr int32_t WIDTH = 9, HEIGHT = 6, CHANNELS = 2;
    std::vector<uint8_t> bytes = std::vector<uint8_t>(WIDTH * HEIGHT * CHANNELS);
    Source() {
        for (int32_t r = 0; r < HEIGHT; ++r)
            for (int32_t c = 0; c < WIDTH; ++c)
                for (int32_t k = 0; k < CHANNELS; ++k)
                    bytes[(r * WIDTH + c) * CHANNELS + k] =
                        r == HEIGHT - 1 || c == WIDTH - 1 ? 255
                                                          : static_cast<uint8_t>(20 * r + 3 * c + 100 * k);
    }
    uint8_t At(int32_t r, int32_t c, int32_t k) const { return bytes[(r * WIDTH + c) * CHANNELS + k]; }
    // The channels are interleaved: channel k starts k bytes in, the next row is 18 bytes on and
    // the next pixel 2 bytes on. The plane points into `bytes`, so the Source must outlive it.
    SourcePlane Plane(int32_t k) const { return SourcePlane{bytes.data() + k, WIDTH * CHANNELS, CHANNELS}; }
};
// The ends are exclusive: rows 0..4 and columns 0..7 may be read, which leaves row 5 and column 8
// as the sentinel.
const SampleBounds INNER{0, Source::HEIGHT - 1, 0, Source::WIDTH - 1};

// Packs each position as 8 bytes in the machine's byte order, the row first and the column second.
// For {ONE, 2 * ONE}, bytes 0..3 hold 65536 and bytes 4..7 hold 131072.
std::vector<uint8_t> Pairs(const std::vector<std::pair<int32_t, int32_t>>& positions) {
    std::vector<uint8_t> bytes(positions.size() * 8);
    for (size_t i = 0; i < positions.size(); ++i) {
        std::memcpy(&bytes[8 * i], &positions[i].first, 4);
        std::memcpy(&bytes[8 * i + 4], &positions[i].second, 4);
    }
    return bytes;
}

// Runs one job of row and column pairs into a packed one-channel target, whose row step is
// therefore `columns`. The caller must pass rows * columns positions of 8 bytes each, as nothing
// here checks the length.
std::vector<uint8_t> Sample(ChannelResampler& resampler, const Source& source,
                            const std::vector<uint8_t>& positions, int32_t rows, int32_t columns,
                            int16_t interpolation, int32_t k = 0, const SampleBounds& bounds = INNER) {
    std::vector<uint8_t> target(static_cast<size_t>(rows * columns), 0);
    resampler.Resample(ResampleJob{false, positions.data(), rows, columns, source.Plane(k),
                                   TargetPlane{target.data(), columns, 1}, bounds, interpolation, false});
    return target;
}

class EveryInterpolation : public ::testing::TestWithParam<int16_t> {};

// With no fraction in the position, the neighbours must get zero weight, so bilinear and bicubic
// have to return the same byte as nearest. The second pass of the loop over k samples the other
// channel at the same positions.
TEST_P(EveryInterpolation, WholePositionsCopyPixelsExactly) {
    Source source;
    ChannelResampler resampler;
    std::vector<std::pair<int32_t, int32_t>> positions;
    for (int32_t r = 0; r < 5; ++r)
        for (int32_t c = 0; c < 8; ++c)
            positions.push_back({(4 - r) * ONE, c * ONE}); // upside down, so a lost row order shows
    for (int32_t k = 0; k < 2; ++k) {
        std::vector<uint8_t> target = Sample(resampler, source, Pairs(positions), 5, 8, GetParam(), k);
        for (int32_t r = 0; r < 5; ++r)
            for (int32_t c = 0; c < 8; ++c)
                ASSERT_EQ(target[r * 8 + c], source.At(4 - r, c, k))
                    << "row " << r << " column " << c << " k " << k;
    }
}

// A position is clamped before it is rounded or split into pixel and fraction. The last pair shows
// why the order matters: INT32_MAX plus the rounding half 32768 no longer fits 32 bits.
TEST_P(EveryInterpolation, PositionsOutsideTheBoundsTakeTheEdgeAndNeverTheSentinel) {
    Source source;
    ChannelResampler resampler;
    // Far outside, just outside and on the last pixel of each edge.
    std::vector<std::pair<int32_t, int32_t>> positions = {
        {-50 * ONE, -50 * ONE}, {-1, 3 * ONE},        {2 * ONE, -ONE / 3}, {4 * ONE + 1, 2 * ONE},
        {2 * ONE, 7 * ONE + 1}, {90 * ONE, 90 * ONE}, {4 * ONE, 7 * ONE},  {INT32_MIN, INT32_MAX},
    };
    std::vector<uint8_t> target = Sample(resampler, source, Pairs(positions), 1, 8, GetParam());
    // One source pixel for each position above, in the same order; {INT32_MIN, INT32_MAX}, for
    // instance, clamps to row 0 and column 7.
    const uint8_t expected[] = {source.At(0, 0, 0), source.At(0, 3, 0), source.At(2, 0, 0),
                                source.At(4, 2, 0), source.At(2, 7, 0), source.At(4, 7, 0),
                                source.At(4, 7, 0), source.At(0, 7, 0)};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(target[i], expected[i]) << "position " << i;
}

INSTANTIATE_TEST_SUITE_P(Codes, EveryInterpolation,
                         ::testing::Values(INTERP_NEAREST, INTERP_BILINEAR, INTERP_BICUBIC));

TEST(NearestResampling, RoundsHalvesUp) {
    Source source;
    ChannelResampler resampler;
    // Half a pixel is 32768, so column 2.5 is 163840 and goes to 3, while 163839 goes to 2. The
    // case at -0.5 must end on column 0, and 6.5 reaches the last column in bounds, 7.
    struct Case {
        int32_t column;
        int32_t expectedColumn;
    } cases[] = {{2 * ONE + ONE / 2, 3},
                 {2 * ONE + ONE / 2 - 1, 2},
                 {-ONE / 2, 0},
                 {ONE / 2, 1},
                 {6 * ONE + ONE / 2, 7}};
    for (const Case& c : cases) {
        std::vector<uint8_t> target =
            Sample(resampler, source, Pairs({{ONE, c.column}}), 1, 1, INTERP_NEAREST);
        EXPECT_EQ(target[0], source.At(1, c.expectedColumn, 0)) << "column position " << c.column;
    }
}

// The reference clamps first and blends afterwards, in double. A difference of one is allowed for
// the rounding of the fixed-point weights and of the result.
TEST(BilinearResampling, MatchesAFloatingPointBlendWithinOne) {
    Source source;
    ChannelResampler resampler;
    std::mt19937 random(7);
    // The ranges reach one pixel past the bounds on each side, so part of the positions are
    // clamped ones.
    std::uniform_int_distribution<int32_t> row(-ONE, 5 * ONE), column(-ONE, 8 * ONE);
    std::vector<std::pair<int32_t, int32_t>> positions;
    for (int i = 0; i < 400; ++i)
        positions.push_back({row(random), column(random)});
    std::vector<uint8_t> target = Sample(resampler, source, Pairs(positions), 20, 20, INTERP_BILINEAR, 1);
    for (size_t i = 0; i < positions.size(); ++i) {
        double v = std::clamp(positions[i].first / 65536.0, 0.0, 4.0);
        double h = std::clamp(positions[i].second / 65536.0, 0.0, 7.0);
        // The upper left pixel stops at row 3 and column 6 so that its neighbours stay inside the
        // bounds. At v = 4 this gives r0 = 3 and fy = 1, which takes row 4 in full without
        // touching the sentinel row.
        int r0 = std::min(static_cast<int>(v), 3), c0 = std::min(static_cast<int>(h), 6);
        double fy = v - r0, fx = h - c0;
        double top = source.At(r0, c0, 1) * (1 - fx) + source.At(r0, c0 + 1, 1) * fx;
        double bottom = source.At(r0 + 1, c0, 1) * (1 - fx) + source.At(r0 + 1, c0 + 1, 1) * fx;
        EXPECT_NEAR(target[i], top * (1 - fy) + bottom * fy, 1.0) << "at " << v << ", " << h;
    }
}

TEST(BicubicResampling, KeepsAConstantAndFollowsARamp) {
    Source source;
    ChannelResampler resampler;
    // Along a row the source rises by 3 a column: cubic reproduces linear ramps exactly
    // away from the clamped edges.
    std::vector<std::pair<int32_t, int32_t>> positions;
    // The columns run from 2 to 3.875 in steps of an eighth. The four cubic taps then cover
    // columns 1 to 5 at most, clear of both edges.
    for (int i = 0; i < 16; ++i)
        positions.push_back({2 * ONE, 2 * ONE + i * ONE / 8});
    std::vector<uint8_t> target = Sample(resampler, source, Pairs(positions), 1, 16, INTERP_BICUBIC);
    // Row 2 of channel 0 is 40 + 3 * column. At i = 4 that is 47.5, which a byte can hold only as
    // 47 or 48, hence the tolerance just above one half.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(target[i], 40 + 3 * (2 + i / 8.0), 0.51) << i;
}

TEST(PlanReuse, TheNextChannelReusesThePlanAndChangedPositionsDoNot) {
    Source source;
    ChannelResampler resampler;
    std::vector<std::pair<int32_t, int32_t>> positions;
    for (int i = 0; i < 12; ++i)
        positions.push_back({i * ONE / 3, (11 - i) * ONE / 2});
    std::vector<uint8_t> bytes = Pairs(positions);
    std::vector<uint8_t> first = Sample(resampler, source, bytes, 3, 4, INTERP_BILINEAR, 1);
    EXPECT_EQ(resampler.reusedCount(), 0);
    // Only the channel differs from the call before, and the plan depends on positions, not on
    // pixels, so the count rises to 1. The pixels themselves are not needed here.
    Sample(resampler, source, bytes, 3, 4, INTERP_BILINEAR, 0);
    EXPECT_EQ(resampler.reusedCount(), 1);
    // Same buffer, new contents: a fresh plan, and the same pixels as a fresh resampler.
    positions[5].second += ONE;
    std::vector<uint8_t> changed = Pairs(positions);
    // Position 5 moved from column 3 to column 4, which raises its pixel by 3. A stale plan would
    // return `first` again, and the count would go to 2.
    std::vector<uint8_t> again = Sample(resampler, source, changed, 3, 4, INTERP_BILINEAR, 1);
    EXPECT_EQ(resampler.reusedCount(), 1);
    ChannelResampler fresh;
    EXPECT_EQ(again, Sample(fresh, source, changed, 3, 4, INTERP_BILINEAR, 1));
    EXPECT_NE(again, first);
}

// Here the job's first flag is true: a position is one 4-byte column, and the source row follows
// from the target row.
TEST(RowResampling, TakesEachTargetRowFromItsOwnSourceRow) {
    Source source;
    ChannelResampler resampler;
    for (int16_t interpolation : {INTERP_NEAREST, INTERP_BILINEAR, INTERP_BICUBIC}) {
        // Three rows of the same horizontal positions: whole, half and out of bounds.
        std::vector<int32_t> positions;
        for (int r = 0; r < 3; ++r)
            for (int32_t h : {7 * ONE, ONE + ONE / 2, -3 * ONE})
                positions.push_back(h);
        std::vector<uint8_t> bytes(positions.size() * 4);
        std::memcpy(bytes.data(), positions.data(), bytes.size());
        std::vector<uint8_t> target(9);
        // Rows 1..3 of the source.
        SourcePlane plane = source.Plane(0);
        // Moving the base down one row makes target row r read source row r + 1. A resampler that
        // read the first row for every target row would fail from r = 1 on.
        plane.base += plane.rowStep;
        resampler.Resample(ResampleJob{true, bytes.data(), 3, 3, plane, TargetPlane{target.data(), 3, 1},
                                       INNER, interpolation, false});
        for (int r = 0; r < 3; ++r) {
            EXPECT_EQ(target[r * 3], source.At(r + 1, 7, 0));
            // Column 1.5 lies midway between two pixels. In source row 1 these are 23 and 26, so
            // nearest gives 26, while the others may give 24 or 25 for 24.5.
            if (interpolation == INTERP_NEAREST) // 1.5 rounds up
                EXPECT_EQ(target[r * 3 + 1], source.At(r + 1, 2, 0));
            else
                EXPECT_NEAR(target[r * 3 + 1], (source.At(r + 1, 1, 0) + source.At(r + 1, 2, 0)) / 2.0, 0.51);
            EXPECT_EQ(target[r * 3 + 2], source.At(r + 1, 0, 0));
        }
    }
}
} // namespace
