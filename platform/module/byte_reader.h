// A bounds-checked little-endian reader over a byte range. Every read reports whether
// the bytes were there; once a read fails the reader stays failed, so a parser can read
// a whole record and test once.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

class ByteReader {
  public:
    ByteReader(const uint8_t* bytes, size_t size) : bytes(bytes), size(size) {}

    bool ok() const { return !failed; }
    size_t offset() const { return position; }
    size_t remaining() const { return failed ? 0 : size - position; }
    const uint8_t* here() const { return bytes + position; }

    uint8_t U8() { return static_cast<uint8_t>(Take(1)); }
    uint16_t U16() { return static_cast<uint16_t>(Take(2)); }
    uint32_t U32() { return static_cast<uint32_t>(Take(4)); }

    // A byte the caller looks at before deciding how to read a field.
    bool PeekU8(uint8_t* value) const {
        if (failed || position >= size)
            return false;
        *value = bytes[position];
        return true;
    }

    // Skips `count` bytes; fails when fewer remain.
    bool Skip(size_t count) {
        if (failed || count > size - position)
            return Fail();
        position += count;
        return true;
    }

    // Reads a zero-terminated string; fails when no terminator lies inside the range.
    bool CString(std::string* out) {
        if (failed)
            return false;
        for (size_t end = position; end < size; ++end) {
            if (bytes[end] == 0) {
                out->assign(reinterpret_cast<const char*>(bytes + position), end - position);
                position = end + 1;
                return true;
            }
        }
        return Fail();
    }

  private:
    uint64_t Take(size_t width) {
        if (failed || width > size - position) {
            Fail();
            return 0;
        }
        uint64_t value = 0;
        for (size_t i = 0; i < width; ++i)
            value |= static_cast<uint64_t>(bytes[position + i]) << (8 * i);
        position += width;
        return value;
    }
    bool Fail() {
        failed = true;
        return false;
    }

    const uint8_t* bytes;
    size_t size;
    size_t position = 0;
    bool failed = false;
};
