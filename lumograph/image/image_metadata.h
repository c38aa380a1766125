// What photo files carry besides the pixels, kept beside the image from reading to
// writing: the colour profile, EXIF (with the orientation), XMP, comments and the
// resolution. Each item is kept as the file stored it, so that the same format writes it
// back byte for byte; a format that cannot hold an item drops it (see DroppedMetadata).
#pragma once
#include "lumograph/image/image_format.h"
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class ResolutionUnit : uint8_t {
    NONE,      // only the aspect ratio of the pixels
    PER_INCH,  // JPEG's JFIF density unit 1
    PER_CM,    // JPEG's JFIF density unit 2
    PER_METRE, // PNG's pHYs unit 1
};

struct Resolution {
    uint32_t x = 0, y = 0;
    ResolutionUnit unit = ResolutionUnit::NONE;
    bool operator==(const Resolution&) const = default;
};

// PNG's three text chunks; a JPEG comment reads as a plain one.
enum class TextChunkKind : uint8_t { PLAIN, COMPRESSED, INTERNATIONAL, INTERNATIONAL_COMPRESSED };

struct TextComment {
    std::string keyword; // "Comment" for a JPEG comment
    std::string text;    // Latin-1 in a plain or compressed chunk, UTF-8 in an international one
    TextChunkKind kind = TextChunkKind::PLAIN;
    bool operator==(const TextComment&) const = default;
};

struct ImageMetadata {
    std::vector<uint8_t> iccProfile;
    std::string iccName = "ICC Profile"; // the name PNG's iCCP chunk gives the profile
    std::vector<uint8_t> exif;           // the TIFF structure ("II*\0" or "MM\0*"), no "Exif\0\0" prefix
    std::vector<uint8_t> xmp;            // the XMP packet
    std::vector<TextComment> comments;
    std::optional<Resolution> resolution;

    bool empty() const {
        return iccProfile.empty() && exif.empty() && xmp.empty() && comments.empty() && !resolution;
    }
};

// The items of `metadata` that `format` cannot hold for an image of `colorModel`, as a
// phrase ("the ICC profile, EXIF"), or "" when it holds them all.
std::string DroppedMetadata(const ImageMetadata& metadata, ImageFormat format, int16_t colorModel);

// A JPEG comment holds at most this many bytes.
inline constexpr size_t JPEG_COMMENT_LIMIT = 65533;
// A comment as a JPEG comment marker holds it: a "Comment" as it is, others "Keyword: text".
std::string JpegCommentText(const TextComment& comment);

// A resolution in the units `unit` (PER_INCH, PER_CM or PER_METRE, or NONE for only the
// aspect), rounded, each value within 1..limit; the ratio of x to y is kept as well as it can be.
Resolution ConvertResolution(const Resolution& resolution, ResolutionUnit unit, uint32_t limit);
