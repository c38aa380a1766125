#include "lumograph/image/png_bands.h"
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <zlib.h>

namespace {
// Large enough that a band's flush and dictionary cost little, small enough that an
// image of a few megabytes still has a band for every thread.
constexpr size_t BAND_BYTES = 512 << 10;
constexpr size_t WINDOW_BYTES = 32 << 10;

enum PngFilter : uint8_t { FILTER_NONE, FILTER_SUB, FILTER_UP, FILTER_AVERAGE, FILTER_PAETH };

uint8_t Paeth(int a, int b, int c) {
    int p = a + b - c;
    int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc)
        return static_cast<uint8_t>(a);
    return static_cast<uint8_t>(pb <= pc ? b : c);
}

// Row `row` under `filter`; `above` is the row before (zeros for the first). One loop
// per filter, so that each stays a plain loop the compiler can widen.
void ApplyFilter(uint8_t filter, const uint8_t* row, const uint8_t* above, size_t bytes, size_t pixelBytes,
                 uint8_t* out) {
    size_t first = std::min(pixelBytes, bytes);
    switch (filter) {
    case FILTER_SUB:
        std::memcpy(out, row, first);
        for (size_t i = first; i < bytes; ++i)
            out[i] = static_cast<uint8_t>(row[i] - row[i - pixelBytes]);
        return;
    case FILTER_UP:
        for (size_t i = 0; i < bytes; ++i)
            out[i] = static_cast<uint8_t>(row[i] - above[i]);
        return;
    case FILTER_AVERAGE:
        for (size_t i = 0; i < first; ++i)
            out[i] = static_cast<uint8_t>(row[i] - above[i] / 2);
        for (size_t i = first; i < bytes; ++i)
            out[i] = static_cast<uint8_t>(row[i] - (row[i - pixelBytes] + above[i]) / 2);
        return;
    case FILTER_PAETH:
        for (size_t i = 0; i < first; ++i)
            out[i] = static_cast<uint8_t>(row[i] - above[i]);
        for (size_t i = first; i < bytes; ++i)
            out[i] =
                static_cast<uint8_t>(row[i] - Paeth(row[i - pixelBytes], above[i], above[i - pixelBytes]));
        return;
    default:
        std::memcpy(out, row, bytes);
        return;
    }
}

// Signed sum of a filtered row: the smaller, the better it tends to compress.
uint64_t FilteredCost(const uint8_t* bytes, size_t count) {
    uint64_t sum = 0;
    for (size_t i = 0; i < count; ++i)
        sum += bytes[i] < 128 ? bytes[i] : 256 - bytes[i];
    return sum;
}

class RowFilter {
  public:
    RowFilter(const Image& source, int level)
        : image(source), zeros(source.rowBytes(), 0), trial(source.rowBytes()) {
        fixed = level == 0 ? FILTER_NONE : level <= 3 ? FILTER_SUB : -1;
    }
    // The filter byte and the filtered row `y`: rowBytes + 1 bytes at `out`.
    void Filter(int32_t y, uint8_t* out) {
        size_t bytes = image.rowBytes(), pixelBytes = static_cast<size_t>(image.channels());
        const uint8_t* row = image.Row(y);
        const uint8_t* above = y > 0 ? image.Row(y - 1) : zeros.data();
        if (fixed >= 0) {
            out[0] = static_cast<uint8_t>(fixed);
            ApplyFilter(out[0], row, above, bytes, pixelBytes, out + 1);
            return;
        }
        uint64_t best = UINT64_MAX;
        for (uint8_t filter = FILTER_NONE; filter <= FILTER_PAETH; ++filter) {
            ApplyFilter(filter, row, above, bytes, pixelBytes, trial.data());
            uint64_t cost = FilteredCost(trial.data(), bytes);
            if (cost < best) {
                best = cost;
                out[0] = filter;
                std::memcpy(out + 1, trial.data(), bytes);
            }
        }
    }

  private:
    const Image& image;
    std::vector<uint8_t> zeros, trial;
    int fixed;
};

struct Band {
    int32_t first = 0, last = 0; // rows
    std::vector<uint8_t> deflated;
    uLong adler = 1;
    size_t filteredBytes = 0;
    bool failed = false;
    bool abandoned = false;
};

int Strategy(int level) {
    return level >= 1 && level <= 3 ? Z_RLE : Z_DEFAULT_STRATEGY;
}

// What one lane keeps from band to band: fresh buffers and compressor state for every
// band would fault their pages in again each time.
struct LaneScratch {
    std::vector<uint8_t> filtered;
    z_stream stream{};
    bool streamReady = false;
    ~LaneScratch() {
        if (streamReady)
            deflateEnd(&stream);
    }
};

// `rowCheck` (on the caller's thread only) is asked before every row of the band.
void CompressBand(const Image& image, int level, bool lastBand, Band& band, LaneScratch& scratch,
                  AbandonCheck rowCheck) {
    RowFilter filter(image, level);
    size_t rowBytes = image.rowBytes() + 1;
    // The rows before the band, as far back as the window reaches, for the dictionary.
    int32_t behind = static_cast<int32_t>(
        std::min<size_t>((WINDOW_BYTES + rowBytes - 1) / rowBytes, static_cast<size_t>(band.first)));
    int32_t from = band.first - behind;
    std::vector<uint8_t>& filtered = scratch.filtered;
    filtered.resize(rowBytes * static_cast<size_t>(band.last - from));
    band.abandoned = false;
    for (int32_t y = from; y < band.last; ++y) {
        if (y >= band.first && Abandoned(rowCheck)) {
            band.abandoned = true;
            return;
        }
        filter.Filter(y, filtered.data() + rowBytes * static_cast<size_t>(y - from));
    }
    size_t dictionaryEnd = rowBytes * static_cast<size_t>(behind);
    size_t dictionaryBytes = std::min(dictionaryEnd, WINDOW_BYTES);
    const uint8_t* rows = filtered.data() + dictionaryEnd;
    band.filteredBytes = filtered.size() - dictionaryEnd;
    band.adler = adler32(1, rows, static_cast<uInt>(band.filteredBytes));

    z_stream& stream = scratch.stream;
    if (!scratch.streamReady) {
        if (deflateInit2(&stream, level, Z_DEFLATED, -15, 8, Strategy(level)) != Z_OK) {
            band.failed = true;
            return;
        }
        scratch.streamReady = true;
    } else if (deflateReset(&stream) != Z_OK) {
        band.failed = true;
        return;
    }
    if (dictionaryBytes > 0)
        deflateSetDictionary(&stream, filtered.data() + dictionaryEnd - dictionaryBytes,
                             static_cast<uInt>(dictionaryBytes));
    band.deflated.resize(deflateBound(&stream, static_cast<uLong>(band.filteredBytes)) + 64);
    stream.next_in = const_cast<uint8_t*>(rows);
    stream.avail_in = static_cast<uInt>(band.filteredBytes);
    stream.next_out = band.deflated.data();
    stream.avail_out = static_cast<uInt>(band.deflated.size());
    int flush = lastBand ? Z_FINISH : Z_SYNC_FLUSH;
    int result = deflate(&stream, flush);
    while (result == Z_OK && stream.avail_out == 0) {
        size_t done = band.deflated.size();
        band.deflated.resize(done * 2);
        stream.next_out = band.deflated.data() + done;
        stream.avail_out = static_cast<uInt>(band.deflated.size() - done);
        result = deflate(&stream, flush);
    }
    band.failed = lastBand ? result != Z_STREAM_END : result != Z_OK && result != Z_BUF_ERROR;
    band.deflated.resize(stream.total_out);
}
} // namespace

Status CompressPngRows(const Image& image, int level, AbandonCheck abandon, WorkPool* pool,
                       const std::function<bool(const uint8_t* bytes, size_t count)>& write) {
    // The zlib header as the library writes it for this level and strategy.
    int levelFlags = Strategy(level) == Z_RLE || level < 2 ? 0 : level < 6 ? 1 : level == 6 ? 2 : 3;
    unsigned header = (0x78u << 8) | static_cast<unsigned>(levelFlags << 6);
    header += 31 - header % 31;
    const uint8_t head[2] = {static_cast<uint8_t>(header >> 8), static_cast<uint8_t>(header)};
    if (!write(head, 2))
        return Failure(FailureKind::CANNOT_WRITE, "write error");

    int32_t bandRows = static_cast<int32_t>(std::max<size_t>(1, BAND_BYTES / (image.rowBytes() + 1)));
    int32_t bandCount = (image.height() + bandRows - 1) / bandRows;
    std::vector<LaneScratch> lanes(static_cast<size_t>(pool ? pool->threads() : 1));
    // A sliding window of bands: band i is written as soon as it is done and band i + W
    // takes its place, so only W bands' compressed bytes are held and no thread waits
    // for a whole window to finish. Without a pool, one band at a time.
    size_t windowBands = pool ? static_cast<size_t>(4 * pool->threads()) : 1;
    std::vector<Band> window(windowBands);
    std::vector<WorkPool::TaskHandle> tasks(windowBands);
    auto compress = [&](int32_t index, int lane) {
        Band& band = window[static_cast<size_t>(index) % windowBands];
        band.first = index * bandRows;
        band.last = std::min(image.height(), band.first + bandRows);
        CompressBand(image, level, index == bandCount - 1, band, lanes[static_cast<size_t>(lane)],
                     pool ? nullptr : abandon);
    };
    auto start = [&](int32_t index) {
        if (index >= bandCount)
            return;
        if (pool)
            tasks[static_cast<size_t>(index) % windowBands] =
                pool->Submit([&compress, index](int lane) { compress(index, lane); });
        else
            compress(index, 0);
    };
    auto waitAll = [&] {
        for (WorkPool::TaskHandle& task : tasks)
            if (task)
                pool->Wait(task);
    };
    for (int32_t index = 0; index < static_cast<int32_t>(windowBands); ++index)
        start(index);
    uLong adler = 1;
    for (int32_t index = 0; index < bandCount; ++index) {
        size_t at = static_cast<size_t>(index) % windowBands;
        if (pool && Abandoned(abandon)) {
            pool->DropQueued();
            return EncodingAbandoned();
        }
        if (pool)
            pool->Wait(tasks[at]);
        Band& band = window[at];
        if (band.abandoned)
            return EncodingAbandoned();
        bool written = !band.failed && write(band.deflated.data(), band.deflated.size());
        if (!written) {
            if (pool)
                waitAll(); // the bands still running write into `window`
            return band.failed ? Failure(FailureKind::NO_MEMORY, "PNG compression failed")
                               : Failure(FailureKind::CANNOT_WRITE, "write error");
        }
        adler = adler32_combine(adler, band.adler, static_cast<z_off_t>(band.filteredBytes));
        start(index + static_cast<int32_t>(windowBands));
    }
    const uint8_t tail[4] = {static_cast<uint8_t>(adler >> 24), static_cast<uint8_t>(adler >> 16),
                             static_cast<uint8_t>(adler >> 8), static_cast<uint8_t>(adler)};
    if (!write(tail, 4))
        return Failure(FailureKind::CANNOT_WRITE, "write error");
    return Status::Ok();
}
