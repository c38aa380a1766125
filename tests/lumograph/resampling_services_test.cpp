// Both resampling services through the service provider's one path: a well-formed record
// of either kind is served with the pixels the resampler gives for the same request (so
// each record's fields land where they belong), and every fault of either kind is refused
// with its own message and leaves the target as it was.
#include "host/protocol/plugin_codes.h"
#include "host/protocol/service_records.h"
#include "lumograph/resample/channel_resampler.h"
#include "lumograph/resample/interpolation.h"
#include "lumograph/session/far_block.h"
#include "lumograph/session/service_provider.h"
#include "platform/kernel.h"
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {
// Sends resampling requests through ServiceProvider::Dispatch and compares the outcome with a
// direct ChannelResampler call or with an expected refusal. Blocks holds the memory of one
// request, Serve writes a record into it with at most one Fault, and Dispatch gets the address of
// a cell that points to the record. Expected must get the same Blocks that was served, because it
// reads the random source and positions from there. Every case builds a fresh Blocks, so nothing
// carries over from one request to the next.
constexpr int32_t WIDTH = 12, HEIGHT = 8, CHANNELS = 3;
// The output is 5 rows of 6 pixels. For the rows kind ROWS also counts the source rows, so it must
// not exceed HEIGHT.
constexpr int32_t ROWS = 5, COLUMNS = 6;

// Each value but NONE spoils a single value of an otherwise good request, so a refusal points to
// one check.
enum class Fault { NONE, RECORD_OUTSIDE, EMPTY_BOUNDS, POSITIONS_OUTSIDE, SOURCE_OUTSIDE, TARGET_OUTSIDE };

// The members are allocated before the constructor body fills the source and positions. The target
// is not filled here, and the refusal test relies on it starting as zeros.
struct Blocks {
    std::unique_ptr<FarBlock> source = FarBlock::Allocate(WIDTH * HEIGHT * CHANNELS, true);
    // Eight bytes, or two 4-byte values, for each of the 30 output pixels: 240 bytes.
    std::unique_ptr<FarBlock> positions = FarBlock::Allocate(ROWS * COLUMNS * 8, true);
    std::unique_ptr<FarBlock> target = FarBlock::Allocate(ROWS * COLUMNS, true);
    std::unique_ptr<FarBlock> record = FarBlock::Allocate(sizeof(ResampleRequest), true);
    std::unique_ptr<FarBlock> cell = FarBlock::Allocate(sizeof(ServiceCell), true);
    Blocks() {
        std::mt19937 random(13);
        for (size_t i = 0; i < source->size(); ++i)
            source->data()[i] = static_cast<uint8_t>(random());
        // The range reaches from 65536 below zero up to 12 * 65536 = 786432, so positions at and
        // beyond the edges of the source can occur too.
        std::uniform_int_distribution<int32_t> position(-65536, WIDTH * 65536);
        for (size_t i = 0; i < positions->size(); i += 4) {
            int32_t value = position(random);
            std::memcpy(positions->data() + i, &value, 4);
        }
    }
};

// The fields both records share, channel 1 of the source into the target.
template <typename Request> void FillCommon(Request& r, const Blocks& b, Fault fault) {
    // Starting 8 bytes before the end leaves room for two 4-byte values, far too few for 30
    // positions of either kind.
    r.coords.set(fault == Fault::POSITIONS_OUTSIDE
                     ? FarAdd(b.positions->address(), static_cast<int32_t>(b.positions->size()) - 8)
                     : b.positions->address());
    r.source.set(FarAdd(b.source->address(), 1));
    r.target.set(b.target->address());
    r.rows.set(ROWS);
    r.columns.set(COLUMNS);
    // The good step of 36 puts the last 2D sample at 1 + 7 * 36 + 11 * 3 = 286, inside the 288
    // bytes. With the doubled step of 72 even row 4, the last one of a rows request, starts at 1 +
    // 4 * 72 = 289, so both kinds overrun.
    r.sourceRowStep.set(fault == Fault::SOURCE_OUTSIDE ? WIDTH * CHANNELS * 2 : WIDTH * CHANNELS);
    r.sourceColumnStep.set(CHANNELS);
    // With a step of 7 the last pixel lands at 4 * 7 + 5 = 33, past the 30 bytes of the target.
    r.targetRowStep.set(fault == Fault::TARGET_OUTSIDE ? COLUMNS + 1 : COLUMNS);
    r.targetColumnStep.set(1);
    r.resampleParam.set(INTERP_BILINEAR);
}

// Serves one request of the kind (`code`) with the fault; answers the refusal.
std::string Serve(Blocks& b, int16_t code, Fault fault) {
    bool rows = code == HOSTSVC_RESAMPLE_ROWS;
    if (rows) {
        auto& r = b.record->As<RowResampleRequest>();
        FillCommon(r, b, fault);
        r.sourceLeft.set(0);
        // The right bound is exclusive: 12 takes in columns 0 to 11, and 0 equals the left bound
        // and leaves none.
        r.sourceRight.set(fault == Fault::EMPTY_BOUNDS ? 0 : WIDTH);
    } else {
        auto& r = b.record->As<ResampleRequest>();
        FillCommon(r, b, fault);
        r.sourceTop.set(0);
        r.sourceBottom.set(fault == Fault::EMPTY_BOUNDS ? 0 : HEIGHT);
        r.sourceLeft.set(0);
        r.sourceRight.set(WIDTH);
    }
    // A rows record is 4 bytes shorter: at 10 bytes before the end neither fits.
    b.cell->As<ServiceCell>().value.set(
        fault == Fault::RECORD_OUTSIDE
            ? FarAdd(b.record->address(), static_cast<int32_t>(b.record->size()) - 10)
            : b.record->address());
    // A new provider for each request, so the refusal returned cannot stem from an earlier one.
    ServiceProvider services;
    services.Dispatch(code, b.cell->address());
    return services.refusal();
}

// The resampler's own answer to the well-formed request.
std::vector<uint8_t> Expected(const Blocks& b, bool rows) {
    std::vector<uint8_t> target(ROWS * COLUMNS);
    // Serve sets no top or bottom in a rows record, so here the 5 output rows bound the source
    // instead.
    SampleBounds bounds{0, rows ? ROWS : HEIGHT, 0, WIDTH};
    ResampleJob job{rows,
                    b.positions->data(),
                    ROWS,
                    COLUMNS,
                    SourcePlane{b.source->data() + 1, WIDTH * CHANNELS, CHANNELS},
                    TargetPlane{target.data(), COLUMNS, 1},
                    bounds,
                    INTERP_BILINEAR,
                    false};
    ChannelResampler resampler;
    resampler.Resample(job);
    return target;
}

TEST(ResamplingServices, AWellFormedRecordOfEitherKindIsServedAsTheResamplerAnswers) {
    for (int16_t code : {HOSTSVC_RESAMPLE_2D, HOSTSVC_RESAMPLE_ROWS}) {
        Blocks b;
        EXPECT_EQ(Serve(b, code, Fault::NONE), "") << code;
        std::vector<uint8_t> served(b.target->data(), b.target->data() + b.target->size());
        // Target steps of 6 and 1 pack the 30 pixels without gaps, so the block compares directly
        // with the resampler's vector.
        EXPECT_EQ(served, Expected(b, code == HOSTSVC_RESAMPLE_ROWS)) << code;
    }
}

struct RefusalCase {
    int16_t code;
    Fault fault;
    const char* refusal;
};

TEST(ResamplingServices, EveryFaultOfEitherKindIsRefusedWithItsOwnMessage) {
    // The wording differs between the kinds, so a matching message also shows that the right
    // kind's checks ran.
    const RefusalCase cases[] = {
        {HOSTSVC_RESAMPLE_2D, Fault::RECORD_OUTSIDE,
         "the plug-in's resampling request lies outside its memory"},
        {HOSTSVC_RESAMPLE_2D, Fault::EMPTY_BOUNDS, "the plug-in asked to resample from empty source bounds"},
        {HOSTSVC_RESAMPLE_2D, Fault::POSITIONS_OUTSIDE,
         "the plug-in asked to resample positions outside the buffers it was given"},
        {HOSTSVC_RESAMPLE_2D, Fault::SOURCE_OUTSIDE,
         "the plug-in asked to resample source pixels outside the buffers it was given"},
        {HOSTSVC_RESAMPLE_2D, Fault::TARGET_OUTSIDE,
         "the plug-in asked to resample target pixels outside the buffers it was given"},
        {HOSTSVC_RESAMPLE_ROWS, Fault::RECORD_OUTSIDE,
         "the plug-in's row resampling request lies outside its memory"},
        {HOSTSVC_RESAMPLE_ROWS, Fault::EMPTY_BOUNDS,
         "the plug-in asked to resample rows from empty source bounds"},
        {HOSTSVC_RESAMPLE_ROWS, Fault::POSITIONS_OUTSIDE,
         "the plug-in asked to resample rows from positions outside the buffers it was given"},
        {HOSTSVC_RESAMPLE_ROWS, Fault::SOURCE_OUTSIDE,
         "the plug-in asked to resample rows from source pixels outside the buffers it was given"},
        {HOSTSVC_RESAMPLE_ROWS, Fault::TARGET_OUTSIDE,
         "the plug-in asked to resample rows from target pixels outside the buffers it was given"},
    };
    for (const RefusalCase& c : cases) {
        Blocks b;
        EXPECT_EQ(Serve(b, c.code, c.fault), c.refusal) << c.code << " " << static_cast<int>(c.fault);
        for (size_t i = 0; i < b.target->size(); ++i)
            ASSERT_EQ(b.target->data()[i], 0) << c.refusal << ": target byte " << i << " written";
    }
}
} // namespace
