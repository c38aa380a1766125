// Builds a 16-bit .RES image (format in platform/module.h) resource by resource.
#pragma once
#include "platform/types.h"
#include "resources/tools/byte_sink.h"
#include <map>
#include <string>

// A resource type or name: a 16-bit ordinal or a string.
struct ResId {
    bool isOrdinal;
    WORD ordinal;
    std::string text;

    static ResId Ordinal(WORD ordinal) { return {true, ordinal, {}}; }
    static ResId Named(std::string text) { return {false, 0, std::move(text)}; }
};

class ResWriter {
  public:
    void AppendResource(const ResId& type, const ResId& name, WORD flags, const std::vector<uint8_t>& data);

    // The strings as string table blocks of 16 (block n holds ids 16(n-1)..16n-1; an id
    // without a string is an empty entry). False, writing nothing, when a string is
    // longer than the 255 characters its length byte can count.
    bool AppendStringTable(const std::map<WORD, std::string>& strings, WORD flags);

    const std::vector<uint8_t>& bytes() const { return image.data(); }

  private:
    void AppendId(const ResId& id);
    ByteSink image;
};
