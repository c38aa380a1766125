/*
 * Works out which metadata an output format loses and converts resolutions between units.
 * DroppedMetadata applies the size limits of JPEG markers beforehand, so its answer has to agree
 * with what WriteJpegMetadata really skips. ConvertResolution fits a resolution into the unit and
 * field width a format offers.
 */
#include "lumograph/image/image_metadata.h"
#include "lumograph/image/color_model.h"
#include <algorithm>
#include <cmath>

namespace {
// JPEG keeps EXIF and XMP in one APP1 marker each: 65533 bytes less the identifiers.
constexpr size_t JPEG_EXIF_LIMIT = 65533 - 6;
// The identifier is 28 characters and a zero, the same 29 bytes as XMP_ID_BYTES in the JPEG
// metadata writer; the two must change together.
constexpr size_t JPEG_XMP_LIMIT = 65533 - 29;

void Add(std::string& phrase, const char* item) {
    phrase += (phrase.empty() ? "" : ", ") + std::string(item);
}
} // namespace

std::string JpegCommentText(const TextComment& comment) {
    return comment.keyword == "Comment" ? comment.text : comment.keyword + ": " + comment.text;
}

std::string DroppedMetadata(const ImageMetadata& metadata, ImageFormat format, int16_t colorModel) {
    bool holdsAll = format == ImageFormat::PNG || format == ImageFormat::JPEG;
    bool jpeg = format == ImageFormat::JPEG;
    std::string dropped;
    if (!metadata.iccProfile.empty() && !holdsAll)
        Add(dropped, "the ICC profile");
    if (!metadata.exif.empty() && (!holdsAll || (jpeg && metadata.exif.size() > JPEG_EXIF_LIMIT)))
        Add(dropped, "EXIF");
    if (!metadata.xmp.empty() && (!holdsAll || (jpeg && metadata.xmp.size() > JPEG_XMP_LIMIT)))
        Add(dropped, "XMP");
    bool longComment = false;
    // The limit applies to the text as written, so a keyword other than "Comment" adds its own
    // length and two bytes for ": ".
    for (const TextComment& comment : metadata.comments)
        longComment = longComment || JpegCommentText(comment).size() > JPEG_COMMENT_LIMIT;
    if (!metadata.comments.empty() && (!holdsAll || (jpeg && longComment)))
        Add(dropped, "comments");
    // JPEG's density lives in the JFIF marker, which CMYK files do not carry.
    if (metadata.resolution && (!holdsAll || (jpeg && colorModel == COLOR_CMYK)))
        Add(dropped, "the resolution");
    return dropped;
}

namespace {
// How many of `unit` make a metre.
double PerMetre(ResolutionUnit unit) {
    switch (unit) {
    case ResolutionUnit::PER_INCH:
        return 1 / 0.0254;
    case ResolutionUnit::PER_CM:
        return 100;
    case ResolutionUnit::PER_METRE:
        return 1;
    default:
        return 0;
    }
}
} // namespace

Resolution ConvertResolution(const Resolution& from, ResolutionUnit unit, uint32_t limit) {
    Resolution to{from.x, from.y, unit};
    // With NONE on either side the numbers pass through unscaled, since PerMetre gives 0 there and
    // the quotient would be meaningless. From 300 per inch to per metre the scale is about 39.37,
    // giving 11811.
    if (from.unit != unit && from.unit != ResolutionUnit::NONE && unit != ResolutionUnit::NONE) {
        double scale = PerMetre(from.unit) / PerMetre(unit);
        to.x = static_cast<uint32_t>(std::min(std::round(from.x * scale), 4294967295.0));
        to.y = static_cast<uint32_t>(std::min(std::round(from.y * scale), 4294967295.0));
    }
    // Too large for the field: scale both down together.
    uint32_t larger = std::max(to.x, to.y);
    if (larger > limit) {
        // With limit 65535, 100000 by 50000 becomes 65535 by 32768. A very lopsided pair can round
        // to 0 here, which the clamp below raises to 1.
        to.x = static_cast<uint32_t>(std::round(double(to.x) * limit / larger));
        to.y = static_cast<uint32_t>(std::round(double(to.y) * limit / larger));
    }
    to.x = std::clamp<uint32_t>(to.x, 1, limit);
    to.y = std::clamp<uint32_t>(to.y, 1, limit);
    return to;
}
