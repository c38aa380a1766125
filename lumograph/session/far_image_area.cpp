/*
 * Makes a rectangle of an image reachable by far address, either in place or through a packed copy
 * of just that rectangle. Cover sets the source, the area and the stride together. AddressOf and
 * Locate translate between image coordinates and memory by that state, so both need a Cover that
 * succeeded before them.
 */
#include "lumograph/session/far_image_area.h"
#include "platform/kernel.h"
#include <algorithm>
#include <cstring>

bool FarImageArea::Holds(int32_t top, int32_t left, int32_t bottom, int32_t right) const {
    return top >= areaTop && left >= areaLeft && bottom <= areaBottom && right <= areaRight;
}

bool FarImageArea::Cover(const Image& image, int32_t top, int32_t left, int32_t bottom, int32_t right,
                         WorkPool* pool) {
    if (Covers(image, top, left, bottom, right))
        return true;
    source = &image;
    if (image.farAddress()) {
        copy.reset();
        // The area is the whole image here, so any later rectangle inside the same image is
        // already covered.
        areaTop = 0, areaLeft = 0, areaBottom = image.height(), areaRight = image.width();
        stride = static_cast<int32_t>(image.rowBytes());
        return true;
    }
    // Free the old copy first: the two together may not fit where one does.
    copy.reset();
    // Emptied before the allocation: should that fail, Holds then rejects every rectangle that has
    // pixels, although the source is already set.
    areaTop = areaLeft = areaBottom = areaRight = 0;
    const size_t channels = static_cast<size_t>(image.channels());
    const size_t rowBytes = static_cast<size_t>(right - left) * channels;
    copy = FarBlock::Allocate(rowBytes * static_cast<size_t>(bottom - top), false);
    if (!copy)
        return false;
    auto copyRows = [&](int32_t first, int32_t last) {
        for (int32_t y = first; y < last; ++y)
            std::memcpy(copy->data() + static_cast<size_t>(y - top) * rowBytes,
                        image.Row(y) + left * channels, rowBytes);
    };
    // Bands of about a megabyte.
    int32_t bandRows =
        static_cast<int32_t>(std::max<size_t>(1, (size_t{1} << 20) / std::max<size_t>(rowBytes, 1)));
    // Rounded up to count a short last band: 1000 rows in bands of 349 give 3, the last with 302
    // rows.
    size_t bands = static_cast<size_t>((bottom - top + bandRows - 1) / bandRows);
    if (pool && bands > 1)
        pool->ForEach(bands, [&](size_t band, int) {
            int32_t first = top + static_cast<int32_t>(band) * bandRows;
            copyRows(first, std::min(bottom, first + bandRows));
        });
    else
        copyRows(top, bottom);
    areaTop = top, areaLeft = left, areaBottom = bottom, areaRight = right;
    stride = static_cast<int32_t>(rowBytes);
    return true;
}

bool FarImageArea::Locate(const uint8_t* native, int32_t& row, size_t& byteInRow) const {
    if (!source || stride <= 0)
        return false;
    const uint8_t* base = copy ? copy->data() : source->pixels();
    size_t bytes = static_cast<size_t>(areaBottom - areaTop) * static_cast<size_t>(stride);
    uintptr_t at = reinterpret_cast<uintptr_t>(native), start = reinterpret_cast<uintptr_t>(base);
    if (at < start || at - start >= bytes)
        return false;
    size_t offset = at - start;
    // With an area from row 10 and column 4, 3 channels and a stride of 300, offset 650 is row 12
    // and byte 12 + 50 = 62 of that row.
    row = areaTop + static_cast<int32_t>(offset / static_cast<size_t>(stride));
    byteInRow = static_cast<size_t>(areaLeft) * static_cast<size_t>(source->channels()) +
                offset % static_cast<size_t>(stride);
    return true;
}

FARPTR FarImageArea::AddressOf(int32_t top, int32_t left) const {
    FARPTR base = copy ? copy->address() : source->farAddress();
    int64_t offset = int64_t{top - areaTop} * stride + int64_t{left - areaLeft} * source->channels();
    return FarAdd(base, static_cast<int32_t>(offset));
}
