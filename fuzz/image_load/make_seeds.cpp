// Writes the seed corpus of the image loading fuzz target: small images in every format
// and model the host reads, plus a few damaged ones: make_image_seeds FOLDER
#include "lumograph/image/color_model.h"
#include "lumograph/image/image_file.h"
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace {
Image Pattern(int32_t width, int32_t height, int16_t model) {
    Outcome<Image> image = Image::Allocate(width, height, model);
    for (size_t i = 0; i < image.value().byteCount(); ++i)
        image.value().pixels()[i] = static_cast<uint8_t>(i * 37 + i / 7);
    return std::move(image.value());
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    std::string folder = argv[1];
    struct Seed {
        const char* name;
        int16_t model;
    } seeds[] = {{"gray.png", COLOR_GRAY},  {"ga.png", COLOR_GRAY_ALPHA}, {"rgb.png", COLOR_RGB},
                 {"rgba.png", COLOR_RGBA},  {"gray.jpg", COLOR_GRAY},     {"rgb.jpg", COLOR_RGB},
                 {"cmyk.jpg", COLOR_CMYK},  {"gray.pgm", COLOR_GRAY},     {"rgb.ppm", COLOR_RGB},
                 {"cmyk.pam", COLOR_CMYK}, {"ga.pam", COLOR_GRAY_ALPHA}};
    for (const Seed& seed : seeds) {
        Status saved = SaveImageFile(Pattern(7, 5, seed.model), folder + "/" + seed.name, SaveOptions{});
        if (!saved.ok()) {
            std::fprintf(stderr, "make_image_seeds: %s\n", saved.failure().message.c_str());
            return 1;
        }
    }
    std::ofstream(folder + "/ascii.ppm") << "P3\n# c\n2 1\n15\n1 2 3 4 5 15\n";
    // A truncated copy of one seed.
    std::ifstream in(folder + "/rgb.png", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::ofstream(folder + "/cut.png", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    return 0;
}
