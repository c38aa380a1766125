/*
 * Judges a selection by arithmetic alone, first its shape and place in the image, then the bytes
 * it would take in far memory; the second check needs a selection that passes the first, since a
 * negative side would become a huge unsigned number.
 */
#include "lumograph/session/run_limits.h"
#include "platform/kernel.h"

namespace {
std::string SelectionText(const Selection& s) {
    // Printed as left, top, width and height, though the fields hold edges: left 10 and right 30
    // show a width of 20.
    return std::to_string(s.left) + "," + std::to_string(s.top) + "," + std::to_string(s.right - s.left) +
           "," + std::to_string(s.bottom - s.top);
}

constexpr uint64_t MEGABYTE = uint64_t{1} << 20;
// The address space of 16-bit far pointers: 8192 selectors of 64 KB.
constexpr uint64_t FAR_ADDRESS_SPACE = uint64_t{8192} << 16;
} // namespace

Status CheckSelection(const Selection& s, int32_t imageWidth, int32_t imageHeight) {
    if (s.bottom <= s.top || s.right <= s.left)
        return Failure(FailureKind::BAD_SELECTION, "selection " + SelectionText(s) + " is empty");
    if (s.top < 0 || s.left < 0 || s.bottom > imageHeight || s.right > imageWidth)
        return Failure(FailureKind::BAD_SELECTION, "selection " + SelectionText(s) + " is outside the " +
                                                       std::to_string(imageWidth) + "x" +
                                                       std::to_string(imageHeight) + " image");
    if (s.bottom - s.top > FILTER_MAX_SIDE || s.right - s.left > FILTER_MAX_SIDE)
        return Failure(FailureKind::BAD_SELECTION, "selection " + SelectionText(s) + " is larger than " +
                                                       std::to_string(FILTER_MAX_SIDE) + " pixels on a side");
    return Status::Ok();
}

Status CheckFarMemoryFits(const Selection& s, int channels, bool copiesSource, bool copiesMask) {
    uint64_t pixels = uint64_t(s.bottom - s.top) * uint64_t(s.right - s.left);
    // For 1000x1000 pixels and 3 channels the source takes 3,000,000 bytes and the mask 1,000,000
    // more.
    uint64_t needed = (copiesSource ? pixels * uint64_t(channels) : 0) + (copiesMask ? pixels : 0);
    uint64_t heap = PlatformFarHeapBytes();
    // A heap no larger than the reserve leaves no room; a plain unsigned subtraction would wrap
    // round.
    uint64_t room = heap > FAR_MEMORY_RESERVE ? heap - FAR_MEMORY_RESERVE : 0;
    if (needed <= room)
        return Status::Ok();
    // The need is rounded up and the room down, so the message cannot show two equal figures:
    // 4,000,000 bytes needed read as 4 MB.
    return Failure(FailureKind::NO_MEMORY,
                   "the selection needs " + std::to_string((needed + MEGABYTE - 1) / MEGABYTE) +
                       " MB of far memory, but the plug-in's " +
                       std::to_string(FAR_ADDRESS_SPACE / MEGABYTE) + " MB address space has room for " +
                       std::to_string(room / MEGABYTE) + " MB; select a smaller area");
}
