// An image in memory: 8-bit channels interleaved pixel by pixel, rows packed one after
// the other (no padding), with the host's colour-model code.
#pragma once
#include "lumograph/image/outcome.h"
#include "lumograph/image/pixel_storage.h"
#include <cstdint>
#include <memory>

class Image {
  public:
    Image() = default;
    Image(int32_t width, int32_t height, int16_t colorModel, std::unique_ptr<PixelStorage> storage);

    // A new image of the given size and model, its bytes from `factory` (not cleared).
    static Outcome<Image> Allocate(int32_t width, int32_t height, int16_t colorModel,
                                   const PixelStorageFactory& factory = AllocateNativePixels);

    int32_t width() const { return imageWidth; }
    int32_t height() const { return imageHeight; }
    int16_t channels() const { return channelCount; }
    int16_t colorModel() const { return model; }
    size_t rowBytes() const { return static_cast<size_t>(imageWidth) * channelCount; }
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
    std::unique_ptr<PixelStorage> storage;
};
