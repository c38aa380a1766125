// Reading a file's structure byte by byte, independently of the codecs under test: the
// chunks of a PNG and the markers of a JPEG up to its first scan.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include <zlib.h>

struct FilePart {
    std::string type;          // PNG: the chunk type; JPEG: "APP1", "APP2", "COM", "APP0", ...
    std::vector<uint8_t> data; // the payload, without length, type or CRC
};

inline uint32_t BigEndian32(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

inline std::vector<FilePart> PngChunks(const std::vector<uint8_t>& file) {
    std::vector<FilePart> chunks;
    for (size_t at = 8; at + 12 <= file.size();) {
        uint32_t length = BigEndian32(&file[at]);
        if (at + 12 + length > file.size())
            break;
        chunks.push_back({std::string(file.begin() + at + 4, file.begin() + at + 8),
                          std::vector<uint8_t>(file.begin() + at + 8, file.begin() + at + 8 + length)});
        at += 12 + length;
    }
    return chunks;
}

inline std::vector<FilePart> JpegMarkers(const std::vector<uint8_t>& file) {
    std::vector<FilePart> markers;
    for (size_t at = 2; at + 4 <= file.size() && file[at] == 0xFF;) {
        int code = file[at + 1];
        if (code == 0xDA) // start of scan: no metadata after it
            break;
        size_t length = size_t{file[at + 2]} << 8 | file[at + 3];
        if (length < 2 || at + 2 + length > file.size())
            break;
        std::string type = code == 0xFE                   ? "COM"
                           : code >= 0xE0 && code <= 0xEF ? "APP" + std::to_string(code - 0xE0)
                                                          : "marker " + std::to_string(code);
        markers.push_back(
            {type, std::vector<uint8_t>(file.begin() + at + 4, file.begin() + at + 2 + length)});
        at += 2 + length;
    }
    return markers;
}

// The parts of one type whose payload starts with `prefix`.
inline std::vector<std::vector<uint8_t>> PartsOf(const std::vector<FilePart>& parts, const std::string& type,
                                                 const std::string& prefix = "") {
    std::vector<std::vector<uint8_t>> found;
    for (const FilePart& part : parts)
        if (part.type == type && part.data.size() >= prefix.size() &&
            std::equal(prefix.begin(), prefix.end(), part.data.begin()))
            found.push_back(part.data);
    return found;
}

inline std::vector<uint8_t> Inflate(const std::vector<uint8_t>& compressed, size_t expected) {
    std::vector<uint8_t> out(expected);
    uLongf length = static_cast<uLongf>(out.size());
    if (uncompress(out.data(), &length, compressed.data(), static_cast<uLong>(compressed.size())) != Z_OK)
        return {};
    out.resize(length);
    return out;
}
