/*
 * Maps between file formats, their first bytes and their names. On input the leading bytes decide
 * the format, on output the extension of the name does, and UNKNOWN stands for no match in either
 * case. Nothing here keeps state, so the functions can be called in any order.
 */
#include "lumograph/image/image_format.h"
#include <algorithm>
#include <cctype>
#include <cstring>

ImageFormat SniffImageFormat(const std::vector<uint8_t>& head) {
    static const uint8_t PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (head.size() >= 8 && std::memcmp(head.data(), PNG_SIGNATURE, 8) == 0)
        return ImageFormat::PNG;
    if (head.size() >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF)
        return ImageFormat::JPEG;
    // P1 and P4 bitmaps also count as netpbm here, although DecodeNetpbm refuses them, so the user
    // gets its specific message instead of an unknown format.
    if (head.size() >= 2 && head[0] == 'P' && head[1] >= '1' && head[1] <= '7')
        return ImageFormat::PNM;
    return ImageFormat::UNKNOWN;
}

ImageFormat FormatOfName(const std::string& name) {
    size_t dot = name.find_last_of('.');
    size_t slash = name.find_last_of('/');
    // A dot before the last slash belongs to a directory: in "scan.v2/photo" the dot is at 4 and
    // the slash at 7, so there is no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return ImageFormat::UNKNOWN;
    std::string extension = name.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == "png")
        return ImageFormat::PNG;
    if (extension == "jpg" || extension == "jpeg")
        return ImageFormat::JPEG;
    if (extension == "pgm")
        return ImageFormat::PGM;
    if (extension == "ppm")
        return ImageFormat::PPM;
    if (extension == "pam")
        return ImageFormat::PAM;
    if (extension == "pnm")
        return ImageFormat::PNM;
    return ImageFormat::UNKNOWN;
}

const char* ImageFormatName(ImageFormat format) {
    switch (format) {
    case ImageFormat::PNG:
        return "PNG";
    case ImageFormat::JPEG:
        return "JPEG";
    case ImageFormat::PGM:
        return "PGM";
    case ImageFormat::PPM:
        return "PPM";
    case ImageFormat::PAM:
        return "PAM";
    case ImageFormat::PNM:
        return "netpbm";
    default:
        return "unknown";
    }
}
