// The contents of the module's two extra sections, built by the resource generator.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The .RES image of .rsrc: PIMI, _ZQFM and FLTD 1, the string table, dialogs 16000 and
// 16001. False with the reason if a writer refuses its input.
bool BuildModuleResources(std::vector<uint8_t>* out, std::string* reason);

// The name tables of .modnames, from export_table.h.
bool BuildModuleNames(std::vector<uint8_t>* out, std::string* reason);
