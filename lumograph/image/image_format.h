// The file formats the host reads and writes, told apart by content on input and by the
// output name's extension on output.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

enum class ImageFormat { UNKNOWN, PNG, JPEG, PGM, PPM, PAM, PNM };

// From the first bytes of a file (8 are enough); PNM stands for any netpbm format.
ImageFormat SniffImageFormat(const std::vector<uint8_t>& head);
// From a name's extension, case-insensitive; UNKNOWN when there is none we write.
ImageFormat FormatOfName(const std::string& name);
const char* ImageFormatName(ImageFormat format);
