// The profile table's entries: the known values of a 200 x 100 area, the clamp at the
// rim, the centre entries and the degenerate small areas.
#include "engine/profile_table.h"
#include "tests/engine/mapping_support.h"
#include "tests/engine/profile_model.h"
#include <gtest/gtest.h>
#include <vector>

namespace {

std::vector<le32> Entries(int32_t count, int16_t diameter, int16_t amount) {
    std::vector<le32> entries(count);
    FillProfileEntries(entries.data(), count, diameter, amount);
    return entries;
}

// A 200 x 100 area: diameter 400, radius divisor 396, radius 565.
constexpr int16_t WIDE_DIAMETER = 400;
constexpr int32_t WIDE_COUNT = 566;

struct KnownEntry {
    int16_t amount;
    int32_t index;
    double value;
};

TEST(ProfileEntries, KnownValuesOfTheWideArea) {
    // At 198, u = 0.5: sin 45 deg / 0.5, arcsin 0.5 / 0.5 over a quarter turn, and their
    // halfway blends. At 1, u is 165/65536 and the source distance rounds to whole units
    // (105 for the bulge, 258 for the pinch), hence 0.6364 and 1.5636 rather than 2/pi and
    // pi/2, and 270/2/165 and 423/2/165 for the halves.
    const KnownEntry cases[] = {
        {100, 1, 0.6364}, {100, 198, 2.0 / 3}, {-100, 1, 1.5636}, {-100, 198, 1.41421},
        {50, 1, 0.81818}, {50, 198, 0.8333},   {-50, 1, 1.27878}, {-50, 198, 1.20711},
    };
    for (const KnownEntry& c : cases) {
        auto entries = Entries(WIDE_COUNT, WIDE_DIAMETER, c.amount);
        EXPECT_NEAR(ToDouble(entries[c.index].get()), c.value, 2e-4)
            << "amount " << c.amount << ", index " << c.index;
    }
}

TEST(ProfileEntries, RimAndBeyondAreOne) {
    // From u = 1.0 (index 396) on the normalised radius is clamped; amount 100 comes out
    // one unit high because the arctangent's quarter turn is a little above QUARTER_TURN.
    const struct {
        int16_t amount;
        int32_t low, high;
    } cases[] = {{100, 0x10001, 0x10001},
                 {-100, 0x10000, 0x10000},
                 {50, 0xFFFF, 0x10001},
                 {-50, 0xFFFF, 0x10001},
                 {0, 0x10000, 0x10000}};
    for (const auto& c : cases) {
        auto entries = Entries(WIDE_COUNT, WIDE_DIAMETER, c.amount);
        int outside = 0;
        for (int32_t i = 396; i < WIDE_COUNT; ++i)
            outside += entries[i].get() < c.low || entries[i].get() > c.high;
        EXPECT_EQ(outside, 0) << "amount " << c.amount << ": entries 396..565 outside [" << std::hex << c.low
                              << ", " << c.high << "], first " << entries[396].get();
    }
}

TEST(ProfileEntries, AmountZeroIsTheIdentity) {
    auto entries = Entries(WIDE_COUNT, WIDE_DIAMETER, 0);
    EXPECT_EQ(entries[0].get(), 0x7FFFFFFF); // 0 / 0, never used: it scales a zero offset
    int different = 0;
    for (int32_t i = 1; i < WIDE_COUNT; ++i)
        different += entries[i].get() != 0x10000;
    EXPECT_EQ(different, 0) << "entries other than 1.0 among 1.." << WIDE_COUNT - 1;
}

TEST(ProfileEntries, CentreEntryByAmountSign) {
    for (int16_t amount : {-1, -37, -100})
        EXPECT_EQ(Entries(WIDE_COUNT, WIDE_DIAMETER, amount)[0].get(), 0xFFFF) << "amount " << amount;
    for (int16_t amount : {1, 37, 100})
        EXPECT_EQ(Entries(WIDE_COUNT, WIDE_DIAMETER, amount)[0].get(), 0x7FFFFFFF) << "amount " << amount;
}

TEST(ProfileEntries, LargerSideOfTwoIsOneEverywhere) {
    // c - 4 = 0: every normalised radius saturates and is clamped, entry 0 included.
    for (int16_t amount : {-100, -37, 0, 37, 100}) {
        auto entries = Entries(6, 4, amount); // SHORTHYPOT(4, 4) = 5
        for (int32_t i = 0; i < 6; ++i)
            EXPECT_NEAR(ToDouble(entries[i].get()), 1.0, 3.0 / 65536)
                << "amount " << amount << ", index " << i;
    }
}

TEST(ProfileEntries, OnePixelAreaHasThreeEntries) {
    // c = 2, c - 4 = -2: the entries are defined (no fault); only entry 0 is ever used.
    for (int16_t amount : {-100, 0, 100}) {
        le32 entries[4];
        entries[3].set(0x5A5A5A5A);
        FillProfileEntries(entries, 3, 2, amount);
        EXPECT_EQ(entries[3].get(), 0x5A5A5A5A) << "wrote past the last entry, amount " << amount;
        EXPECT_EQ(entries[0].get(), amount < 0 ? 0xFFFF : 0x7FFFFFFF);
    }
}

// Every entry against g(u)/u in double precision, for sizes where the table is the
// whole story: the largest difference and how many entries exceed the bound.
TEST(ProfileEntries, AgreeWithTheDoubleModel) {
    for (int16_t side : {3, 17, 100, 200, 1000}) {
        auto diameter = static_cast<int16_t>(2 * side);
        int32_t count = SHORTHYPOT(diameter, diameter) + 1;
        for (int16_t amount : {-100, -37, 37, 100}) {
            auto entries = Entries(count, diameter, amount);
            ProfileModel model(side, side, amount, 0x10000, 0x10000);
            double worst = 0;
            int over = 0;
            // Inside the rim, where arcsin is steep the 16-bit normalised radius limits the
            // precision: compare up to 90 % of the radius there; pinch is smooth everywhere.
            int32_t last = amount < 0 ? count - 1 : (diameter - 4) * 9 / 10;
            for (int32_t i = 1; i <= last; ++i) {
                // n is rounded to 1/65536 before the division by u: that relative error
                // is 1/(u * 65536), plus a few units of the sine or arctangent.
                double u = std::min(1.0, double(i) / (diameter - 4));
                double bound = 4.0 / (u * 65536) + 1e-4;
                double diff = std::abs(ToDouble(entries[i].get()) - model.Scale(i));
                worst = std::max(worst, diff / bound);
                over += diff > bound;
            }
            EXPECT_EQ(over, 0) << "side " << side << ", amount " << amount << ": worst " << worst
                               << " times the bound";
        }
    }
}

} // namespace
