// The name tables: module name and the resident exports, then the description and the
// others.
#include "resources/export_table.h"
#include "resources/module_sections.h"
#include "resources/tools/name_table_writer.h"

bool BuildModuleNames(std::vector<uint8_t>* out, std::string* reason) {
    std::vector<NameTableEntry> resident;
    std::vector<NameTableEntry> nonResident;
    for (const ExportEntry& entry : EXPORT_TABLE)
        (entry.resident ? resident : nonResident).push_back({entry.ordinal, entry.name});
    if (!WriteNameTables(MODULE_NAME, resident, MODULE_DESCRIPTION, nonResident, out)) {
        *reason = "a name is empty or longer than 255 characters";
        return false;
    }
    return true;
}
