// Writer of 16-bit .RES images.
#include "resources/tools/res_writer.h"
#include "platform/module.h"

namespace {
// Appends resources one after another to a growing image, each as type, name, flags, 32-bit data
// length and data, without padding. Strings are first gathered into blocks, and each block then
// becomes one resource of type 6 numbered by its block.
constexpr WORD STRINGS_PER_BLOCK = 16;
}

void ResWriter::AppendId(const ResId& id) {
    if (id.isOrdinal) {
        // The 0xFF marks an ordinal in place of a string: ordinal 5 is written as 0xFF, 5, 0.
        image.U8(0xFF);
        image.U16(id.ordinal);
    } else {
        image.Text(id.text);
    }
}

void ResWriter::AppendResource(const ResId& type, const ResId& name, WORD flags,
                               const std::vector<uint8_t>& data) {
    AppendId(type);
    AppendId(name);
    image.U16(flags);
    image.U32(static_cast<DWORD>(data.size()));
    image.Append(data);
}

bool ResWriter::AppendStringTable(const std::map<WORD, std::string>& strings, WORD flags) {
    for (const auto& [id, text] : strings)
        if (text.size() > 255)
            return false;
    std::map<WORD, ByteSink> blocks; // by block number
    for (auto it = strings.begin(); it != strings.end();) {
        // Id 35 belongs to block 35 / 16 + 1 = 3, whose first id is 2 * 16 = 32.
        WORD blockNumber = static_cast<WORD>(it->first / STRINGS_PER_BLOCK + 1);
        WORD firstId = static_cast<WORD>((blockNumber - 1) * STRINGS_PER_BLOCK);
        ByteSink& block = blocks[blockNumber];
        // All 16 slots are written because a string's id follows from its position; a missing one
        // costs a single zero byte.
        for (WORD index = 0; index < STRINGS_PER_BLOCK; ++index) {
            auto found = strings.find(static_cast<WORD>(firstId + index));
            std::string text = found != strings.end() ? found->second : std::string();
            block.U8(static_cast<uint8_t>(text.size()));
            block.Text(text, false);
        }
        // Skips the ids just written. They are adjacent in the sorted map, and visiting them again
        // would append the same 16 entries to the block once more.
        while (it != strings.end() && it->first / STRINGS_PER_BLOCK + 1 == blockNumber)
            ++it;
    }
    for (const auto& [blockNumber, block] : blocks)
        AppendResource(ResId::Ordinal(6), ResId::Ordinal(blockNumber), flags, block.data());
    return true;
}
