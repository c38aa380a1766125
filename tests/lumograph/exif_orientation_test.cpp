// The EXIF orientation as files carry it: both byte orders, the tag among others, and
// damaged structures that must read as 1 without a byte outside the data being touched.
#include "lumograph/image/exif_orientation.h"
#include <gtest/gtest.h>

namespace {
// A TIFF structure with `entries` directory entries, the orientation (value `value`)
// last; big-endian when `big`.
std::vector<uint8_t> Exif(bool big, int entries, int value) {
    std::vector<uint8_t> bytes = big ? std::vector<uint8_t>{'M', 'M', 0, 42, 0, 0, 0, 8}
                                     : std::vector<uint8_t>{'I', 'I', 42, 0, 8, 0, 0, 0};
    auto u16 = [&](int v) {
        bytes.push_back(static_cast<uint8_t>(big ? v >> 8 : v));
        bytes.push_back(static_cast<uint8_t>(big ? v : v >> 8));
    };
    auto u32 = [&](uint32_t v) {
        u16(static_cast<int>(big ? v >> 16 : v & 0xFFFF));
        u16(static_cast<int>(big ? v & 0xFFFF : v >> 16));
    };
    u16(entries);
    for (int i = 0; i < entries; ++i) {
        bool last = i == entries - 1;
        u16(last ? 0x0112 : 0x010F + i); // the others: the camera's make and so on
        u16(3);
        u32(1);
        u16(last ? value : 7);
        u16(0);
    }
    u32(0);
    return bytes;
}

TEST(ExifOrientation, ReadsAndRewritesEitherByteOrder) {
    for (bool big : {false, true})
        for (int value = 1; value <= 8; ++value) {
            std::vector<uint8_t> exif = Exif(big, 3, value);
            EXPECT_EQ(ReadExifOrientation(exif), value) << big;
            std::vector<uint8_t> before = exif;
            ASSERT_TRUE(WriteExifOrientation(exif, 1));
            EXPECT_EQ(ReadExifOrientation(exif), 1);
            // Only the value's two bytes changed.
            size_t changed = 0;
            for (size_t i = 0; i < exif.size(); ++i)
                changed += exif[i] != before[i];
            EXPECT_EQ(changed, value == 1 ? 0u : 1u);
        }
}

TEST(ExifOrientation, DamagedOrMissingReadsAsStored) {
    std::vector<uint8_t> good = Exif(false, 2, 6);
    ASSERT_EQ(ReadExifOrientation(good), 6);
    // Every truncation of the structure, under the sanitizers.
    for (size_t length = 0; length < good.size(); ++length) {
        std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length));
        int read = ReadExifOrientation(cut);
        EXPECT_TRUE(read == 1 || (read == 6 && length >= good.size() - 6)) << length;
    }
    std::vector<uint8_t> far = good;
    far[4] = 0xF0; // the directory beyond the end
    EXPECT_EQ(ReadExifOrientation(far), 1);
    std::vector<uint8_t> many = good;
    many[8] = 0xFF; // more entries than bytes
    EXPECT_EQ(ReadExifOrientation(many), 6);
    std::vector<uint8_t> outside = Exif(true, 1, 9);
    EXPECT_EQ(ReadExifOrientation(outside), 1);
    EXPECT_EQ(ReadExifOrientation(std::vector<uint8_t>{'X', 'X', 42, 0, 8, 0, 0, 0, 0, 0}), 1);
    std::vector<uint8_t> none = Exif(false, 0, 0);
    EXPECT_EQ(ReadExifOrientation(none), 1);
    EXPECT_FALSE(WriteExifOrientation(none, 1));
}
} // namespace
