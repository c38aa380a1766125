// Writes a generated section image to a file for the assembler to include.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// False with the reason when the file cannot be written completely.
bool WriteBytesToFile(const char* path, const std::vector<uint8_t>& bytes, std::string* reason);
