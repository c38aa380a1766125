// The directory of a 16-bit .RES image: where each resource's data lies, found by type
// and name, and the string tables' lookup.
#pragma once
#include "platform/types.h"
#include <cstdint>
#include <string>
#include <vector>

struct ResName {
    bool isOrdinal = false;
    WORD ordinal = 0;
    std::string text;
};

struct ResEntry {
    ResName type;
    ResName name;
    WORD flags = 0;
    DWORD offset = 0; // of the data in the image
    DWORD size = 0;
};

struct ResDirectory {
    std::vector<uint8_t> image;
    std::vector<ResEntry> entries;
};

// Takes the image and lists its resources; false with the reason when a header or
// data runs past the end or a string table block is malformed.
bool ParseResImage(std::vector<uint8_t> image, ResDirectory* out, std::string* reason);

// Whether a resource name or type matches a MAKEINTRESOURCE ordinal or a string
// (without regard to case; "#123" stands for ordinal 123).
bool ResNameMatches(const ResName& resName, LPCSTR wanted);

// The index of the first entry of that type and name, or -1.
int FindResEntry(const ResDirectory& directory, LPCSTR type, LPCSTR name);

// String `id` of the string tables; false when there is no such string.
bool FindResString(const ResDirectory& directory, UINT id, std::string* text);

// Copies text into buffer as LoadString does (at most bufferSize - 1 characters and a
// terminator); answers the number of characters copied.
int16_t CopyResString(const std::string& text, char* buffer, int16_t bufferSize);
