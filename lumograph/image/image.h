// An image in memory: 8-bit (or 16-bit, as native uint16_t) channels interleaved pixel by
// pixel, rows packed one after the other (no padding), with the host's colour-model code.
// The plug-in only ever sees 8-bit images; 16-bit ones are the host's own copies.
#pragma once
#include "lumograph/image/pixel_storage.h"
#include "lumograph/result/outcome.h"
#include <cstdint>
#include <memory>

class Image {
  public:
    Image() = default;
    Image(int32_t width, int32_t height, int16_t colorModel, std::unique_ptr<PixelStorage> storage,
          int16_t bytesPerSample = 1);

    // A new image of the given size and model, its bytes from `factory` (not cleared);
    // `bytesPerSample` 1 or 2.
    static Outcome<Image> Allocate(int32_t width, int32_t height, int16_t colorModel,
                                   const PixelStorageFactory& factory = AllocateNativePixels,
                                   int16_t bytesPerSample = 1);

    int32_t width() const { return imageWidth; }
    int32_t height() const { return imageHeight; }
    int16_t channels() const { return channelCount; }
    int16_t colorModel() const { return model; }
    int16_t bytesPerSample() const { return sampleBytes; }
    size_t pixelBytes() const { return static_cast<size_t>(channelCount) * static_cast<size_t>(sampleBytes); }
    size_t rowBytes() const { return static_cast<size_t>(imageWidth) * pixelBytes(); }
    size_t byteCount() const { return rowBytes() * static_cast<size_t>(imageHeight); }

    uint8_t* pixels() { return storage ? storage->data() : nullptr; }
    const uint8_t* pixels() const { return storage ? storage->data() : nullptr; }
    uint8_t* Row(int32_t y) { return pixels() + rowBytes() * static_cast<size_t>(y); }
    const uint8_t* Row(int32_t y) const { return pixels() + rowBytes() * static_cast<size_t>(y); }
    FARPTR farAddress() const { return storage ? storage->farAddress() : 0; }

    // A copy with its bytes from `factory`.
    Outcome<Image> Clone(const PixelStorageFactory& factory = AllocateNativePixels) const;

  private:
    int32_t imageWidth = 0;
    int32_t imageHeight = 0;
    int16_t channelCount = 0;
    int16_t model = 0;
    int16_t sampleBytes = 1;
    std::unique_ptr<PixelStorage> storage;
};
