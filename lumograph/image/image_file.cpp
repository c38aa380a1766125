/*
 * Loads and saves image files, choosing the codec for each. Loading goes by the first bytes of the
 * data, not the file's name, and puts the name in front of the codec's notes and failures. Saving
 * settles the format from the options, the name and the colour model, checks that it can hold the
 * image, and encodes into an AtomicOutput, which is committed only after a complete, uncancelled
 * encoding.
 */
#include "lumograph/image/image_file.h"
#include "lumograph/image/atomic_output.h"
#include "lumograph/image/color_model.h"
#include "lumograph/image/jpeg_codec.h"
#include "lumograph/image/netpbm_codec.h"
#include "lumograph/image/png_codec.h"
#include "lumograph/image/sample_depth.h"
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

std::string DisplayName(const std::string& name) {
    return name == "-" ? "standard input" : name;
}

Outcome<Image> DecodeImage(ByteSource& source, const DecodeContext& context, ImageFormat* format) {
    // Peeking leaves these bytes in place, so the codec still reads the data from its start.
    const std::vector<uint8_t>& head = source.Peek(8);
    if (head.empty())
        return Failure(FailureKind::TRUNCATED, source.failed() ? "read error" : "empty file");
    ImageFormat found = SniffImageFormat(head);
    // Set before decoding, so the caller learns the format even when the decoding then fails.
    if (format)
        *format = found;
    switch (found) {
    case ImageFormat::PNG:
        return DecodePng(source, context);
    case ImageFormat::JPEG:
        return DecodeJpeg(source, context);
    case ImageFormat::PNM:
        return DecodeNetpbm(source, context);
    default:
        return Failure(FailureKind::UNSUPPORTED, "not a PNG, JPEG or netpbm file");
    }
}

namespace {
Failure Named(const std::string& name, const Failure& failure) {
    return Failure(failure.kind, DisplayName(name) + ": " + failure.message);
}
} // namespace

Outcome<Image> LoadImageFile(const std::string& name, const DecodeContext& context, ImageFormat* format) {
    FILE* file = stdin;
    if (name != "-") {
        struct stat info;
        // Opening a folder for reading can succeed and fail only at the first read, so it is
        // caught here with a clearer reason.
        if (stat(name.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
            return Failure(FailureKind::NO_INPUT, name + ": is a folder, not an image file");
        file = std::fopen(name.c_str(), "rb");
        if (!file)
            return Failure(FailureKind::NO_INPUT, name + ": cannot open (" + std::strerror(errno) + ")");
    }
    std::vector<std::string> notes;
    // The decoder gets a copy of the context whose notes go to a local list, so the file's name
    // can be added before they reach the caller's list.
    DecodeContext named = context;
    named.notes = &notes;
    FileByteSource source(file, context.abandon);
    Outcome<Image> image = DecodeImage(source, named, format);
    // Standard input is not ours to close.
    if (file != stdin)
        std::fclose(file);
    // Notes are passed on even when the decoding failed, since they were made before it did.
    if (context.notes)
        for (const std::string& note : notes)
            context.notes->push_back(DisplayName(name) + ": " + note);
    if (!image.ok())
        return Named(name, image.failure());
    return image;
}

namespace {} // namespace

// An explicit format wins; otherwise the name decides, or the fallback for standard output. The
// general PNM is then narrowed by colour model: gray gives PGM, RGB gives PPM and everything else,
// such as RGBA, gives PAM. Callers therefore never get PNM back.
ImageFormat OutputFormat(int16_t colorModel, const std::string& name, const SaveOptions& options) {
    ImageFormat format = options.format;
    if (format == ImageFormat::UNKNOWN)
        format = name == "-" ? options.fallback : FormatOfName(name);
    if (format == ImageFormat::PNM) {
        if (colorModel == COLOR_GRAY)
            return ImageFormat::PGM;
        if (colorModel == COLOR_RGB)
            return ImageFormat::PPM;
        return ImageFormat::PAM;
    }
    return format;
}

namespace {
Status Encode(const Image& image, FILE* out, ImageFormat format, const SaveOptions& options) {
    switch (format) {
    case ImageFormat::PNG:
        return EncodePng(image, out, options.pngLevel, options.abandon, options.metadata, options.pool);
    case ImageFormat::JPEG: {
        if (image.bytesPerSample() == 1)
            return EncodeJpeg(image, out, options.jpegQuality, options.abandon, options.metadata);
        // JPEG holds 8 bits a sample.
        Outcome<Image> narrow = ToEightBits(image);
        // The narrowed copy needs memory of its own, so it can fail before any byte is encoded.
        if (!narrow.ok())
            return narrow.failure();
        return EncodeJpeg(narrow.value(), out, options.jpegQuality, options.abandon, options.metadata);
    }
    case ImageFormat::PGM:
        return EncodeNetpbm(image, out, NetpbmKind::PGM, options.abandon);
    case ImageFormat::PPM:
        return EncodeNetpbm(image, out, NetpbmKind::PPM, options.abandon);
    case ImageFormat::PAM:
        return EncodeNetpbm(image, out, NetpbmKind::PAM, options.abandon);
    default:
        return Failure(FailureKind::UNSUPPORTED,
                       "unknown output format (use .png, .jpg, .pgm, .ppm, .pam or .pnm)");
    }
}
} // namespace

// Needs only the colour model, not the pixels, so a caller can ask it before there is an image to
// save.
Status CheckCanSave(int16_t colorModel, const std::string& name, const SaveOptions& options) {
    std::string shown = name == "-" ? "standard output" : name;
    ImageFormat format = OutputFormat(colorModel, name, options);
    bool fits = true;
    switch (format) {
    case ImageFormat::UNKNOWN:
        return Failure(FailureKind::UNSUPPORTED,
                       shown + ": unknown output format (use .png, .jpg, .pgm, .ppm, .pam or .pnm)");
    case ImageFormat::PNG:
        fits = colorModel != COLOR_CMYK;
        break;
    case ImageFormat::JPEG:
        // JPEG takes no alpha, so gray+alpha and RGBA are refused instead of losing it silently.
        fits = colorModel == COLOR_GRAY || colorModel == COLOR_RGB || colorModel == COLOR_CMYK;
        break;
    case ImageFormat::PGM:
        fits = colorModel == COLOR_GRAY;
        break;
    case ImageFormat::PPM:
        fits = colorModel == COLOR_RGB;
        break;
    // What is left, PAM among them, is not restricted here.
    default:
        break;
    }
    if (!fits)
        return Failure(FailureKind::UNSUPPORTED, shown + ": " + ImageFormatName(format) + " cannot hold a " +
                                                     ColorModelName(colorModel) + " image");
    return Status::Ok();
}

Status SaveImageFile(const Image& image, const std::string& name, const SaveOptions& options) {
    std::string shown = name == "-" ? "standard output" : name;
    // Checked before the output is opened, so a refused format creates no temporary file.
    Status savable = CheckCanSave(image.colorModel(), name, options);
    if (!savable.ok())
        return savable;
    ImageFormat format = OutputFormat(image.colorModel(), name, options);
    AtomicOutput output(name, options.replaceReadOnly);
    Status opened = output.Open();
    if (!opened.ok())
        return opened;
    Status encoded = Encode(image, output.stream(), format, options);
    // A cancel can also break a write (a signal while standard output is full): it is a cancel.
    bool abandoned = Abandoned(options.abandon);
    // Encoders don't know the file's name, so it is added here; the failure's kind is kept.
    // Abandoning removes the temporary file and leaves an existing file of that name as it was.
    if (!encoded.ok() && !abandoned) {
        output.Abandon();
        return Failure(encoded.failure().kind, shown + ": " + encoded.failure().message);
    }
    // A cancel counts even if the encoder had just finished: the result is dropped, not committed.
    if (abandoned) {
        output.Abandon();
        return Failure(FailureKind::INTERRUPTED, shown + ": cancelled, nothing written");
    }
    // The final name changes only here; a full disk may show up only at this flush, so the
    // commit's status is the save's result.
    return output.Commit();
}
