// Builds a module's .modnames section: the resident name table, then the non-resident
// one (format in platform/module.h).
#pragma once
#include "platform/types.h"
#include <string>
#include <vector>

struct NameTableEntry {
    WORD ordinal;
    std::string name;
};

// False when a name is empty or longer than 255 characters.
bool WriteNameTables(const std::string& moduleName, const std::vector<NameTableEntry>& resident,
                     const std::string& description, const std::vector<NameTableEntry>& nonResident,
                     std::vector<uint8_t>* out);
