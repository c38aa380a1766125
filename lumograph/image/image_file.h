// Reading and writing image files by name ("-" is standard input or output). Failures
// name the file; notes (16-bit conversions) are added to context.notes as "NAME: note".
#pragma once
#include "lumograph/image/abandon_check.h"
#include "lumograph/image/byte_source.h"
#include "lumograph/image/decode_context.h"
#include "lumograph/image/image.h"
#include "lumograph/image/image_format.h"
#include "lumograph/parallel/work_pool.h"
#include <string>

// Decodes whatever format the bytes are in; reasons are given without a file name.
// `format`, when given, receives the format the bytes were found to be in.
Outcome<Image> DecodeImage(ByteSource& source, const DecodeContext& context, ImageFormat* format = nullptr);

Outcome<Image> LoadImageFile(const std::string& name, const DecodeContext& context,
                             ImageFormat* format = nullptr);

inline constexpr int PNG_DEFAULT_LEVEL = 2;
inline constexpr int JPEG_DEFAULT_QUALITY = 90;

struct SaveOptions {
    // UNKNOWN: from the name's extension (standard output: `fallback`).
    ImageFormat format = ImageFormat::UNKNOWN;
    ImageFormat fallback = ImageFormat::PNG;
    int pngLevel = PNG_DEFAULT_LEVEL;
    int jpegQuality = JPEG_DEFAULT_QUALITY;
    // Asked every row while encoding and just before the file is put in place; true
    // abandons it (a cancel). With a pool, asked on the caller's thread only.
    AbandonCheck abandon = nullptr;
    // Whether an existing read-only file may be replaced.
    bool replaceReadOnly = false;
    // Written into the file as far as its format holds it (see DroppedMetadata).
    const ImageMetadata* metadata = nullptr;
    // Threads for the encoders that write in bands (null: the caller's alone). The
    // bytes written are the same for every pool.
    WorkPool* pool = nullptr;
};

// The format an image of `colorModel` is written in under `name`.
ImageFormat OutputFormat(int16_t colorModel, const std::string& name, const SaveOptions& options);

// Whether an image of this colour model can be written under `name`, so that a long
// job can stop before it starts rather than after.
Status CheckCanSave(int16_t colorModel, const std::string& name, const SaveOptions& options);

// Writes through an AtomicOutput: on any failure the named file is left as it was.
Status SaveImageFile(const Image& image, const std::string& name, const SaveOptions& options);

// How a file name is shown in messages.
std::string DisplayName(const std::string& name);
