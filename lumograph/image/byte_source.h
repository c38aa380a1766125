// A stream of bytes to decode from: a file, standard input or a block of memory. The
// first bytes can be looked at before decoding starts (to tell the format) and are then
// read again by the decoder.
#pragma once
#include "lumograph/image/abandon_check.h"
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

class ByteSource {
  public:
    virtual ~ByteSource() = default;

    // Copies up to `bytes` bytes; answers how many (fewer only at the end or on an error).
    size_t Read(void* buffer, size_t bytes);
    // The next `bytes` bytes without consuming them (fewer near the end).
    const std::vector<uint8_t>& Peek(size_t bytes);
    // Whether a read failed for another reason than the end of the data.
    virtual bool failed() const { return false; }

  protected:
    virtual size_t ReadRaw(void* buffer, size_t bytes) = 0;

  private:
    std::vector<uint8_t> peeked;
    size_t peekedUsed = 0;
};

// Reads a stdio stream it does not own. `abandon` is asked before every read: once it
// answers true the stream reads as failed, so a long decode stops at a cancel.
class FileByteSource : public ByteSource {
  public:
    explicit FileByteSource(FILE* stream, AbandonCheck check = nullptr) : file(stream), abandon(check) {}
    bool failed() const override { return abandoned || std::ferror(file) != 0; }

  protected:
    // Nothing more after a failed read (an interrupted one among them): stdio would
    // otherwise try again and wait for data that is not coming.
    size_t ReadRaw(void* buffer, size_t bytes) override {
        abandoned = abandoned || Abandoned(abandon);
        return abandoned || std::ferror(file) ? 0 : std::fread(buffer, 1, bytes, file);
    }

  private:
    FILE* file;
    AbandonCheck abandon;
    bool abandoned = false;
};

class MemoryByteSource : public ByteSource {
  public:
    MemoryByteSource(const uint8_t* bytes, size_t length) : data(bytes), size(length) {}

  protected:
    size_t ReadRaw(void* buffer, size_t bytes) override;

  private:
    const uint8_t* data;
    size_t size;
    size_t position = 0;
};
