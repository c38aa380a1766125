// Writes the seed corpus of the image loading fuzz target: small images in every format
// and model the host reads, the PNG layouts the host converts (palette, 16-bit,
// interlaced) and a progressive JPEG, plus a few damaged ones: make_image_seeds FOLDER
#include "lumograph/image/color_model.h"
#include "lumograph/image/image_file.h"
#include <cstdio>
#include <fstream>
#include <iterator>
#include <jpeglib.h>
#include <png.h>
#include <string>
#include <vector>

namespace {
// Each byte comes from its index alone, cut to 8 bits, so a run always gives the same image: byte
// 10 is 370 + 1 = 371, stored as 115. The size and model must be ones that Allocate accepts,
// because value() is taken straight away.
Image Pattern(int32_t width, int32_t height, int16_t model) {
    Outcome<Image> image = Image::Allocate(width, height, model);
    for (size_t i = 0; i < image.value().byteCount(); ++i)
        image.value().pixels()[i] = static_cast<uint8_t>(i * 37 + i / 7);
    return std::move(image.value());
}
// A 9 x 7 PNG straight through libpng, in layouts the host itself never writes.
bool WriteSpecialPng(const std::string& path, int colorType, int bitDepth, int interlace) {
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return false;
    // The null handlers keep libpng's default error handling, which jumps to the setjmp point
    // below instead of returning.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // Must stand before the first write call: a libpng error after this point comes back here with
    // a nonzero value, and both the structs and the file are released.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(out);
        return false;
    }
    // Nine pixels do not fill whole bytes at low depths: a 1-bit row needs 2 bytes, a 2-bit row 18
    // bits and so 3 bytes.
    const int width = 9, height = 7;
    png_init_io(png, out);
    png_set_IHDR(png, info, width, height, bitDepth, colorType, interlace, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    int channels = 1;
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        png_color palette[4] = {{255, 0, 0}, {0, 0, 255}, {0, 255, 0}, {9, 9, 9}};
        // Shorter than the palette: entry 0 is transparent, entry 1 half transparent, and entries
        // 2 and 3, which have no alpha here, count as opaque.
        png_byte alphas[2] = {0, 128};
        png_set_PLTE(png, info, palette, 4);
        png_set_tRNS(png, info, alphas, 2, nullptr);
    } else if (colorType == PNG_COLOR_TYPE_RGB) {
        channels = 3;
    }
    // Writes the header chunks, so the palette and its alphas have to be set before it.
    png_write_info(png, info);
    // Asked of libpng because it depends on depth and colour type: 9 RGB pixels of 16 bits take 9
    // * 3 * 2 = 54 bytes.
    size_t rowBytes = png_get_rowbytes(png, info);
    std::vector<std::vector<png_byte>> rows(height, std::vector<png_byte>(rowBytes));
    std::vector<png_bytep> pointers;
    for (int y = 0; y < height; ++y) {
        // Only 8-bit palette bytes need the limit to 0..3. At 2 bits a byte packs four indices,
        // and each value they can take is in the palette.
        for (size_t i = 0; i < rowBytes; ++i)
            rows[y][i] = static_cast<png_byte>(colorType == PNG_COLOR_TYPE_PALETTE && bitDepth == 8
                                                   ? (y + i) % 4 // an index into the four colours
                                                   : y * 31 + i * 7 + channels);
        pointers.push_back(rows[y].data());
    }
    // Takes the whole image at once because Adam7 goes over the rows in several passes; libpng
    // runs those passes itself.
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // Closing flushes the buffered bytes, so a full disk may show only here.
    return std::fclose(out) == 0;
}

// 17 x 11 is no multiple of the 8 x 8 JPEG block, so the right and bottom blocks are partly
// padding. False means the file could not be opened or closed; libjpeg's standard error handler
// ends the process on its own errors.
bool WriteProgressiveJpeg(const std::string& path) {
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return false;
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // Set before the compressor is created, since creating it can already report an error.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, out);
    info.image_width = 17;
    info.image_height = 11;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    // After the defaults, which would otherwise put back a single sequential scan.
    jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(17 * 3);
    // jpeg_write_scanlines advances next_scanline, which ends the loop after row 10.
    while (info.next_scanline < info.image_height) {
        for (size_t i = 0; i < row.size(); ++i)
            row[i] = static_cast<JSAMPLE>(info.next_scanline * 20 + i * 5);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return std::fclose(out) == 0;
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    std::string folder = argv[1];
    struct Seed {
        const char* name;
        int16_t model;
    } seeds[] = {{"gray.png", COLOR_GRAY}, {"ga.png", COLOR_GRAY_ALPHA}, {"rgb.png", COLOR_RGB},
                 {"rgba.png", COLOR_RGBA}, {"gray.jpg", COLOR_GRAY},     {"rgb.jpg", COLOR_RGB},
                 {"cmyk.jpg", COLOR_CMYK}, {"gray.pgm", COLOR_GRAY},     {"rgb.ppm", COLOR_RGB},
                 {"cmyk.pam", COLOR_CMYK}, {"ga.pam", COLOR_GRAY_ALPHA}};
    // The path's extension is all that tells the formats apart here; the options stay at their
    // defaults.
    for (const Seed& seed : seeds) {
        Status saved = SaveImageFile(Pattern(7, 5, seed.model), folder + "/" + seed.name, SaveOptions{});
        if (!saved.ok()) {
            std::fprintf(stderr, "make_image_seeds: %s\n", saved.failure().message.c_str());
            return 1;
        }
    }
    // The chain stops at the first file that fails, and the later ones are not written.
    bool special = WriteSpecialPng(folder + "/palette.png", PNG_COLOR_TYPE_PALETTE, 8, PNG_INTERLACE_NONE) &&
                   WriteSpecialPng(folder + "/palette2.png", PNG_COLOR_TYPE_PALETTE, 2, PNG_INTERLACE_NONE) &&
                   WriteSpecialPng(folder + "/rgb16.png", PNG_COLOR_TYPE_RGB, 16, PNG_INTERLACE_NONE) &&
                   WriteSpecialPng(folder + "/gray16.png", PNG_COLOR_TYPE_GRAY, 16, PNG_INTERLACE_NONE) &&
                   WriteSpecialPng(folder + "/interlaced.png", PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_ADAM7) &&
                   WriteSpecialPng(folder + "/gray1.png", PNG_COLOR_TYPE_GRAY, 1, PNG_INTERLACE_ADAM7) &&
                   WriteProgressiveJpeg(folder + "/progressive.jpg");
    if (!special) {
        std::fprintf(stderr, "make_image_seeds: cannot write the special seeds\n");
        return 1;
    }
    // A plain-text PPM with a comment line and a maximum of 15 instead of 255: two pixels, (1, 2,
    // 3) and (4, 5, 15).
    std::ofstream(folder + "/ascii.ppm") << "P3\n# c\n2 1\n15\n1 2 3 4 5 15\n";
    // A truncated copy of one seed.
    std::ifstream in(folder + "/rgb.png", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // Reads back the rgb.png saved by the loop above; half of an odd size rounds down, so 101
    // bytes would leave 50.
    std::ofstream(folder + "/cut.png", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    return 0;
}
