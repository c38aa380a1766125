// Small asymmetric test images for the host's tests: every pixel's bytes encode its own
// position and channel, so a flip, a transposition or swapped channels shows at once.
#pragma once
#include "lumograph/image/color_model.h"
#include "lumograph/image/image.h"
#include <cstdint>
#include <gtest/gtest.h>
#include <string>

// Channel k of (x, y): x + 3y + 61k, mod 256; distinct for small images.
inline uint8_t PatternByte(int32_t x, int32_t y, int32_t k) {
    return static_cast<uint8_t>(x + 3 * y + 61 * k);
}

inline Image MakePatternImage(int32_t width, int32_t height, int16_t colorModel,
                              const PixelStorageFactory& factory = AllocateNativePixels) {
    Outcome<Image> image = Image::Allocate(width, height, colorModel, factory);
    EXPECT_TRUE(image.ok());
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            for (int32_t k = 0; k < image.value().channels(); ++k)
                image.value().Row(y)[x * image.value().channels() + k] = PatternByte(x, y, k);
    return std::move(image.value());
}

// The pattern in 16 bits: every sample's high byte is the pattern's, its low byte varies
// on its own, so that a result that dropped to 8 bits and back shows.
inline Image MakeWidePattern(int32_t width, int32_t height, int16_t colorModel) {
    Outcome<Image> made = Image::Allocate(width, height, colorModel, AllocateNativePixels, 2);
    EXPECT_TRUE(made.ok());
    Image& image = made.value();
    for (int32_t y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint16_t*>(image.Row(y));
        for (int32_t x = 0; x < width; ++x)
            for (int32_t k = 0; k < image.channels(); ++k)
                row[x * image.channels() + k] =
                    static_cast<uint16_t>(PatternByte(x, y, k) << 8 | ((x * 37 + y * 11 + k * 5) & 255));
    }
    return std::move(made.value());
}

// Compares two images byte for byte; a mismatch reports the largest difference and how
// many bytes differ.
inline ::testing::AssertionResult SameImage(const Image& expected, const Image& actual) {
    if (expected.width() != actual.width() || expected.height() != actual.height() ||
        expected.colorModel() != actual.colorModel())
        return ::testing::AssertionFailure()
               << "shape " << actual.width() << "x" << actual.height() << " model " << actual.colorModel()
               << ", expected " << expected.width() << "x" << expected.height() << " model "
               << expected.colorModel();
    size_t differing = 0;
    int largest = 0;
    size_t firstAt = 0;
    for (size_t i = 0; i < expected.byteCount(); ++i) {
        int difference = std::abs(int{expected.pixels()[i]} - int{actual.pixels()[i]});
        if (difference != 0 && differing++ == 0)
            firstAt = i;
        largest = std::max(largest, difference);
    }
    if (differing == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << differing << " of " << expected.byteCount() << " bytes differ, largest difference " << largest
           << ", first at byte " << firstAt;
}

// The largest absolute difference between two images of the same shape.
inline int LargestDifference(const Image& a, const Image& b) {
    int largest = 0;
    for (size_t i = 0; i < a.byteCount() && i < b.byteCount(); ++i)
        largest = std::max(largest, std::abs(int{a.pixels()[i]} - int{b.pixels()[i]}));
    return largest;
}
