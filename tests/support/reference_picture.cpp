// Reference pictures (see reference_picture.h).
#include "tests/support/reference_picture.h"
#include "tests/platform_display/png_reader.h"
#include <algorithm>
#include <cstdlib>
#include <png.h>

namespace {

// Packs each pixel as three bytes in the order red, green, blue, so 0x00FF8040 becomes FF 80 40
// and the top byte is dropped. Answers false when libpng cannot write the file.
bool WritePart(const ScreenPart& part, const std::string& path) {
    std::vector<png_byte> rgb;
    for (uint32_t p : part.pixels) {
        rgb.push_back(static_cast<png_byte>(p >> 16));
        rgb.push_back(static_cast<png_byte>(p >> 8));
        rgb.push_back(static_cast<png_byte>(p));
    }
    png_image png{};
    // libpng refuses the struct without this version; the fields not set here must stay zero, as
    // the braces left them.
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(part.width);
    png.height = static_cast<png_uint_32>(part.height);
    png.format = PNG_FORMAT_RGB;
    // The first 0 asks for no conversion to 8 bits, the second is the row stride and means rows
    // packed without padding.
    return png_image_write_to_file(&png, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

// Channels become int before the subtraction, since unsigned values would wrap. 0x00102030 against
// 0x00122028 gives 8, from the lowest channel.
int LargestChannelDifference(uint32_t a, uint32_t b) {
    int largest = 0;
    for (int shift : {0, 8, 16})
        largest = std::max(
            largest, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return largest;
}

} // namespace

// On failure `*part` keeps what it held.
bool LoadScreenPart(const std::string& path, ScreenPart* part) {
    ReadImage picture = ReadPng(path);
    if (!picture.ok)
        return false;
    *part = ScreenPart{static_cast<int>(picture.width), static_cast<int>(picture.height), picture.pixels};
    return true;
}

// The rectangle must lie inside the screen. With a stride of 640, row 1 and column 3 of a part at
// (10, 2) come from index 3 * 640 + 13 = 1933.
ScreenPart CutScreen(const uint32_t* screen, int stride, int x, int y, int width, int height) {
    ScreenPart part{width, height, {}};
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            part.pixels.push_back(
                screen[static_cast<size_t>(y + row) * stride + static_cast<size_t>(x + column)]);
    return part;
}

::testing::AssertionResult MatchesReference(const ScreenPart& part, const std::string& folder,
                                            const std::string& name) {
    std::string path = folder + "/" + name + ".png";
    const char* update = std::getenv("DOMEWARP_UPDATE_REFERENCES");
    // The null test comes first because a std::string cannot be built from a null pointer. Any
    // value but "1" leaves the comparison on.
    if (update != nullptr && std::string(update) == "1") {
        if (!WritePart(part, path))
            return ::testing::AssertionFailure() << "cannot write " << path;
        return ::testing::AssertionSuccess() << "rewrote " << path;
    }
    ReadImage reference = ReadPng(path);
    if (!reference.ok)
        return ::testing::AssertionFailure()
               << "cannot read " << path << " (DOMEWARP_UPDATE_REFERENCES=1 writes it)";
    std::string seen = ::testing::TempDir() + name + "-seen.png";
    // Sizes are compared before pixels: 20 x 10 and 10 x 20 hold equally many pixels, and the loop
    // below indexes both pictures by the part's count.
    if (static_cast<int>(reference.width) != part.width ||
        static_cast<int>(reference.height) != part.height) {
        WritePart(part, seen);
        return ::testing::AssertionFailure()
               << path << " is " << reference.width << " x " << reference.height << ", the screen part "
               << part.width << " x " << part.height << "; seen: " << seen;
    }
    int differ = 0, largest = 0;
    for (size_t i = 0; i < part.pixels.size(); ++i)
        if (part.pixels[i] != reference.pixels[i]) {
            // There is no tolerance: a difference of 1 in one channel already counts.
            ++differ;
            largest = std::max(largest, LargestChannelDifference(part.pixels[i], reference.pixels[i]));
        }
    if (differ == 0)
        return ::testing::AssertionSuccess();
    WritePart(part, seen);
    return ::testing::AssertionFailure() << differ << " pixels differ from " << path << ", by up to "
                                         << largest << " in a channel; seen: " << seen;
}
