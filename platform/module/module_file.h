// A module file's resources and names, read from its sections.
#pragma once
#include "platform/module/module_names.h"
#include "platform/module/res_directory.h"
#include <string>

struct ModuleFile {
    ResDirectory resources; // empty when the file has no .rsrc section
    bool hasNames = false;  // whether it has a .modnames section
    ModuleNames names;
};

// Answers 0, or a LOADERR_ code with a message naming the file and the reason.
int ReadModuleFile(const char* path, ModuleFile* out, std::string* error);
