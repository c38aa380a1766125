#include "lumograph/image/png_codec.h"
#include "lumograph/image/color_model.h"
#include "lumograph/image/png_bands.h"
#include "lumograph/image/png_metadata.h"
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <png.h>
#include <vector>
#include <zlib.h>

namespace {
// Everything the decoder changes after setjmp lives here, on the heap, so that it keeps
// its value across a longjmp from libpng's error handler.
struct PngReadWork {
    ByteSource* source = nullptr;
    bool truncated = false;
    char message[160] = "";
    std::unique_ptr<Image> image;
    std::vector<png_bytep> rows;
    Failure failure;
    bool failedOutsideLibpng = false;
};

void OnPngReadError(png_structp png, png_const_charp message) {
    auto* work = static_cast<PngReadWork*>(png_get_error_ptr(png));
    std::snprintf(work->message, sizeof work->message, "%s", message);
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

void ReadPngBytes(png_structp png, png_bytep data, size_t length) {
    auto* work = static_cast<PngReadWork*>(png_get_io_ptr(png));
    if (work->source->Read(data, length) != length) {
        work->truncated = !work->source->failed();
        png_error(png, work->truncated ? "file ends early" : "read error");
    }
}

// Lays out the transforms to 8-bit (or kept 16-bit, native byte order) interleaved
// channels; answers the colour model and sets `bytesPerSample`.
int16_t SetUpPngTransforms(png_structp png, png_infop info, const DecodeContext& context,
                           int16_t& bytesPerSample) {
    int colorType = png_get_color_type(png, info);
    int bitDepth = png_get_bit_depth(png, info);
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    bytesPerSample = bitDepth == 16 && context.maxBytesPerSample >= 2 ? 2 : 1;
    if (bitDepth == 16 && bytesPerSample == 2) {
        png_set_swap(png); // PNG stores samples big-endian
    } else if (bitDepth == 16) {
        png_set_scale_16(png);
        if (context.noteEightBits)
            context.Note("16-bit samples converted to 8 bits");
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    switch (png_get_channels(png, info)) {
    case 1:
        return COLOR_GRAY;
    case 2:
        return COLOR_GRAY_ALPHA;
    case 3:
        return COLOR_RGB;
    case 4:
        return COLOR_RGBA;
    default:
        return 0;
    }
}
} // namespace

Outcome<Image> DecodePng(ByteSource& source, const DecodeContext& context) {
    auto work = std::make_unique<PngReadWork>();
    work->source = &source;
    work->image = std::make_unique<Image>();
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, work.get(), OnPngReadError, OnPngWarning);
    if (!png)
        return Failure(FailureKind::NO_MEMORY, "cannot set up the PNG decoder");
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return Failure(FailureKind::NO_MEMORY, "cannot set up the PNG decoder");
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        if (work->failedOutsideLibpng)
            return work->failure;
        if (work->truncated)
            return Failure(FailureKind::TRUNCATED, "truncated PNG file");
        return Failure(FailureKind::CORRUPT, std::string("corrupt PNG file (") + work->message + ")");
    }
    png_set_read_fn(png, work.get(), ReadPngBytes);
    // Any size the format allows gets past libpng: the size check after the header
    // refuses what is too large with the same reason and status as the other formats.
    png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    // Ancillary chunks are not needed; a bad CRC in one must not lose the picture.
    png_set_crc_action(png, PNG_CRC_DEFAULT, PNG_CRC_WARN_DISCARD);
    png_read_info(png, info);
    int16_t bytesPerSample = 1;
    int16_t colorModel = SetUpPngTransforms(png, info, context, bytesPerSample);
    png_uint_32 width = png_get_image_width(png, info);
    png_uint_32 height = png_get_image_height(png, info);
    {
        Status size = context.CheckSize(width, height, ChannelsOfColorModel(colorModel), bytesPerSample);
        if (colorModel == 0)
            size = Failure(FailureKind::UNSUPPORTED, "unsupported PNG channel layout");
        Outcome<Image> image =
            size.ok() ? Image::Allocate(static_cast<int32_t>(width), static_cast<int32_t>(height), colorModel,
                                        context.factory, bytesPerSample)
                      : Outcome<Image>(size.failure());
        if (!image.ok() || png_get_rowbytes(png, info) != image.value().rowBytes()) {
            work->failure =
                image.ok() ? Failure(FailureKind::UNSUPPORTED, "unexpected PNG row layout") : image.failure();
            work->failedOutsideLibpng = true;
        } else {
            *work->image = std::move(image.value());
        }
    }
    if (work->failedOutsideLibpng)
        png_longjmp(png, 1);
    work->rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        work->rows[y] = work->image->Row(static_cast<int32_t>(y));
    png_read_image(png, work->rows.data());
    png_read_end(png, info);
    if (context.metadata)
        ReadPngMetadata(png, info, *context.metadata);
    png_destroy_read_struct(&png, &info, nullptr);
    return std::move(*work->image);
}

namespace {
struct PngWriteWork {
    char message[160] = "";
};

void OnPngWriteError(png_structp png, png_const_charp message) {
    auto* work = static_cast<PngWriteWork*>(png_get_error_ptr(png));
    std::snprintf(work->message, sizeof work->message, "%s", message);
    png_longjmp(png, 1);
}

int PngColorType(int16_t colorModel) {
    switch (colorModel) {
    case COLOR_GRAY:
        return PNG_COLOR_TYPE_GRAY;
    case COLOR_GRAY_ALPHA:
        return PNG_COLOR_TYPE_GRAY_ALPHA;
    case COLOR_RGB:
        return PNG_COLOR_TYPE_RGB;
    case COLOR_RGBA:
        return PNG_COLOR_TYPE_RGB_ALPHA;
    default:
        return -1;
    }
}
} // namespace

namespace {
// Chunks of the stream as they come, a megabyte each, so the file does not depend on how
// the stream was cut.
class ChunkWriter {
  public:
    ChunkWriter(FILE* file, const char* chunkType) : out(file), type(chunkType) {}
    bool Add(const uint8_t* bytes, size_t count) {
        while (count > 0) {
            size_t taken = std::min(count, CHUNK_BYTES - pending.size());
            pending.insert(pending.end(), bytes, bytes + taken);
            bytes += taken;
            count -= taken;
            if (pending.size() == CHUNK_BYTES && !Flush())
                return false;
        }
        return true;
    }
    bool Flush() {
        if (pending.empty())
            return true;
        return Write(type, pending.data(), pending.size());
    }
    bool Write(const char* chunk, const uint8_t* data, size_t count) {
        uint8_t head[8] = {static_cast<uint8_t>(count >> 24), static_cast<uint8_t>(count >> 16),
                           static_cast<uint8_t>(count >> 8), static_cast<uint8_t>(count)};
        std::memcpy(head + 4, chunk, 4);
        uLong crc = crc32(0, head + 4, 4);
        if (count > 0)
            crc = crc32(crc, data, static_cast<uInt>(count));
        uint8_t tail[4] = {static_cast<uint8_t>(crc >> 24), static_cast<uint8_t>(crc >> 16),
                           static_cast<uint8_t>(crc >> 8), static_cast<uint8_t>(crc)};
        bool written = std::fwrite(head, 1, 8, out) == 8 &&
                       (count == 0 || std::fwrite(data, 1, count, out) == count) &&
                       std::fwrite(tail, 1, 4, out) == 4;
        pending.clear();
        return written;
    }

  private:
    static constexpr size_t CHUNK_BYTES = 1 << 20;
    FILE* out;
    const char* type;
    std::vector<uint8_t> pending;
};
} // namespace

Status EncodePng(const Image& image, FILE* out, int level, AbandonCheck abandon,
                 const ImageMetadata* metadata, WorkPool* pool) {
    int colorType = PngColorType(image.colorModel());
    if (colorType < 0)
        return Failure(FailureKind::UNSUPPORTED,
                       std::string("PNG cannot hold a ") + ColorModelName(image.colorModel()) + " image");
    auto work = std::make_unique<PngWriteWork>();
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, work.get(), OnPngWriteError, OnPngWarning);
    if (!png)
        return Failure(FailureKind::NO_MEMORY, "cannot set up the PNG encoder");
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return Failure(FailureKind::NO_MEMORY, "cannot set up the PNG encoder");
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return Failure(FailureKind::CANNOT_WRITE, std::string("PNG encoding failed (") + work->message + ")");
    }
    // The library writes the signature and the chunks before the pixels; 8-bit pixels are
    // compressed in bands here (png_bands.h), and the end chunk follows them.
    png_init_io(png, out);
    png_set_compression_level(png, level);
    // The fast levels are for pipelines: one cheap filter, and runs only, which after the
    // filter is most of what photographs and ramps offer and costs a fraction of a full search.
    if (level >= 1 && level <= 3) {
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
        png_set_compression_strategy(png, Z_RLE);
    }
    // One large IDAT chunk at a time: fewer zlib calls, chunk headers and CRC runs.
    png_set_compression_buffer_size(png, 1 << 20);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width()), static_cast<png_uint_32>(image.height()),
                 8 * image.bytesPerSample(), colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (metadata)
        SetPngMetadata(png, info, *metadata);
    png_write_info(png, info);
    if (image.bytesPerSample() == 2) {
        // 16-bit samples through the library, row by row.
        png_set_swap(png);
        for (int32_t y = 0; y < image.height(); ++y) {
            if (Abandoned(abandon)) {
                png_destroy_write_struct(&png, &info);
                return EncodingAbandoned();
            }
            png_write_row(png, image.Row(y));
        }
        png_write_end(png, info);
        png_destroy_write_struct(&png, &info);
        return Status::Ok();
    }
    png_destroy_write_struct(&png, &info);
    ChunkWriter chunks(out, "IDAT");
    Status compressed = CompressPngRows(image, level, abandon, pool, [&](const uint8_t* bytes, size_t count) {
        return chunks.Add(bytes, count);
    });
    if (!compressed.ok())
        return compressed;
    if (!chunks.Flush() || !chunks.Write("IEND", nullptr, 0))
        return Failure(FailureKind::CANNOT_WRITE, "write error");
    return Status::Ok();
}
