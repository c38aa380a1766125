// Appends little-endian fields and zero-terminated strings to a growing byte image.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class ByteSink {
  public:
    void U8(uint8_t value) { bytes.push_back(value); }
    void U16(uint16_t value) {
        U8(static_cast<uint8_t>(value));
        U8(static_cast<uint8_t>(value >> 8));
    }
    void U32(uint32_t value) {
        U16(static_cast<uint16_t>(value));
        U16(static_cast<uint16_t>(value >> 16));
    }
    // The characters and, unless told otherwise, a zero byte.
    void Text(const std::string& text, bool terminate = true) {
        bytes.insert(bytes.end(), text.begin(), text.end());
        if (terminate)
            U8(0);
    }
    void Append(const std::vector<uint8_t>& more) { bytes.insert(bytes.end(), more.begin(), more.end()); }
    // Zero bytes up to `size` (records of a fixed length).
    void PadTo(size_t size) {
        if (bytes.size() < size)
            bytes.resize(size, 0);
    }

    size_t size() const { return bytes.size(); }
    const std::vector<uint8_t>& data() const { return bytes; }

  private:
    std::vector<uint8_t> bytes;
};
