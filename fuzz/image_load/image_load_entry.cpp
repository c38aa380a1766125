// Fuzz entry: any bytes through the host's image decoding, as a file from the user
// would come, with the command's limit on a side (so the size checks after the header
// are reached) and a byte limit the fuzzer's memory limit allows.
#include "lumograph/image/byte_source.h"
#include "lumograph/image/exif_orientation.h"
#include "lumograph/image/image_file.h"
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MemoryByteSource source(data, size);
    DecodeContext context;
    context.limits.maxSide = IMAGE_MAX_SIDE;
    context.limits.maxBytes = 16 << 20;
    // Both ways of reading 16-bit samples, by the length of the input.
    context.maxBytesPerSample = size % 2 == 0 ? 2 : 1;
    ImageMetadata metadata;
    context.metadata = &metadata;
    Outcome<Image> image = DecodeImage(source, context);
    // The EXIF found is followed like the orientation reader follows it; so are the raw bytes.
    volatile int orientation = ReadExifOrientation(metadata.exif);
    std::vector<uint8_t> raw(data, data + size);
    orientation = orientation + ReadExifOrientation(raw);
    if (image.ok()) {
        // Every byte must have been written and be readable.
        volatile uint32_t sum = 0;
        for (size_t i = 0; i < image.value().byteCount(); ++i)
            sum = sum + image.value().pixels()[i];
    }
    return 0;
}
