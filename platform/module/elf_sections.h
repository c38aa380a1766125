// Reads named sections out of an ELF shared-object file without loading it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct ElfSectionRequest {
    const char* name;
    std::vector<uint8_t> contents;
    bool found = false;
};

// Fills every request whose section the file has. Answers 0, or a LOADERR_ code with the
// reason (not naming the file) when the file cannot be read or its headers are corrupt.
int ReadElfSections(const char* path, std::vector<ElfSectionRequest>& requests, std::string* reason);
