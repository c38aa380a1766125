// Screenshots: the framebuffer as an 8-bit RGB PNG.
#include "platform/display/display_state.h"
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <png.h>

// Encodes 32-bit pixels through libpng, row by row, into a file that it opens and closes itself.
// Failing to open, encode or close each gives false and a message naming the path. Opening comes
// first and empties a file that already exists.
bool WritePng(const char* path, const uint32_t* pixels, int32_t width, int32_t height, int32_t stride,
              std::string& error) {
    FILE* file = std::fopen(path, "wb");
    if (file == nullptr) {
        error = std::string("cannot write ") + path + ": " + std::strerror(errno);
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    // If either structure cannot be made, `info` is null, encoding is skipped and the cleanup
    // below still runs.
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    std::vector<png_byte> row(static_cast<size_t>(width) * 3);
    bool written = false;
    // libpng reports its own errors by longjmp; nothing here owns anything a jump would skip.
    if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                     PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int32_t y = 0; y < height; ++y) {
            // The stride counts pixels, not bytes.
            const uint32_t* source = pixels + static_cast<size_t>(y) * stride;
            for (int32_t x = 0; x < width; ++x) {
                // A pixel is 0x00RRGGBB: 0x00123456 becomes the bytes 0x12, 0x34, 0x56, and the
                // top byte is dropped.
                row[x * 3 + 0] = static_cast<png_byte>(source[x] >> 16);
                row[x * 3 + 1] = static_cast<png_byte>(source[x] >> 8);
                row[x * 3 + 2] = static_cast<png_byte>(source[x]);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        written = true;
    }
    png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    // Closing flushes what stdio still buffers, so a full disk may show only here; errno then has
    // the reason.
    bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        error = std::string("cannot write ") + path + ": " +
                (written ? std::strerror(errno) : "PNG encoding failed");
        return false;
    }
    return true;
}
