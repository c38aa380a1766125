/*
 * Converts samples as one flat run, whatever the colour model, into a newly allocated image of the
 * same size.
 */
#include "lumograph/image/sample_depth.h"

Outcome<Image> ToEightBits(const Image& image, const PixelStorageFactory& factory) {
    Outcome<Image> made = Image::Allocate(image.width(), image.height(), image.colorModel(), factory, 1);
    if (!made.ok() || image.bytesPerSample() != 2)
        return made;
    const auto* in = reinterpret_cast<const uint16_t*>(image.pixels());
    uint8_t* out = made.value().pixels();
    // At one byte a sample, byteCount is also the sample count. Adding 32767, half the divisor,
    // rounds to nearest: 128 gives 0, 129 gives 1.
    for (size_t i = 0; i < made.value().byteCount(); ++i)
        out[i] = static_cast<uint8_t>((uint32_t{in[i]} * 255 + 32767) / 65535);
    return made;
}

Outcome<Image> ToSixteenBits(const Image& image, const PixelStorageFactory& factory) {
    Outcome<Image> made = Image::Allocate(image.width(), image.height(), image.colorModel(), factory, 2);
    if (!made.ok() || image.bytesPerSample() != 1)
        return made;
    auto* out = reinterpret_cast<uint16_t*>(made.value().pixels());
    // 257 repeats the byte in both halves: 128 becomes 32896, which ToEightBits turns back into
    // 128.
    for (size_t i = 0; i < image.byteCount(); ++i)
        out[i] = static_cast<uint16_t>(image.pixels()[i] * 257);
    return made;
}
