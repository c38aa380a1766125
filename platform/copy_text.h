// Copies a text into a caller's buffer: at most bufferBytes - 1 characters and a
// terminator; nothing when there is no room for the terminator. Shared by the parts of
// the stand-in that answer text into callers' buffers.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

// Answers the number of characters copied.
inline int32_t CopyTruncated(const std::string& text, char* buffer, int32_t bufferBytes) {
    if (buffer == nullptr || bufferBytes <= 0)
        return 0;
    size_t count = std::min(text.size(), static_cast<size_t>(bufferBytes - 1));
    memcpy(buffer, text.data(), count);
    buffer[count] = '\0';
    return static_cast<int32_t>(count);
}
