/*
 * Writes a byte block as a binary file, replacing earlier content, with failures told as text.
 */
#include "resources/tools/write_file.h"
#include <cerrno>
#include <cstdio>
#include <cstring>

bool WriteBytesToFile(const char* path, const std::vector<uint8_t>& bytes, std::string* reason) {
    FILE* file = fopen(path, "wb");
    if (file == nullptr) {
        *reason = std::string(path) + ": " + strerror(errno);
        return false;
    }
    bool written = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Buffered bytes may fail only at the close, so its result counts too.
    bool closed = fclose(file) == 0;
    if (!written || !closed) {
        *reason = std::string(path) + ": write failed";
        return false;
    }
    return true;
}
