/*
 * Decodes and encodes JPEG one row at a time through libjpeg, turning its errors into Failure
 * values. libjpeg reports a fatal error through a callback that must not return, so both
 * directions set a jump target first and release the codec there. Decoding pulls bytes from a
 * ByteSource through a custom source manager, settles the colour model from the header, allocates
 * the image and then fills its rows. Encoding writes to a stdio stream. CMYK rows are inverted on
 * the way, so that in memory 0 means no ink.
 */
#include "lumograph/image/jpeg_codec.h"
#include "lumograph/image/color_model.h"
#include "lumograph/image/jpeg_metadata.h"
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <jpeglib.h>
#include <memory>
#include <vector>

namespace {
// The error manager first, so that libjpeg's pointer to it is a pointer to the whole.
struct JpegErrorTrap {
    jpeg_error_mgr manager;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX] = "";
};

// The message is formatted before the jump because the handler at the target destroys the codec
// object it is built from.
void OnJpegError(j_common_ptr info) {
    auto* trap = reinterpret_cast<JpegErrorTrap*>(info->err);
    info->err->format_message(info, trap->message);
    longjmp(trap->jump, 1);
}

// Replaces the library's default, which prints warnings to standard error; data libjpeg can
// recover from is decoded without a report.
void OnJpegMessage(j_common_ptr, int) {}

// Feeds libjpeg from a ByteSource; the end of the data is a truncation, not a reason to
// invent an end-of-image marker as the library's own readers do.
struct JpegSource {
    // Must stay first: the callbacks cast info->src back to the whole JpegSource.
    jpeg_source_mgr manager;
    ByteSource* source;
    JpegErrorTrap* trap;
    bool truncated = false;
    JOCTET buffer[65536];
};

void InitJpegSource(j_decompress_ptr) {}

// Either delivers at least one byte or jumps out. It does not return FALSE, which libjpeg would
// take as a request to suspend.
boolean FillJpegSource(j_decompress_ptr info) {
    auto* src = reinterpret_cast<JpegSource*>(info->src);
    size_t got = src->source->Read(src->buffer, sizeof src->buffer);
    if (got == 0) {
        src->truncated = true;
        std::snprintf(src->trap->message, sizeof src->trap->message, "file ends early");
        longjmp(src->trap->jump, 1);
    }
    src->manager.next_input_byte = src->buffer;
    src->manager.bytes_in_buffer = got;
    return TRUE;
}

// A skip may reach past the buffered bytes, so it refills as it goes: skipping 70000 bytes from a
// full buffer of 65536 uses it up, refills, and takes 4464 more. A skip past the end of the data
// ends in the truncation jump.
void SkipJpegSource(j_decompress_ptr info, long bytes) {
    auto* src = reinterpret_cast<JpegSource*>(info->src);
    while (bytes > 0) {
        if (src->manager.bytes_in_buffer == 0)
            FillJpegSource(info);
        size_t step = std::min(static_cast<size_t>(bytes), src->manager.bytes_in_buffer);
        src->manager.next_input_byte += step;
        src->manager.bytes_in_buffer -= step;
        bytes -= static_cast<long>(step);
    }
}

void TermJpegSource(j_decompress_ptr) {}

// Heap state that must survive a longjmp.
struct JpegReadWork {
    // A local changed after setjmp has no defined value after the jump, and a jump over a C++
    // object with a destructor is undefined. The image, the failure and the flags therefore live
    // here, owned by a pointer set before setjmp.
    JpegErrorTrap trap;
    JpegSource source;
    jpeg_decompress_struct info;
    std::unique_ptr<Image> image = std::make_unique<Image>();
    Failure failure;
    bool failedOutsideLibjpeg = false;
};

void InvertRow(uint8_t* row, size_t bytes) {
    for (size_t i = 0; i < bytes; ++i)
        row[i] = static_cast<uint8_t>(255 - row[i]);
}
} // namespace

Outcome<Image> DecodeJpeg(ByteSource& source, const DecodeContext& context) {
    auto work = std::make_unique<JpegReadWork>();
    jpeg_decompress_struct& info = work->info;
    // The error manager has to be in place before jpeg_create_decompress, which can already report
    // an error through it.
    info.err = jpeg_std_error(&work->trap.manager);
    work->trap.manager.error_exit = OnJpegError;
    work->trap.manager.emit_message = OnJpegMessage;
    // Every failure below lands here, including one raised on purpose after a refused size or
    // allocation. The flags pick the result: the stored failure first, then truncation, and
    // corruption for the rest.
    if (setjmp(work->trap.jump)) {
        jpeg_destroy_decompress(&info);
        if (work->failedOutsideLibjpeg)
            return work->failure;
        if (work->source.truncated)
            return Failure(FailureKind::TRUNCATED, "truncated JPEG file");
        return Failure(FailureKind::CORRUPT, std::string("corrupt JPEG file (") + work->trap.message + ")");
    }
    jpeg_create_decompress(&info);
    work->source.source = &source;
    work->source.trap = &work->trap;
    work->source.manager.init_source = InitJpegSource;
    work->source.manager.fill_input_buffer = FillJpegSource;
    work->source.manager.skip_input_data = SkipJpegSource;
    work->source.manager.resync_to_restart = jpeg_resync_to_restart;
    work->source.manager.term_source = TermJpegSource;
    work->source.manager.next_input_byte = nullptr;
    work->source.manager.bytes_in_buffer = 0;
    info.src = &work->source.manager;
    // Markers are discarded during header parsing unless libjpeg was told to save them, so this
    // has to come before jpeg_read_header.
    if (context.metadata)
        KeepJpegMetadataMarkers(&info);
    jpeg_read_header(&info, TRUE);
    if (context.metadata)
        ReadJpegMetadata(&info, *context.metadata);

    int16_t colorModel = COLOR_RGB;
    // The output space must be set between reading the header and starting decompression. libjpeg
    // converts YCCK to CMYK itself; what is neither gray nor CMYK-like is requested as RGB.
    if (info.jpeg_color_space == JCS_GRAYSCALE) {
        info.out_color_space = JCS_GRAYSCALE;
        colorModel = COLOR_GRAY;
    } else if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) {
        info.out_color_space = JCS_CMYK;
        colorModel = COLOR_CMYK;
    } else {
        info.out_color_space = JCS_RGB;
    }
    jpeg_start_decompress(&info);
    {
        // The block ends the lifetime of the Status and Outcome objects before the longjmp that
        // follows it, as their destructors would otherwise be jumped over.
        Status size = context.CheckSize(info.output_width, info.output_height, info.output_components);
        Outcome<Image> image =
            size.ok() ? Image::Allocate(static_cast<int32_t>(info.output_width),
                                        static_cast<int32_t>(info.output_height), colorModel, context.factory)
                      : Outcome<Image>(size.failure());
        // libjpeg writes output_components bytes per pixel straight into the image's rows, so the
        // two counts have to match before any row is read.
        if (image.ok() && image.value().channels() != info.output_components) {
            image = Failure(FailureKind::UNSUPPORTED, "unexpected JPEG channel count");
        }
        if (!image.ok()) {
            work->failure = image.failure();
            work->failedOutsideLibjpeg = true;
        } else {
            *work->image = std::move(image.value());
        }
    }
    if (work->failedOutsideLibjpeg)
        longjmp(work->trap.jump, 1);
    // With an Adobe marker a stored 255 means no ink and becomes 0; CMYK without that marker is
    // kept as read.
    bool inverted = colorModel == COLOR_CMYK && info.saw_Adobe_marker;
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = work->image->Row(static_cast<int32_t>(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
        if (inverted)
            InvertRow(row, work->image->rowBytes());
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return std::move(*work->image);
}

namespace {
struct JpegWriteWork {
    JpegErrorTrap trap;
    jpeg_compress_struct info;
    std::vector<uint8_t> rowCopy;
};
} // namespace

Status EncodeJpeg(const Image& image, FILE* out, int quality, AbandonCheck abandon,
                  const ImageMetadata* metadata) {
    J_COLOR_SPACE space;
    switch (image.colorModel()) {
    case COLOR_GRAY:
        space = JCS_GRAYSCALE;
        break;
    case COLOR_RGB:
        space = JCS_RGB;
        break;
    case COLOR_CMYK:
        space = JCS_CMYK;
        break;
    default:
        return Failure(FailureKind::UNSUPPORTED,
                       std::string("JPEG cannot hold a ") + ColorModelName(image.colorModel()) + " image");
    }
    auto work = std::make_unique<JpegWriteWork>();
    // Sized before setjmp, so no allocation that could throw happens while libjpeg is in the
    // middle of its work.
    work->rowCopy.resize(image.rowBytes());
    jpeg_compress_struct& info = work->info;
    info.err = jpeg_std_error(&work->trap.manager);
    work->trap.manager.error_exit = OnJpegError;
    work->trap.manager.emit_message = OnJpegMessage;
    if (setjmp(work->trap.jump)) {
        jpeg_destroy_compress(&info);
        return Failure(FailureKind::CANNOT_WRITE,
                       std::string("JPEG encoding failed (") + work->trap.message + ")");
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, out);
    info.image_width = static_cast<JDIMENSION>(image.width());
    info.image_height = static_cast<JDIMENSION>(image.height());
    info.input_components = image.channels();
    info.in_color_space = space;
    // Needs in_color_space already set and resets the other parameters, so quality and density
    // have to come after it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    if (metadata)
        SetJpegDensity(&info, *metadata);
    jpeg_start_compress(&info, TRUE);
    if (metadata)
        WriteJpegMetadata(&info, *metadata);
    while (info.next_scanline < info.image_height) {
        if (Abandoned(abandon)) {
            jpeg_destroy_compress(&info);
            return EncodingAbandoned();
        }
        const uint8_t* row = image.Row(static_cast<int32_t>(info.next_scanline));
        // CMYK goes out inverted, with the APP14 marker libjpeg writes for it.
        if (space == JCS_CMYK) {
            std::memcpy(work->rowCopy.data(), row, image.rowBytes());
            InvertRow(work->rowCopy.data(), image.rowBytes());
            row = work->rowCopy.data();
        }
        // The library's signature wants non-const rows, but compression only reads them.
        JSAMPROW rows[1] = {const_cast<JSAMPROW>(row)};
        jpeg_write_scanlines(&info, rows, 1);
    }
    // Flushes the remaining data, so a write error can still jump to the trap from here.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return Status::Ok();
}
