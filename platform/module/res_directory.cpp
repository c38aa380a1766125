// Directory and string lookup of 16-bit .RES images (format in platform/module.h).
#include "platform/module/res_directory.h"
#include "platform/copy_text.h"
#include "platform/module.h"
#include "platform/module/byte_reader.h"
#include <cstdio>
#include <strings.h>

namespace {

constexpr int STRINGS_PER_BLOCK = 16;

// Reads a type or name in either of its two forms: a 0xFF byte followed by a 16-bit ordinal, or a
// terminated string. The first byte is only peeked at, because in the string form it is already
// part of the text.
bool ReadResName(ByteReader& reader, ResName* out) {
    uint8_t first = 0;
    if (!reader.PeekU8(&first))
        return false;
    if (first == 0xFF) {
        reader.Skip(1);
        out->isOrdinal = true;
        out->ordinal = reader.U16();
        return reader.ok();
    }
    return reader.CString(&out->text);
}

// A name as messages show it: the file's own bytes, but a control byte as \xNN, so that
// a damaged name cannot break the message's one line.
std::string DescribeName(const ResName& name) {
    if (name.isOrdinal)
        return std::to_string(name.ordinal);
    std::string shown = "\"";
    // The bytes are taken as unsigned, since with a signed char those from 0x80 up would be
    // negative and count as control bytes. As it is, 0x0A shows as \x0A while 0xE9 passes
    // unchanged.
    for (unsigned char c : name.text) {
        if (c < 0x20 || c == 0x7F) {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02X", c);
            shown += escape;
        } else {
            shown += static_cast<char>(c);
        }
    }
    return shown + "\"";
}

// Walks the strings of a block; false when a length runs past the block's end. A block
// may end before its sixteenth string: the missing ones are empty.
bool StringBlockIsWellFormed(const uint8_t* data, DWORD size) {
    // Each string is a length byte followed by that many characters. The bytes 02 41 42 00 hold
    // "AB" and then an empty string, and the walk ends there without reaching sixteen.
    ByteReader reader(data, size);
    for (int i = 0; i < STRINGS_PER_BLOCK && reader.remaining() > 0; ++i) {
        if (!reader.Skip(reader.U8()))
            return false;
    }
    return true;
}

// Only the ordinal form counts, so a type spelled as text is listed without its data being checked
// as strings.
bool IsStringTable(const ResEntry& entry) {
    return entry.type.isOrdinal && entry.type.ordinal == 6;
}

// "#123" names ordinal 123.
bool ParseNumericName(const char* text, WORD* ordinal) {
    // A lone "#" is not a number; the caller then compares it as ordinary text, as it does "#12a".
    if (text[0] != '#' || text[1] == '\0')
        return false;
    uint32_t value = 0;
    for (const char* p = text + 1; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9')
            return false;
        value = value * 10 + static_cast<uint32_t>(*p - '0');
        // Checking after each digit keeps value from overflowing: it is at most 65535 before the
        // next digit, so it never exceeds 655359. "#65536" is refused here.
        if (value > 0xFFFF)
            return false;
    }
    *ordinal = static_cast<WORD>(value);
    return true;
}

} // namespace

bool ParseResImage(std::vector<uint8_t> image, ResDirectory* out, std::string* reason) {
    // The image moves into out before the reader is made, because the reader works on those bytes
    // and the entries hold offsets into them. An empty image is valid and gives no entries. After
    // a failure, out keeps the entries read before the bad one, so its contents count only when
    // the answer is true.
    out->image = std::move(image);
    out->entries.clear();
    ByteReader reader(out->image.data(), out->image.size());
    while (reader.remaining() > 0) {
        size_t headerOffset = reader.offset();
        ResEntry entry;
        if (!ReadResName(reader, &entry.type) || !ReadResName(reader, &entry.name)) {
            *reason = "resource header at offset " + std::to_string(headerOffset) + " is truncated";
            return false;
        }
        entry.flags = reader.U16();
        entry.size = reader.U32();
        // One test covers both fields, as a failed read leaves the reader not ok.
        if (!reader.ok()) {
            *reason = "resource header at offset " + std::to_string(headerOffset) + " is truncated";
            return false;
        }
        entry.offset = static_cast<DWORD>(reader.offset());
        // Skipping the data both proves that it fits in the image and puts the reader at the next
        // header.
        if (!reader.Skip(entry.size)) {
            *reason = "resource " + DescribeName(entry.name) + " of type " + DescribeName(entry.type) +
                      " claims " + std::to_string(entry.size) + " bytes but only " +
                      std::to_string(out->image.size() - entry.offset) + " remain";
            return false;
        }
        if (IsStringTable(entry) && !StringBlockIsWellFormed(out->image.data() + entry.offset, entry.size)) {
            *reason = "string table block " + DescribeName(entry.name) + " has a string running past its end";
            return false;
        }
        out->entries.push_back(std::move(entry));
    }
    return true;
}

bool ResNameMatches(const ResName& resName, LPCSTR wanted) {
    // Without this test, null would pass IS_INTRESOURCE and match ordinal 0.
    if (wanted == nullptr)
        return false;
    WORD ordinal = 0;
    if (IS_INTRESOURCE(wanted))
        ordinal = static_cast<WORD>(reinterpret_cast<uintptr_t>(wanted));
    else if (!ParseNumericName(wanted, &ordinal))
        return !resName.isOrdinal && strcasecmp(resName.text.c_str(), wanted) == 0;
    return resName.isOrdinal && resName.ordinal == ordinal;
}

int FindResEntry(const ResDirectory& directory, LPCSTR type, LPCSTR name) {
    for (size_t i = 0; i < directory.entries.size(); ++i) {
        const ResEntry& entry = directory.entries[i];
        if (ResNameMatches(entry.type, type) && ResNameMatches(entry.name, name))
            return static_cast<int>(i);
    }
    return -1;
}

bool FindResString(const ResDirectory& directory, UINT id, std::string* text) {
    // Blocks are numbered from 1 and hold sixteen strings each. Id 35 is in block 35 / 16 + 1 = 3,
    // after skipping 35 % 16 = 3 strings.
    int index = FindResEntry(directory, RT_STRING, MAKEINTRESOURCE(id / STRINGS_PER_BLOCK + 1));
    if (index < 0)
        return false;
    const ResEntry& entry = directory.entries[index];
    ByteReader reader(directory.image.data() + entry.offset, entry.size);
    // A block may end before the wanted string. The reads then run past its end, and the ok test
    // below turns that into "no such string".
    for (UINT i = 0; i < id % STRINGS_PER_BLOCK; ++i)
        reader.Skip(reader.U8());
    uint8_t length = reader.U8();
    // An empty entry is how a block marks an id it does not define.
    if (!reader.ok() || length == 0 || reader.remaining() < length)
        return false;
    text->assign(reinterpret_cast<const char*>(reader.here()), length);
    return true;
}

int16_t CopyResString(const std::string& text, char* buffer, int16_t bufferSize) {
    return static_cast<int16_t>(CopyTruncated(text, buffer, bufferSize));
}
