/*
 * Turns down an image by the size in its header: the fixed limits come first, then the caller's
 * own acceptSize if one is set.
 */
#include "lumograph/image/decode_context.h"

Status CheckImageSize(int64_t width, int64_t height, int channels, const DecodeLimits& limits) {
    if (width <= 0 || height <= 0)
        return Failure(FailureKind::CORRUPT,
                       "image has no pixels (" + std::to_string(width) + "x" + std::to_string(height) + ")");
    if (width > limits.maxSide || height > limits.maxSide)
        return Failure(FailureKind::UNSUPPORTED, std::to_string(width) + "x" + std::to_string(height) +
                                                     " is larger than " + std::to_string(limits.maxSide) +
                                                     " pixels on a side");
    // Both sides are known to be positive and within maxSide here. With the default limits,
    // 32767x32767 at 2 bytes a pixel is 2147352578 bytes and just passes; at 4 bytes it is
    // refused.
    if (static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * static_cast<uint64_t>(channels) >
        limits.maxBytes)
        return Failure(FailureKind::UNSUPPORTED, std::to_string(width) + "x" + std::to_string(height) +
                                                     " needs more than " + std::to_string(limits.maxBytes) +
                                                     " bytes");
    return Status::Ok();
}

Status DecodeContext::CheckSize(int64_t width, int64_t height, int channels, int bytesPerSample) const {
    Status size = CheckImageSize(width, height, channels * bytesPerSample, limits);
    if (!size.ok() || !acceptSize)
        return size;
    // The narrowing loses nothing, since the limits above hold both sides to an int32_t.
    return acceptSize(static_cast<int32_t>(width), static_cast<int32_t>(height), channels);
}
