// Writer of a module's two name tables.
#include "resources/tools/name_table_writer.h"
#include "resources/tools/byte_sink.h"

namespace {

// Writes two name tables back to back, each opening with a heading name under ordinal 0 and ending
// with a zero byte. An entry is a length byte, the unterminated name and a 16-bit ordinal. An
// empty name would look like the end of the table, so it is refused, and out is assigned only when
// both tables are complete.
bool AppendEntry(ByteSink& sink, const std::string& name, WORD ordinal) {
    if (name.empty() || name.size() > 255)
        return false;
    // "WEP" with ordinal 4 becomes 3, the three letters, then 4 and 0.
    sink.U8(static_cast<uint8_t>(name.size()));
    sink.Text(name, false);
    sink.U16(ordinal);
    return true;
}

bool AppendTable(ByteSink& sink, const std::string& first, const std::vector<NameTableEntry>& entries) {
    if (!AppendEntry(sink, first, 0))
        return false;
    for (const NameTableEntry& entry : entries)
        if (!AppendEntry(sink, entry.name, entry.ordinal))
            return false;
    sink.U8(0);
    return true;
}

} // namespace

bool WriteNameTables(const std::string& moduleName, const std::vector<NameTableEntry>& resident,
                     const std::string& description, const std::vector<NameTableEntry>& nonResident,
                     std::vector<uint8_t>* out) {
    ByteSink sink;
    if (!AppendTable(sink, moduleName, resident) || !AppendTable(sink, description, nonResident))
        return false;
    *out = sink.data();
    return true;
}
