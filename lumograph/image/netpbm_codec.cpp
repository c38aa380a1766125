/*
 * Reads gray and RGB netpbm files, text or binary, and PAM, and writes the binary forms. The
 * header is read a byte at a time, so the source stands exactly at the first sample when the
 * binary readers take over; the text reader goes on with the same word reader. DecodeNetpbm checks
 * maxval and size before it allocates or scales anything. Samples are scaled to the full 8-bit or
 * 16-bit range, and 16-bit ones are kept in host order in memory and big-endian in files.
 */
#include "lumograph/image/netpbm_codec.h"
#include "lumograph/image/color_model.h"
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace {
// Reads the whitespace-separated header words of the formats, skipping # comments.
class NetpbmHeaderReader {
  public:
    explicit NetpbmHeaderReader(ByteSource& bytes) : source(bytes) {}

    // The next word, or "" at the end of the data.
    std::string Word() {
        // Consumes the whitespace byte that ends the word and nothing after it, which the binary
        // formats depend on. A # starts a comment only where a word could begin: in "P5 # note",
        // newline, "640" the second word is "640". The cap of 80 characters keeps a file without
        // whitespace from growing the string without end.
        std::string word;
        int c = Next();
        while (c >= 0 && (std::isspace(c) || c == '#')) {
            if (c == '#')
                while (c >= 0 && c != '\n')
                    c = Next();
            c = Next();
        }
        while (c >= 0 && !std::isspace(c) && word.size() < 80) {
            word.push_back(static_cast<char>(c));
            c = Next();
        }
        return word;
    }
    // The rest of the current line (for PAM's TUPLTYPE).
    std::string RestOfLine() {
        std::string text;
        int c = Next();
        while (c >= 0 && c != '\n' && text.size() < 80) {
            text.push_back(static_cast<char>(c));
            c = Next();
        }
        return text;
    }
    bool ended() const { return atEnd; }

  private:
    // Returns 0..255 or -1, so the end of the data cannot be mistaken for a byte.
    int Next() {
        uint8_t byte;
        if (source.Read(&byte, 1) != 1) {
            atEnd = true;
            return -1;
        }
        return byte;
    }
    ByteSource& source;
    bool atEnd = false;
};

bool ParseCount(const std::string& word, int64_t maximum, int64_t& value) {
    // Nine digits give at most 999999999, so the sum cannot overflow and an accepted width or
    // height also fits int32_t. Signs are refused as non-digits, and leading zeros count towards
    // the nine.
    if (word.empty() || word.size() > 9)
        return false;
    value = 0;
    for (char c : word) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    return value <= maximum;
}

struct NetpbmHeader {
    int64_t width = 0;
    int64_t height = 0;
    int64_t maxval = 0;
    int16_t colorModel = 0;
    bool ascii = false;
};

Failure Corrupt(const std::string& what) {
    return Failure(FailureKind::CORRUPT, "corrupt netpbm file (" + what + ")");
}

Outcome<NetpbmHeader> ReadPamHeader(NetpbmHeaderReader& reader) {
    NetpbmHeader header;
    int64_t depth = 0;
    std::string tupleType;
    // The lines may come in any order, and a repeated one replaces the earlier value. A missing
    // MAXVAL stays 0 and is refused later by DecodeNetpbm.
    for (;;) {
        std::string key = reader.Word();
        if (key.empty())
            return Failure(FailureKind::TRUNCATED, "truncated PAM header");
        if (key == "ENDHDR")
            break;
        if (key == "TUPLTYPE") {
            // Word() has already taken the separator after the key; the rest is trimmed so that
            // extra blanks or a carriage return do not spoil the comparison with the table.
            tupleType = reader.RestOfLine();
            while (!tupleType.empty() && std::isspace(static_cast<unsigned char>(tupleType.front())))
                tupleType.erase(tupleType.begin());
            while (!tupleType.empty() && std::isspace(static_cast<unsigned char>(tupleType.back())))
                tupleType.pop_back();
            continue;
        }
        int64_t* field = key == "WIDTH"    ? &header.width
                         : key == "HEIGHT" ? &header.height
                         : key == "DEPTH"  ? &depth
                         : key == "MAXVAL" ? &header.maxval
                                           : nullptr;
        if (!field)
            return Corrupt("unknown PAM header line " + key);
        if (!ParseCount(reader.Word(), 999999999, *field))
            return Corrupt("bad PAM " + key);
    }
    struct TupleModel {
        const char* name;
        int64_t depth;
        int16_t colorModel;
    };
    static const TupleModel MODELS[] = {
        {"GRAYSCALE", 1, COLOR_GRAY}, {"GRAYSCALE_ALPHA", 2, COLOR_GRAY_ALPHA},
        {"RGB", 3, COLOR_RGB},        {"RGB_ALPHA", 4, COLOR_RGBA},
        {"CMYK", 4, COLOR_CMYK},
    };
    // Without a tuple type the depth alone decides, and CMYK is left out so that depth 4 means
    // RGB_ALPHA. With a type the name decides, and a depth that disagrees is an error: RGB with
    // DEPTH 4 is corrupt.
    for (const TupleModel& model : MODELS)
        if (tupleType.empty() ? depth == model.depth && model.colorModel != COLOR_CMYK
                              : tupleType == model.name) {
            if (depth != model.depth)
                return Corrupt("PAM depth " + std::to_string(depth) + " does not fit " + tupleType);
            header.colorModel = model.colorModel;
            return header;
        }
    return Failure(FailureKind::UNSUPPORTED,
                   "unsupported PAM tuple type " +
                       (tupleType.empty() ? "(none) of depth " + std::to_string(depth) : tupleType));
}

Outcome<NetpbmHeader> ReadHeader(NetpbmHeaderReader& reader) {
    std::string magic = reader.Word();
    // PAM has keyword lines instead of the three bare numbers, so it takes its own path.
    if (magic == "P7")
        return ReadPamHeader(reader);
    NetpbmHeader header;
    if (magic == "P2" || magic == "P5")
        header.colorModel = COLOR_GRAY;
    else if (magic == "P3" || magic == "P6")
        header.colorModel = COLOR_RGB;
    else if (magic == "P1" || magic == "P4")
        return Failure(FailureKind::UNSUPPORTED, "PBM bitmaps are not supported");
    else
        return Corrupt("bad magic number");
    header.ascii = magic == "P2" || magic == "P3";
    const char* names[] = {"width", "height", "maxval"};
    int64_t* fields[] = {&header.width, &header.height, &header.maxval};
    // The numbers come in this fixed order. An absent one is reported as truncation, and one that
    // is present but not a plain number as corruption.
    for (int i = 0; i < 3; ++i) {
        std::string word = reader.Word();
        if (word.empty())
            return Failure(FailureKind::TRUNCATED, "truncated netpbm header");
        if (!ParseCount(word, 999999999, *fields[i]))
            return Corrupt(std::string("bad ") + names[i]);
    }
    // One whitespace byte ends the header of the binary formats; Word() consumed it.
    return header;
}

uint8_t ScaleSample(uint32_t value, uint32_t maxval) {
    if (value > maxval)
        value = maxval;
    // Adding half of maxval rounds to nearest: 1 of 2 gives (255 + 1) / 2 = 128. Values above
    // maxval were cut to it, so the result stays within 255.
    return static_cast<uint8_t>((value * 255 + maxval / 2) / maxval);
}

// A sample of 0..maxval (above 255) as 16 bits.
uint16_t WidenSample(uint32_t value, uint32_t maxval) {
    if (value > maxval)
        value = maxval;
    // 512 of 1023 gives 32800. The largest case, 65535 * 65535 + 32767 = 4294868992, still fits 32
    // bits, which relies on DecodeNetpbm having refused a maxval above 65535.
    return static_cast<uint16_t>((value * 65535 + maxval / 2) / maxval);
}

// Into a 16-bit image: every sample scaled to 0..65535.
Status ReadWideBinaryRaster(ByteSource& source, const NetpbmHeader& header, Image& image) {
    size_t samples = image.rowBytes() / 2;
    std::vector<uint8_t> raw(samples * 2);
    for (int32_t y = 0; y < image.height(); ++y) {
        // A short read is either an I/O error or a file that ends early, and the source's failed()
        // tells them apart.
        if (source.Read(raw.data(), raw.size()) != raw.size())
            return source.failed() ? Failure(FailureKind::NO_INPUT, "read error")
                                   : Failure(FailureKind::TRUNCATED, "truncated netpbm file");
        auto* row = reinterpret_cast<uint16_t*>(image.Row(y));
        for (size_t i = 0; i < samples; ++i)
            row[i] = WidenSample((uint32_t{raw[2 * i]} << 8) | raw[2 * i + 1],
                                 static_cast<uint32_t>(header.maxval));
    }
    return Status::Ok();
}

Status ReadBinaryRaster(ByteSource& source, const NetpbmHeader& header, Image& image) {
    // From here on the image has 8-bit samples, though the file may still have two bytes for each.
    if (image.bytesPerSample() == 2)
        return ReadWideBinaryRaster(source, header, image);
    size_t samples = image.rowBytes();
    bool wide = header.maxval > 255;
    // Two-byte samples need a separate buffer, because a file row is twice as long as the image
    // row it is reduced to.
    std::vector<uint8_t> wideRow(wide ? samples * 2 : 0);
    // 8-bit rows straight into the image, a megabyte of them per read: a read per row
    // was thousands of system calls for a large image.
    int32_t rowsPerRead = wide ? 1 : static_cast<int32_t>(std::max<size_t>(1, (size_t{1} << 20) / samples));
    // An RGB row of 3000 pixels is 9000 bytes, so 1048576 / 9000 gives 116 rows per read; a row
    // longer than a megabyte is read alone. Reading several rows at once needs them to lie back to
    // back in the image. The last read is cut to the rows that remain.
    for (int32_t y = 0; y < image.height(); y += rowsPerRead) {
        int32_t rows = std::min(rowsPerRead, image.height() - y);
        uint8_t* row = image.Row(y);
        uint8_t* raw = wide ? wideRow.data() : row;
        size_t rawBytes = wide ? samples * 2 : samples * static_cast<size_t>(rows);
        if (source.Read(raw, rawBytes) != rawBytes)
            return source.failed() ? Failure(FailureKind::NO_INPUT, "read error")
                                   : Failure(FailureKind::TRUNCATED, "truncated netpbm file");
        if (wide) {
            // The high byte comes first in the file. Building the value by shifts gives the same
            // number on hosts of either byte order.
            for (size_t i = 0; i < samples; ++i)
                row[i] = ScaleSample((uint32_t{raw[2 * i]} << 8) | raw[2 * i + 1],
                                     static_cast<uint32_t>(header.maxval));
        } else if (header.maxval != 255) {
            // Scaled in place over all rows just read, not only the first. A maxval of 255 skips
            // this, as the bytes are already final.
            for (size_t i = 0; i < rawBytes; ++i)
                row[i] = ScaleSample(row[i], static_cast<uint32_t>(header.maxval));
        }
    }
    return Status::Ok();
}

Status ReadAsciiRaster(NetpbmHeaderReader& reader, const NetpbmHeader& header, Image& image) {
    bool wide = image.bytesPerSample() == 2;
    for (int32_t y = 0; y < image.height(); ++y) {
        uint8_t* row = image.Row(y);
        // rowBytes counts bytes, so it is divided by the sample size to get the number of words to
        // read for a row.
        size_t samples = image.rowBytes() / static_cast<size_t>(image.bytesPerSample());
        for (size_t i = 0; i < samples; ++i) {
            std::string word = reader.Word();
            int64_t value;
            if (word.empty())
                return Failure(FailureKind::TRUNCATED, "truncated netpbm file");
            // The bound here is the format's 65535, not the file's maxval; a sample between the
            // two is accepted and cut to maxval when scaled.
            if (!ParseCount(word, 65535, value))
                return Corrupt("bad sample");
            if (wide)
                reinterpret_cast<uint16_t*>(row)[i] =
                    WidenSample(static_cast<uint32_t>(value), static_cast<uint32_t>(header.maxval));
            else
                row[i] = ScaleSample(static_cast<uint32_t>(value), static_cast<uint32_t>(header.maxval));
        }
    }
    return Status::Ok();
}
} // namespace

Outcome<Image> DecodeNetpbm(ByteSource& source, const DecodeContext& context) {
    NetpbmHeaderReader reader(source);
    Outcome<NetpbmHeader> parsed = ReadHeader(reader);
    if (!parsed.ok())
        return parsed.failure();
    const NetpbmHeader& header = parsed.value();
    // The scaling divides by maxval and its 32-bit arithmetic holds up to 65535, so both ends are
    // checked before any sample is read.
    if (header.maxval < 1 || header.maxval > 65535)
        return Corrupt("maxval " + std::to_string(header.maxval) + " outside 1..65535");
    // Two bytes are kept only if the file needs them and the caller accepts them; otherwise the
    // samples are reduced to 8 bits while reading.
    int16_t bytesPerSample = header.maxval > 255 && context.maxBytesPerSample >= 2 ? 2 : 1;
    // Runs before the casts and the allocation, so a header claiming a huge image is turned away
    // before memory is requested for it.
    Status size = context.CheckSize(header.width, header.height, ChannelsOfColorModel(header.colorModel),
                                    bytesPerSample);
    if (!size.ok())
        return size.failure();
    Outcome<Image> image =
        Image::Allocate(static_cast<int32_t>(header.width), static_cast<int32_t>(header.height),
                        header.colorModel, context.factory, bytesPerSample);
    if (!image.ok())
        return image;
    if (header.maxval > 255 && bytesPerSample == 1 && context.noteEightBits)
        context.Note("16-bit samples converted to 8 bits");
    // The text reader needs the word reader, since samples are words too and may have comments
    // between them. The binary one reads the source directly, which works because the word reader
    // holds no bytes back.
    Status raster = header.ascii ? ReadAsciiRaster(reader, header, image.value())
                                 : ReadBinaryRaster(source, header, image.value());
    if (!raster.ok())
        return raster.failure();
    return image;
}

namespace {
// A row of 16-bit samples as the file holds them, big-endian.
void BigEndianRow(const Image& image, int32_t y, uint8_t* out) {
    const auto* samples = reinterpret_cast<const uint16_t*>(image.Row(y));
    for (size_t i = 0; i < image.rowBytes() / 2; ++i) {
        // Shifts rather than a copy of memory, so the result does not depend on the host: 0x1234
        // goes out as 0x12, 0x34.
        out[2 * i] = static_cast<uint8_t>(samples[i] >> 8);
        out[2 * i + 1] = static_cast<uint8_t>(samples[i]);
    }
}
} // namespace

Outcome<std::string> NetpbmHeaderText(const Image& image, NetpbmKind kind) {
    // The full range of the sample size, whatever maxval the image was read with, because decoding
    // has already scaled the samples to it.
    const int maxval = image.bytesPerSample() == 2 ? 65535 : 255;
    char text[160];
    if (kind == NetpbmKind::PGM && image.colorModel() == COLOR_GRAY) {
        std::snprintf(text, sizeof text, "P5\n%d %d\n%d\n", image.width(), image.height(), maxval);
    } else if (kind == NetpbmKind::PPM && image.colorModel() == COLOR_RGB) {
        std::snprintf(text, sizeof text, "P6\n%d %d\n%d\n", image.width(), image.height(), maxval);
    } else if (kind == NetpbmKind::PAM) {
        // The names match the table in ReadPamHeader, so a PAM written here reads back with the
        // same colour model. CMYK has to be named, as depth 4 alone would read as RGB_ALPHA.
        const char* tupleType = image.colorModel() == COLOR_GRAY         ? "GRAYSCALE"
                                : image.colorModel() == COLOR_GRAY_ALPHA ? "GRAYSCALE_ALPHA"
                                : image.colorModel() == COLOR_RGB        ? "RGB"
                                : image.colorModel() == COLOR_RGBA       ? "RGB_ALPHA"
                                                                         : "CMYK";
        std::snprintf(text, sizeof text,
                      "P7\nWIDTH %d\nHEIGHT %d\nDEPTH %d\nMAXVAL %d\nTUPLTYPE %s\nENDHDR\n", image.width(),
                      image.height(), image.channels(), maxval, tupleType);
    } else {
        return Failure(FailureKind::UNSUPPORTED, std::string(kind == NetpbmKind::PGM ? "PGM" : "PPM") +
                                                     " cannot hold a " + ColorModelName(image.colorModel()) +
                                                     " image (use .pam or .pnm)");
    }
    return std::string(text);
}

Status EncodeNetpbm(const Image& image, FILE* out, NetpbmKind kind, AbandonCheck abandon) {
    // Also the check that the kind can hold the image, made before the first byte is written.
    Outcome<std::string> header = NetpbmHeaderText(image, kind);
    if (!header.ok())
        return header.failure();
    if (std::fwrite(header.value().data(), 1, header.value().size(), out) != header.value().size())
        return Failure(FailureKind::CANNOT_WRITE, "write error");
    // Stays empty for 8-bit images, whose rows are written straight from the image; the loop uses
    // that emptiness as its test.
    std::vector<uint8_t> wideRow(image.bytesPerSample() == 2 ? image.rowBytes() : 0);
    for (int32_t y = 0; y < image.height(); ++y) {
        // Asked before each row, so a cancel leaves a partial stream in `out` for the caller to
        // discard.
        if (Abandoned(abandon))
            return EncodingAbandoned();
        const uint8_t* row = image.Row(y);
        if (!wideRow.empty()) {
            BigEndianRow(image, y, wideRow.data());
            row = wideRow.data();
        }
        if (std::fwrite(row, 1, image.rowBytes(), out) != image.rowBytes())
            return Failure(FailureKind::CANNOT_WRITE, "write error");
    }
    return Status::Ok();
}
