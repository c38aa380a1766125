/*
 * Builds images whose pixel memory comes from a caller-chosen factory, with the channel count
 * derived from the colour model; a copy goes through the same allocation.
 */
#include "lumograph/image/image.h"
#include "lumograph/image/color_model.h"
#include <cstring>
#include <string>

Image::Image(int32_t width, int32_t height, int16_t colorModel, std::unique_ptr<PixelStorage> bytes,
             int16_t bytesPerSample)
    : imageWidth(width), imageHeight(height), channelCount(ChannelsOfColorModel(colorModel)),
      model(colorModel), sampleBytes(bytesPerSample), storage(std::move(bytes)) {}

Outcome<Image> Image::Allocate(int32_t width, int32_t height, int16_t colorModel,
                               const PixelStorageFactory& factory, int16_t bytesPerSample) {
    // Each factor is widened before multiplying, as the product can outgrow 32 bits: 30000x30000
    // with 4 channels is 3600000000 bytes. An unknown colour model has 0 channels and so asks for
    // 0 bytes.
    size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) *
                   static_cast<size_t>(ChannelsOfColorModel(colorModel)) *
                   static_cast<size_t>(bytesPerSample);
    std::unique_ptr<PixelStorage> storage = factory(bytes);
    if (!storage)
        return Failure(FailureKind::NO_MEMORY, "cannot allocate " + std::to_string(bytes) + " bytes for a " +
                                                   std::to_string(width) + "x" + std::to_string(height) +
                                                   " image");
    return Image(width, height, colorModel, std::move(storage), bytesPerSample);
}

Outcome<Image> Image::Clone(const PixelStorageFactory& factory) const {
    Outcome<Image> copy = Allocate(imageWidth, imageHeight, model, factory, sampleBytes);
    // A failed allocation is handed back as it is, and an empty image has nothing to copy, perhaps
    // not even storage.
    if (copy.ok() && byteCount() > 0)
        std::memcpy(copy.value().pixels(), pixels(), byteCount());
    return copy;
}
