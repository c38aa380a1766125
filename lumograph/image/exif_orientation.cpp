/*
 * Walks the first directory of a TIFF structure, in either byte order, to the orientation entry's
 * value. Reading and rewriting share that search, so both accept the same data.
 */
#include "lumograph/image/exif_orientation.h"
#include <cstddef>

namespace {
constexpr uint16_t TAG_ORIENTATION = 0x0112;
constexpr uint16_t TYPE_SHORT = 3;

struct TiffReader {
    const std::vector<uint8_t>& bytes;
    bool bigEndian;

    // Subtracting after the first test avoids the wrap that offset + count could have.
    bool Has(size_t offset, size_t count) const {
        return offset <= bytes.size() && count <= bytes.size() - offset;
    }
    uint16_t U16(size_t at) const {
        return bigEndian ? static_cast<uint16_t>(bytes[at] << 8 | bytes[at + 1])
                         : static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
    }
    uint32_t U32(size_t at) const {
        return bigEndian ? uint32_t{U16(at)} << 16 | U16(at + 2) : uint32_t{U16(at + 2)} << 16 | U16(at);
    }
};

// The offset of the orientation entry's value (a SHORT held in the entry itself), or 0.
size_t FindOrientationValue(const std::vector<uint8_t>& exif) {
    if (exif.size() < 8)
        return 0;
    bool big = exif[0] == 'M' && exif[1] == 'M';
    if (!big && !(exif[0] == 'I' && exif[1] == 'I'))
        return 0;
    TiffReader tiff{exif, big};
    if (tiff.U16(2) != 42)
        return 0;
    size_t directory = tiff.U32(4);
    if (!tiff.Has(directory, 2))
        return 0;
    size_t entries = tiff.U16(directory);
    for (size_t i = 0; i < entries; ++i) {
        // Entries are 12 bytes each after a 2-byte count: with the directory at 8 they start at
        // 10, 22, 34. The value lies 8 bytes into its entry, so a found offset is never 0.
        size_t entry = directory + 2 + 12 * i;
        if (!tiff.Has(entry, 12))
            return 0;
        if (tiff.U16(entry) == TAG_ORIENTATION)
            return tiff.U16(entry + 2) == TYPE_SHORT && tiff.U32(entry + 4) >= 1 ? entry + 8 : 0;
    }
    return 0;
}
} // namespace

int ReadExifOrientation(const std::vector<uint8_t>& exif) {
    size_t at = FindOrientationValue(exif);
    if (at == 0)
        return 1;
    int value = TiffReader{exif, exif[0] == 'M'}.U16(at);
    return value >= 1 && value <= 8 ? value : 1;
}

bool WriteExifOrientation(std::vector<uint8_t>& exif, int orientation) {
    size_t at = FindOrientationValue(exif);
    if (at == 0)
        return false;
    bool big = exif[0] == 'M';
    // The value takes two bytes in the file's own order: 6 is stored as 0, 6 for "MM" and as 6, 0
    // for "II".
    exif[at + (big ? 0 : 1)] = 0;
    exif[at + (big ? 1 : 0)] = static_cast<uint8_t>(orientation);
    return true;
}
