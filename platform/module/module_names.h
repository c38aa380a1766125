// The resident and non-resident name tables of a module (format in platform/module.h):
// its module name, its description, and the ordinal of every exported name.
#pragma once
#include "platform/types.h"
#include <cstdint>
#include <string>
#include <vector>

struct ExportName {
    WORD ordinal;
    std::string name;
};

struct ModuleNames {
    std::string moduleName;
    std::string description;
    std::vector<ExportName> exports; // resident names first, then non-resident ones
};

// False with the reason when a table runs past the end or lacks its first entry.
bool ParseModuleNames(const uint8_t* bytes, size_t size, ModuleNames* out, std::string* reason);
