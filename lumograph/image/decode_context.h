// What every decoder gets besides the bytes: where to put the pixels, the largest image
// it may accept, and a list for notes about conversions made on the way (shown to the
// user, not failures). Decoders give reasons without the file's name; the caller adds it.
#pragma once
#include "lumograph/image/abandon_check.h"
#include "lumograph/image/image_metadata.h"
#include "lumograph/image/pixel_storage.h"
#include "lumograph/result/outcome.h"
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Host rectangles hold signed 16-bit coordinates, so no side may exceed 32767.
inline constexpr int32_t IMAGE_MAX_SIDE = 32767;

struct DecodeLimits {
    int32_t maxSide = IMAGE_MAX_SIDE;
    size_t maxBytes = size_t{1} << 31;
};

struct DecodeContext {
    PixelStorageFactory factory = AllocateNativePixels;
    DecodeLimits limits;
    std::vector<std::string>* notes = nullptr;
    // Asked as a file is read: true stops the decoding (LoadImageFile).
    AbandonCheck abandon = nullptr;
    // Asked with the size the header gives, after the limits and before any pixel
    // memory: a caller's own limits (the selection, the far memory it needs).
    std::function<Status(int32_t width, int32_t height, int channels)> acceptSize;

    // The limits, then acceptSize: what every decoder asks once it knows the size.
    // acceptSize is given the channels alone: the plug-in only ever sees 8 bits.
    Status CheckSize(int64_t width, int64_t height, int channels, int bytesPerSample = 1) const;
    // Where the decoder puts the file's metadata; null: not wanted.
    ImageMetadata* metadata = nullptr;
    // 2: 16-bit samples are kept as 16 bits; 1: scaled to 8 bits, with a note unless
    // `noteEightBits` is false (the user asked for it).
    int16_t maxBytesPerSample = 1;
    bool noteEightBits = true;

    void Note(const std::string& text) const {
        if (notes)
            notes->push_back(text);
    }
};

// Refuses sizes the host cannot hold before anything is allocated.
Status CheckImageSize(int64_t width, int64_t height, int channels, const DecodeLimits& limits);
