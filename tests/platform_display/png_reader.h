// Reads a PNG back with libpng, independently of the display's writer.
#pragma once
#include <cstdint>
#include <cstdio>
#include <png.h>
#include <string>
#include <vector>

// A failed read leaves ok false, both sizes 0 and pixels empty, so test ok before indexing. After
// a good read, pixel (x, y) is at pixels[y * width + x].
struct ReadImage {
    bool ok = false;
    uint32_t width = 0, height = 0;
    std::vector<uint32_t> pixels; // 0x00RRGGBB
};

inline ReadImage ReadPng(const std::string& path) {
    ReadImage image;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
        return image;
    // Must be set between the two libpng calls: PNG_IMAGE_SIZE computes the buffer size from it,
    // and the finishing call converts the file's own format to it.
    png.format = PNG_FORMAT_RGB;
    std::vector<png_byte> bytes(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, bytes.data(), 0, nullptr)) {
        png_image_free(&png);
        return image;
    }
    image.ok = true;
    image.width = png.width;
    image.height = png.height;
    // Row stride 0 above means tightly packed rows, so the bytes run in threes without padding;
    // 0x12, 0x34, 0x56 become 0x00123456.
    for (size_t i = 0; i + 2 < bytes.size(); i += 3)
        image.pixels.push_back(uint32_t(bytes[i]) << 16 | uint32_t(bytes[i + 1]) << 8 | bytes[i + 2]);
    return image;
}
