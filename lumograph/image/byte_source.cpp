/*
 * Serves reads first from the bytes an earlier peek kept and then from the subclass's ReadRaw, so
 * a format check takes nothing away from the decoder.
 */
#include "lumograph/image/byte_source.h"
#include <algorithm>
#include <cstring>

size_t ByteSource::Read(void* buffer, size_t bytes) {
    auto* out = static_cast<uint8_t*>(buffer);
    size_t done = 0;
    if (peekedUsed < peeked.size()) {
        done = std::min(bytes, peeked.size() - peekedUsed);
        std::memcpy(out, peeked.data() + peekedUsed, done);
        peekedUsed += done;
        if (peekedUsed == peeked.size()) {
            peeked.clear();
            peekedUsed = 0;
        }
    }
    // ReadRaw may give fewer bytes than asked, so only 0 ends the loop; it stands for the end and
    // for an error alike, and failed() tells them apart.
    while (done < bytes) {
        size_t got = ReadRaw(out + done, bytes - done);
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

// The result is the kept buffer itself: a later Read or Peek may change it.
const std::vector<uint8_t>& ByteSource::Peek(size_t bytes) {
    if (peekedUsed > 0) {
        peeked.erase(peeked.begin(), peeked.begin() + static_cast<std::ptrdiff_t>(peekedUsed));
        peekedUsed = 0;
    }
    while (peeked.size() < bytes) {
        uint8_t chunk[64];
        size_t got = ReadRaw(chunk, std::min(sizeof chunk, bytes - peeked.size()));
        if (got == 0)
            break;
        peeked.insert(peeked.end(), chunk, chunk + got);
    }
    return peeked;
}

size_t MemoryByteSource::ReadRaw(void* buffer, size_t bytes) {
    size_t n = std::min(bytes, size - position);
    if (n > 0)
        std::memcpy(buffer, data + position, n);
    position += n;
    return n;
}
