// Little-endian fields: byte order, sign and width as a host on a little-endian machine
// lays them, independent of the native representation.
#include "host/protocol/le_field.h"
#include <gtest/gtest.h>

// Checks that the field types keep their value in a plain byte array, low byte first, and that set
// and get agree for signed and unsigned types. Some tests write a value and inspect the bytes,
// others start from bytes and read the value.
TEST(LeField, StoresLowByteFirst) {
    le32 value{};
    value.set(0x12345678);
    EXPECT_EQ(value.bytes[0], 0x78);
    EXPECT_EQ(value.bytes[1], 0x56);
    EXPECT_EQ(value.bytes[2], 0x34);
    EXPECT_EQ(value.bytes[3], 0x12);
    le16 shortValue{};
    shortValue.set(static_cast<int16_t>(0xBEEF));
    EXPECT_EQ(shortValue.bytes[0], 0xEF);
    EXPECT_EQ(shortValue.bytes[1], 0xBE);
}

TEST(LeField, ReadsSignedAndUnsignedFromTheSameBytes) {
    struct Case {
        uint8_t low, high;
        int16_t asSigned;
        uint16_t asUnsigned;
    };
    // The bytes 6C 8A form 0x8A6C, or 35436 unsigned; less 65536 that is -30100. The pairs 00 80
    // and FF 7F sit on either side of the sign change.
    const Case cases[] = {
        {0x00, 0x00, 0, 0},          {0xFF, 0xFF, -1, 0xFFFF},     {0x00, 0x80, -32768, 0x8000},
        {0xFF, 0x7F, 32767, 0x7FFF}, {0x6C, 0x8A, -30100, 0x8A6C}, {0x94, 0xFF, -108, 0xFF94},
    };
    for (const Case& c : cases) {
        le16 s{{c.low, c.high}};
        ule16 u{{c.low, c.high}};
        EXPECT_EQ(s.get(), c.asSigned) << int(c.low) << " " << int(c.high);
        EXPECT_EQ(u.get(), c.asUnsigned);
    }
    le32 wide{{0x00, 0x00, 0x00, 0x80}};
    EXPECT_EQ(wide.get(), INT32_MIN);
    ule32 wideUnsigned{{0x01, 0x00, 0x00, 0x80}};
    EXPECT_EQ(wideUnsigned.get(), 0x80000001u);
}

TEST(LeField, RoundTripsExtremes) {
    // The values 0x00010000 and -65536 have an empty low half, so losing the upper two bytes would
    // turn them into 0.
    for (int32_t v : {0, 1, -1, INT32_MAX, INT32_MIN, 0x00010000, -65536}) {
        le32 field{};
        field.set(v);
        EXPECT_EQ(field.get(), v);
    }
    // Evaluated while compiling, so set and get must stay usable in constant expressions.
    static_assert([] {
        le16 field{};
        field.set(-2);
        return field.get() == -2 && field.bytes[0] == 0xFE && field.bytes[1] == 0xFF;
    }());
}
