// Reader of a module's two name tables.
#include "platform/module/module_names.h"
#include "platform/module/byte_reader.h"

namespace {

// One table: its first entry (the module name or the description, ordinal 0) and then
// the exported names, up to the zero length byte that ends it.
bool ReadNameTable(ByteReader& reader, const char* tableName, std::string* first,
                   std::vector<ExportName>* exports, std::string* reason) {
    bool haveFirst = false;
    for (;;) {
        uint8_t length = reader.U8();
        if (!reader.ok()) {
            *reason = std::string(tableName) + " name table is truncated";
            return false;
        }
        if (length == 0)
            break;
        if (reader.remaining() < length + 2u) {
            *reason = std::string(tableName) + " name table is truncated";
            return false;
        }
        std::string name(reinterpret_cast<const char*>(reader.here()), length);
        reader.Skip(length);
        WORD ordinal = reader.U16();
        if (!haveFirst) {
            *first = std::move(name);
            haveFirst = true;
        } else {
            exports->push_back({ordinal, std::move(name)});
        }
    }
    if (!haveFirst) {
        *reason = std::string(tableName) + " name table is empty";
        return false;
    }
    return true;
}

} // namespace

bool ParseModuleNames(const uint8_t* bytes, size_t size, ModuleNames* out, std::string* reason) {
    *out = ModuleNames{};
    ByteReader reader(bytes, size);
    return ReadNameTable(reader, "resident", &out->moduleName, &out->exports, reason) &&
           ReadNameTable(reader, "non-resident", &out->description, &out->exports, reason);
}
