// PNG files whose pixels were compressed in bands: the same bytes for every pool, a zlib
// stream that zlib itself inflates (checksum included) to the filtered rows, and the
// image back from the decoder, for every colour model PNG holds and a range of levels.
#include "lumograph/image/byte_source.h"
#include "lumograph/image/image_file.h"
#include "lumograph/image/png_codec.h"
#include "tests/lumograph/test_images.h"
#include <cstdio>
#include <gtest/gtest.h>
#include <zlib.h>

namespace {
std::vector<uint8_t> EncodeToBytes(const Image& image, int level, WorkPool* pool) {
    FILE* file = std::tmpfile();
    EXPECT_NE(file, nullptr);
    Status encoded = EncodePng(image, file, level, nullptr, nullptr, pool);
    EXPECT_TRUE(encoded.ok()) << (encoded.ok() ? "" : encoded.failure().message);
    std::vector<uint8_t> bytes(static_cast<size_t>(std::ftell(file)));
    std::rewind(file);
    EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), file), bytes.size());
    std::fclose(file);
    return bytes;
}

uint32_t BigEndian(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// The IDAT chunks' contents joined, and how many chunks there were.
std::vector<uint8_t> ImageData(const std::vector<uint8_t>& png) {
    std::vector<uint8_t> data;
    for (size_t at = 8; at + 12 <= png.size();) {
        uint32_t length = BigEndian(&png[at]);
        if (std::string(png.begin() + at + 4, png.begin() + at + 8) == "IDAT")
            data.insert(data.end(), png.begin() + at + 8, png.begin() + at + 8 + length);
        at += 12 + length;
    }
    return data;
}

struct BandCase {
    int16_t colorModel;
    int level;
};

class BandedPng : public ::testing::TestWithParam<BandCase> {};

TEST_P(BandedPng, IsTheSameForEveryPoolAndInflatesAndDecodesToTheImage) {
    const BandCase& c = GetParam();
    // Over a megabyte of rows for the wider models: several bands, each with a dictionary.
    Image image = MakePatternImage(800, 700, c.colorModel);
    // Some noise, so that matches reach back across band boundaries.
    uint32_t seed = 12345;
    for (size_t i = 0; i < image.byteCount(); i += 5) {
        seed = seed * 1103515245 + 12345;
        image.pixels()[i] ^= static_cast<uint8_t>(seed >> 24) & 7;
    }
    std::vector<uint8_t> alone = EncodeToBytes(image, c.level, nullptr);
    for (int threads : {2, 8}) {
        WorkPool pool(threads);
        EXPECT_EQ(EncodeToBytes(image, c.level, &pool), alone) << threads << " threads";
    }
    // zlib checks the stream and its Adler-32; the rows are a filter byte and a row each.
    std::vector<uint8_t> stream = ImageData(alone);
    std::vector<uint8_t> rows((image.rowBytes() + 1) * static_cast<size_t>(image.height()) + 1);
    uLongf rowBytes = rows.size();
    ASSERT_EQ(uncompress(rows.data(), &rowBytes, stream.data(), stream.size()), Z_OK);
    EXPECT_EQ(rowBytes, rows.size() - 1);
    MemoryByteSource source(alone.data(), alone.size());
    Outcome<Image> decoded = DecodeImage(source, DecodeContext{});
    ASSERT_TRUE(decoded.ok()) << decoded.failure().message;
    EXPECT_TRUE(SameImage(image, decoded.value()));
}

INSTANTIATE_TEST_SUITE_P(Models, BandedPng,
                         ::testing::Values(BandCase{COLOR_GRAY, 0}, BandCase{COLOR_GRAY, 6},
                                           BandCase{COLOR_GRAY_ALPHA, 2}, BandCase{COLOR_RGB, 1},
                                           BandCase{COLOR_RGB, 2}, BandCase{COLOR_RGB, 9},
                                           BandCase{COLOR_RGBA, 2}, BandCase{COLOR_RGBA, 6}));
} // namespace
