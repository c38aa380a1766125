/*
 * Moves metadata between ImageMetadata and JPEG markers. On reading, the markers have to be
 * requested before the header is parsed, and are then sorted by type and by the identifier at
 * their start. On writing, the density is set before compression starts, because it goes into the
 * JFIF marker, and the other items follow as markers before the first row. Items too large for one
 * marker are left out without an error, except the ICC profile, which libjpeg splits.
 */
#include "lumograph/image/jpeg_metadata.h"
#include <cstdlib>
#include <cstring>

namespace {
constexpr char EXIF_ID[] = "Exif\0"; // with the terminating zero: six bytes
constexpr size_t EXIF_ID_BYTES = 6;
constexpr char XMP_ID[] = "http://ns.adobe.com/xap/1.0/"; // followed by one zero
constexpr size_t XMP_ID_BYTES = sizeof XMP_ID;
// A marker's 16-bit length counts its own two bytes, leaving 65535 - 2 = 65533 for the content.
constexpr size_t MARKER_LIMIT = 65533;

// The length is compared first, so that a marker shorter than the identifier is not read past its
// end.
bool Starts(const jpeg_marker_struct* marker, const char* id, size_t bytes) {
    return marker->data_length >= bytes && std::memcmp(marker->data, id, bytes) == 0;
}
} // namespace

void KeepJpegMetadataMarkers(j_decompress_ptr info) {
    // 0xFFFF exceeds the largest possible content, so saved markers are not cut. APP2 is kept for
    // jpeg_read_icc_profile, which works from the saved list.
    jpeg_save_markers(info, JPEG_COM, 0xFFFF);
    jpeg_save_markers(info, JPEG_APP0 + 1, 0xFFFF);
    jpeg_save_markers(info, JPEG_APP0 + 2, 0xFFFF);
}

void ReadJpegMetadata(j_decompress_ptr info, ImageMetadata& metadata) {
    // Comments are collected in file order. For EXIF and XMP the first non-empty block wins and
    // later ones are ignored; the identifier is stripped, and WriteJpegMetadata puts it back.
    for (jpeg_saved_marker_ptr marker = info->marker_list; marker; marker = marker->next) {
        const uint8_t* data = marker->data;
        if (marker->marker == JPEG_COM)
            metadata.comments.push_back(TextComment{
                "Comment", std::string(reinterpret_cast<const char*>(data), marker->data_length)});
        else if (marker->marker == JPEG_APP0 + 1 && Starts(marker, EXIF_ID, EXIF_ID_BYTES) &&
                 metadata.exif.empty())
            metadata.exif.assign(data + EXIF_ID_BYTES, data + marker->data_length);
        else if (marker->marker == JPEG_APP0 + 1 && Starts(marker, XMP_ID, XMP_ID_BYTES) &&
                 metadata.xmp.empty())
            metadata.xmp.assign(data + XMP_ID_BYTES, data + marker->data_length);
    }
    JOCTET* profile = nullptr;
    unsigned int profileBytes = 0;
    // Joins the profile's APP2 pieces into one malloc'd block that the caller owns, hence the copy
    // and std::free; freeing null is harmless when there was no profile.
    if (jpeg_read_icc_profile(info, &profile, &profileBytes) && profile)
        metadata.iccProfile.assign(profile, profile + profileBytes);
    std::free(profile);
    // A JFIF marker of aspect 1:1 without a unit says nothing.
    bool density = info->density_unit != 0 || info->X_density != 1 || info->Y_density != 1;
    if (info->saw_JFIF_marker && density && info->X_density > 0 && info->Y_density > 0)
        metadata.resolution = Resolution{info->X_density, info->Y_density,
                                         info->density_unit == 1   ? ResolutionUnit::PER_INCH
                                         : info->density_unit == 2 ? ResolutionUnit::PER_CM
                                                                   : ResolutionUnit::NONE};
}

void SetJpegDensity(j_compress_ptr info, const ImageMetadata& metadata) {
    if (!metadata.resolution)
        return;
    ResolutionUnit unit = metadata.resolution->unit;
    // JFIF counts per inch or per centimetre; a resolution per metre goes in per inch.
    if (unit == ResolutionUnit::PER_METRE)
        unit = ResolutionUnit::PER_INCH;
    // The JFIF fields are 16 bits wide, hence the limit. 11811 per metre times 0.0254 is 299.9994,
    // stored as 300 per inch.
    Resolution r = ConvertResolution(*metadata.resolution, unit, 65535);
    info->density_unit = unit == ResolutionUnit::PER_INCH ? 1 : unit == ResolutionUnit::PER_CM ? 2 : 0;
    info->X_density = static_cast<UINT16>(r.x);
    info->Y_density = static_cast<UINT16>(r.y);
}

void WriteJpegMetadata(j_compress_ptr info, const ImageMetadata& metadata) {
    // The same bound as JPEG_EXIF_LIMIT, seen from the other side: the identifier and the data
    // together must fit one marker. DroppedMetadata names what is skipped here.
    if (!metadata.exif.empty() && metadata.exif.size() + EXIF_ID_BYTES <= MARKER_LIMIT) {
        std::vector<uint8_t> marker(EXIF_ID, EXIF_ID + EXIF_ID_BYTES);
        marker.insert(marker.end(), metadata.exif.begin(), metadata.exif.end());
        jpeg_write_marker(info, JPEG_APP0 + 1, marker.data(), static_cast<unsigned int>(marker.size()));
    }
    if (!metadata.iccProfile.empty())
        jpeg_write_icc_profile(info, metadata.iccProfile.data(),
                               static_cast<unsigned int>(metadata.iccProfile.size()));
    if (!metadata.xmp.empty() && metadata.xmp.size() + XMP_ID_BYTES <= MARKER_LIMIT) {
        std::vector<uint8_t> marker(XMP_ID, XMP_ID + XMP_ID_BYTES);
        marker.insert(marker.end(), metadata.xmp.begin(), metadata.xmp.end());
        jpeg_write_marker(info, JPEG_APP0 + 1, marker.data(), static_cast<unsigned int>(marker.size()));
    }
    for (const TextComment& comment : metadata.comments) {
        std::string text = JpegCommentText(comment);
        // Tested for each comment separately, so one that is too long does not keep the others
        // from being written.
        if (text.size() <= JPEG_COMMENT_LIMIT)
            jpeg_write_marker(info, JPEG_COM, reinterpret_cast<const JOCTET*>(text.data()),
                              static_cast<unsigned int>(text.size()));
    }
}
