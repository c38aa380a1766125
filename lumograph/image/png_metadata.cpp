/*
 * Copies colour profile, Exif, text and resolution between a libpng info struct and an
 * ImageMetadata, one function for each direction. Reading takes copies, because the pointers
 * libpng hands back belong to the info struct. An iTXt chunk under the XMP keyword goes to xmp;
 * other text becomes a comment that remembers its chunk kind, which writing turns back into the
 * same chunk type.
 */
#include "lumograph/image/png_metadata.h"
#include <cstring>

namespace {
constexpr char XMP_KEYWORD[] = "XML:com.adobe.xmp";

// tEXt takes the default branch, as does a compression value not listed.
TextChunkKind KindOf(int compression) {
    switch (compression) {
    case PNG_TEXT_COMPRESSION_zTXt:
        return TextChunkKind::COMPRESSED;
    case PNG_ITXT_COMPRESSION_NONE:
        return TextChunkKind::INTERNATIONAL;
    case PNG_ITXT_COMPRESSION_zTXt:
        return TextChunkKind::INTERNATIONAL_COMPRESSED;
    default:
        return TextChunkKind::PLAIN;
    }
}

int CompressionOf(TextChunkKind kind) {
    switch (kind) {
    case TextChunkKind::COMPRESSED:
        return PNG_TEXT_COMPRESSION_zTXt;
    case TextChunkKind::INTERNATIONAL:
        return PNG_ITXT_COMPRESSION_NONE;
    case TextChunkKind::INTERNATIONAL_COMPRESSED:
        return PNG_ITXT_COMPRESSION_zTXt;
    default:
        return PNG_TEXT_COMPRESSION_NONE;
    }
}
} // namespace

void ReadPngMetadata(png_structp png, png_infop info, ImageMetadata& metadata) {
    png_charp name = nullptr;
    int compression = 0;
    png_bytep profile = nullptr;
    png_uint_32 profileBytes = 0;
    if (png_get_iCCP(png, info, &name, &compression, &profile, &profileBytes) && profile) {
        metadata.iccProfile.assign(profile, profile + profileBytes);
        metadata.iccName = name ? name : "";
    }
    png_bytep exif = nullptr;
    png_uint_32 exifBytes = 0;
    if (png_get_eXIf_1(png, info, &exifBytes, &exif) && exif)
        metadata.exif.assign(exif, exif + exifBytes);
    png_textp texts = nullptr;
    int count = 0;
    png_get_text(png, info, &texts, &count);
    for (int i = 0; i < count; ++i) {
        const png_text& t = texts[i];
        // The iTXt constants are the highest of libpng's compression values, so one comparison
        // tells iTXt from tEXt and zTXt. libpng keeps the length of the two groups in different
        // fields.
        bool international = t.compression >= PNG_ITXT_COMPRESSION_NONE;
        size_t length = international ? t.itxt_length : t.text_length;
        std::string text = t.text ? std::string(t.text, length) : "";
        // The keyword counts as XMP only in an iTXt chunk; in tEXt or zTXt it stays a comment. Of
        // several such packets the last one wins.
        if (international && std::strcmp(t.key, XMP_KEYWORD) == 0)
            metadata.xmp.assign(text.begin(), text.end());
        else
            metadata.comments.push_back(TextComment{t.key, text, KindOf(t.compression)});
    }
    png_uint_32 x = 0, y = 0;
    int unit = 0;
    if (png_get_pHYs(png, info, &x, &y, &unit))
        metadata.resolution =
            Resolution{x, y, unit == PNG_RESOLUTION_METER ? ResolutionUnit::PER_METRE : ResolutionUnit::NONE};
}

void SetPngMetadata(png_structp png, png_infop info, const ImageMetadata& metadata) {
    if (!metadata.iccProfile.empty())
        png_set_iCCP(png, info, metadata.iccName.empty() ? "ICC Profile" : metadata.iccName.c_str(),
                     PNG_COMPRESSION_TYPE_BASE, metadata.iccProfile.data(),
                     static_cast<png_uint_32>(metadata.iccProfile.size()));
    if (!metadata.exif.empty()) {
        // libpng copies the bytes but asks for a writable pointer.
        std::vector<uint8_t> exif = metadata.exif;
        png_set_eXIf_1(png, info, static_cast<png_uint_32>(exif.size()), exif.data());
    }
    std::vector<png_text> texts;
    std::vector<std::string> keys;
    // Each png_text points into a string in keys, so the vector must not reallocate: a short
    // string holds its characters inside the object, and they would move with it. The extra place
    // is for XMP.
    keys.reserve(metadata.comments.size() + 1);
    auto addText = [&](const std::string& key, const char* text, size_t length, int compression) {
        keys.push_back(key);
        png_text t{};
        t.compression = compression;
        t.key = keys.back().data();
        t.text = const_cast<char*>(text);
        (compression >= PNG_ITXT_COMPRESSION_NONE ? t.itxt_length : t.text_length) = length;
        texts.push_back(t);
    };
    // libpng measures every text with strlen, whatever length it is given: the packet
    // needs its terminating zero.
    std::string xmp(metadata.xmp.begin(), metadata.xmp.end());
    if (!xmp.empty())
        addText(XMP_KEYWORD, xmp.c_str(), xmp.size(), PNG_ITXT_COMPRESSION_NONE);
    // PNG keywords hold at most 79 bytes, so a longer one is cut.
    for (const TextComment& comment : metadata.comments)
        addText(comment.keyword.substr(0, 79), comment.text.c_str(), comment.text.size(),
                CompressionOf(comment.kind));
    // Handed over while keys, xmp and the comments' strings are still alive; libpng makes its own
    // copies here.
    if (!texts.empty())
        png_set_text(png, info, texts.data(), static_cast<int>(texts.size()));
    if (metadata.resolution) {
        // Without a unit the two numbers are only a pixel aspect ratio, so they are not converted
        // to pixels per metre. The limit passed below is PNG's largest integer, 2^31 - 1.
        bool aspectOnly = metadata.resolution->unit == ResolutionUnit::NONE;
        Resolution r = ConvertResolution(
            *metadata.resolution, aspectOnly ? ResolutionUnit::NONE : ResolutionUnit::PER_METRE, 0x7FFFFFFF);
        png_set_pHYs(png, info, r.x, r.y, aspectOnly ? PNG_RESOLUTION_UNKNOWN : PNG_RESOLUTION_METER);
    }
}
