/*
 * Carries one image through the plug-in's steps and gathers its tiles into a new image. Execute
 * checks the options, prepares the output and the record, and then repeats a cycle until the
 * target area is empty: check the request, place the pixels (Deliver), call continue, take the
 * tile back directly or through the pipeline. NoteCovered records what the tiles reached, so that
 * FillUncovered can supply the rest once no tile is in flight. For a 16-bit source, FollowRequest
 * repeats each tile's resampling on wide pixels beside the 8-bit run.
 */
#include "lumograph/session/filter_run.h"
#include "host/protocol/filter_limits.h"
#include "host/protocol/plugin_codes.h"
#include "lumograph/image/color_model.h"
#include "lumograph/resample/wide_resampler.h"
#include "lumograph/session/cancel_signal.h"
#include "lumograph/session/run_limits.h"
#include "platform/kernel.h"
#include <algorithm>
#include <cstring>

namespace {
std::string RectText(const HostRect& rect) {
    return "(top " + std::to_string(rect.top.get()) + ", left " + std::to_string(rect.left.get()) +
           ", bottom " + std::to_string(rect.bottom.get()) + ", right " + std::to_string(rect.right.get()) +
           ")";
}

// A negative width or height counts as empty too, so a reversed rectangle ends the tile loop just
// as a zero one does.
bool IsEmpty(const HostRect& rect) {
    return HostRectWidth(rect) <= 0 || HostRectHeight(rect) <= 0;
}

// An empty rectangle is not inside the image, so whoever passes this check can count on at least
// one pixel.
bool InsideImage(const HostRect& rect, const Image& image) {
    return rect.top.get() >= 0 && rect.left.get() >= 0 && rect.bottom.get() <= image.height() &&
           rect.right.get() <= image.width() && !IsEmpty(rect);
}

// The output's bytes outside the selection, from the source; inside, the tiles fill it.
void CopyOutsideSelection(Image& output, const Image& source, const Selection& selection) {
    const size_t pixel = source.pixelBytes();
    for (int32_t y = 0; y < source.height(); ++y) {
        if (y < selection.top || y >= selection.bottom) {
            std::memcpy(output.Row(y), source.Row(y), source.rowBytes());
            continue;
        }
        // In a row of 100 pixels with the selection at 20..80, this copies pixels 0..19 and the
        // next statement 80..99. A selection of full width makes both copies zero bytes long.
        std::memcpy(output.Row(y), source.Row(y), static_cast<size_t>(selection.left) * pixel);
        std::memcpy(output.Row(y) + selection.right * pixel, source.Row(y) + selection.right * pixel,
                    static_cast<size_t>(source.width() - selection.right) * pixel);
    }
}

// Copies channels first..last of each pixel; `pixel` and `sample` in bytes.
void CopyChannels(uint8_t* to, const uint8_t* from, size_t bytes, size_t pixel, size_t sample, int16_t first,
                  int16_t last) {
    // The last channel is included. With 8-bit RGB, channels 1..2 copy two bytes from offset 1 of
    // every three; with 16 bits, four bytes from offset 2 of every six.
    for (size_t i = 0; i < bytes; i += pixel)
        std::memcpy(to + i + first * sample, from + i + first * sample, (last - first + 1) * sample);
}

// Blends the filtered pixels with the source by the mask's weight (0 keeps the source).
template <typename Sample>
void BlendByMask(Image& output, const Image& source, const Image& mask, const Selection& selection) {
    const int32_t channels = source.channels();
    for (int32_t y = selection.top; y < selection.bottom; ++y) {
        const uint8_t* weights = mask.Row(y);
        const auto* before = reinterpret_cast<const Sample*>(source.Row(y));
        auto* after = reinterpret_cast<Sample*>(output.Row(y));
        for (int32_t x = selection.left; x < selection.right; ++x)
            for (int32_t k = 0; k < channels; ++k) {
                // The added 127 rounds to the nearest value: 100 before, 200 after and weight 128
                // give 38427 / 255 = 150. Weight 0 gives exactly the source and weight 255 exactly
                // the filtered value.
                size_t i = static_cast<size_t>(x) * channels + k;
                after[i] = static_cast<Sample>(
                    (int64_t{before[i]} * (255 - weights[x]) + int64_t{after[i]} * weights[x] + 127) / 255);
            }
    }
}

void SetRect(HostRect& rect, int32_t top, int32_t left, int32_t bottom, int32_t right) {
    // The record holds 16-bit coordinates, so the casts keep a value only up to 32767.
    rect.top.set(static_cast<int16_t>(top));
    rect.left.set(static_cast<int16_t>(left));
    rect.bottom.set(static_cast<int16_t>(bottom));
    rect.right.set(static_cast<int16_t>(right));
}
} // namespace

FilterRun::FilterRun(FilterHost& filterHost, const Image& image, const FilterRunOptions& runOptions)
    : host(filterHost), source(image), options(runOptions),
      selection(runOptions.selection.value_or(Selection{0, 0, image.height(), image.width()})) {}

FilterParamBlock& FilterRun::block() const {
    return host.paramBlockRecord();
}

Failure FilterRun::Fail(FailureKind kind, const std::string& reason) const {
    return Failure(kind, (options.inputName.empty() ? host.pluginName() : options.inputName) + ": " + reason);
}

// Runs before anything is allocated or the plug-in is called, so a bad option costs nothing and
// leaves the stored settings alone. Failures from the shared checks are wrapped again to put the
// input's name in front.
Status FilterRun::CheckOptions() const {
    if (options.amount && (*options.amount < AMOUNT_MIN || *options.amount > AMOUNT_MAX))
        return Fail(FailureKind::BAD_VALUE, "amount " + std::to_string(*options.amount) + " is outside " +
                                                std::to_string(AMOUNT_MIN) + ".." +
                                                std::to_string(AMOUNT_MAX));
    if (options.mode && (*options.mode < MODE_NORMAL || *options.mode > MODE_VERTICAL))
        return Fail(FailureKind::BAD_VALUE, "mode " + std::to_string(*options.mode) + " is not 0, 1 or 2");
    if (ChannelsOfColorModel(source.colorModel()) == 0 || source.width() <= 0 || source.height() <= 0)
        return Fail(FailureKind::UNSUPPORTED, "the image has no pixels or an unknown colour model");
    Status inside = CheckSelection(selection, source.width(), source.height());
    if (!inside.ok())
        return Fail(inside.failure().kind, inside.failure().message);
    if (options.mask) {
        const Image& mask = *options.mask;
        if (mask.colorModel() != COLOR_GRAY)
            return Fail(FailureKind::BAD_MASK,
                        std::string("the mask is ") + ColorModelName(mask.colorModel()) + ", not 8-bit gray");
        if (mask.width() != source.width() || mask.height() != source.height())
            return Fail(FailureKind::BAD_MASK, "the mask is " + std::to_string(mask.width()) + "x" +
                                                   std::to_string(mask.height()) + ", the image " +
                                                   std::to_string(source.width()) + "x" +
                                                   std::to_string(source.height()));
    }
    // The last two arguments say whether the source and the mask need a far copy. One that already
    // lies in far memory needs none, nor does a mask that is to be ignored.
    Status fits = CheckFarMemoryFits(selection, source.channels(), source.farAddress() == 0,
                                     options.mask && !options.ignoreMask && options.mask->farAddress() == 0);
    if (!fits.ok())
        return Fail(fits.failure().kind, fits.failure().message);
    return Status::Ok();
}

Status FilterRun::PrepareOutput() {
    // The output starts as the source only outside the selection: inside, the tiles
    // fill it, and whatever no tile reached is copied at the end (FillUncovered).
    Outcome<Image> made = Image::Allocate(source.width(), source.height(), source.colorModel());
    if (!made.ok())
        return Fail(FailureKind::NO_MEMORY, made.failure().message);
    output = std::move(made.value());
    CopyOutsideSelection(output, source, selection);
    // The wide image is a second output beside the 8-bit one, with two bytes per sample. The
    // plug-in never gets a pointer into it, so native memory will do.
    if (wideSource) {
        Outcome<Image> wide =
            Image::Allocate(source.width(), source.height(), source.colorModel(), AllocateNativePixels, 2);
        if (!wide.ok())
            return Fail(FailureKind::NO_MEMORY, wide.failure().message);
        wideOutput = std::move(wide.value());
        CopyOutsideSelection(wideOutput, *wideSource, selection);
    }
    // One list of column spans for each row of the selection, empty until NoteCovered adds to it.
    covered.assign(static_cast<size_t>(selection.bottom - selection.top), {});
    return Status::Ok();
}

// Sweeps each row from left to right and copies the gaps between the spans. For a selection of
// columns 0..100 and spans 10..40 and 30..60 it copies 0..10, skips the overlap, moves on to 60
// and copies 60..100. Needs every tile to have been copied back, since it writes without taking
// the bands' locks.
void FilterRun::FillUncovered() {
    for (size_t i = 0; i < covered.size(); ++i) {
        std::vector<std::pair<int32_t, int32_t>>& spans = covered[i];
        // Tiles may come in any order, and the sweep only finds the gaps if the spans are ordered
        // by their start.
        std::sort(spans.begin(), spans.end());
        int32_t y = selection.top + static_cast<int32_t>(i);
        int32_t x = selection.left;
        auto copyInto = [y](Image& out, const Image& in, int32_t from, int32_t to) {
            size_t pixel = in.pixelBytes();
            std::memcpy(out.Row(y) + from * pixel, in.Row(y) + from * pixel,
                        static_cast<size_t>(to - from) * pixel);
        };
        auto copySource = [&](int32_t from, int32_t to) {
            if (to <= from)
                return;
            // The band now holds pixels that no tile counted, so HandOverRemainingRows has to
            // judge it afresh.
            if (bands)
                bands[static_cast<int32_t>(i) / BAND_ROWS].stale = true;
            copyInto(output, source, from, to);
            if (wideSource)
                copyInto(wideOutput, *wideSource, from, to);
        };
        for (const auto& [start, end] : spans) {
            // A tile may reach past the selection on either side. A start beyond the right edge is
            // cut back to it, and an end beyond it leaves nothing for the last copy.
            copySource(x, std::min(start, selection.right));
            x = std::max(x, end);
        }
        copySource(x, selection.right);
    }
}

void FilterRun::LayRecord() {
    host.LayHostFields();
    FilterParamBlock& b = block();
    b.channelCount.set(source.channels());
    SetRect(b.selectionBounds, selection.top, selection.left, selection.bottom, selection.right);
    b.maskAvailable = options.mask ? 1 : 0;
    b.maskSuppressed = options.mask && options.ignoreMask ? 1 : 0;
    // Unless the plug-in says it applied the mask itself, the host blends by it afterwards.
    b.maskFollowUp = 1;
    b.colorModel.set(source.colorModel());
    // Settled before the plug-in sees the record and kept for the whole run, so later writes to
    // the record do not change which buffers the host prepares.
    maskInUse = IsMaskInUse(b);
}

// Calls the plug-in once and turns its result into a Status. The order of the tests matters: a
// refused service is reported first, whatever result the plug-in made of it, and the two kinds of
// cancel come before the general failure, which would otherwise swallow them.
Status FilterRun::Step(int16_t selector, const char* stepName) {
    int16_t result = host.Call(selector);
    if (!host.services().refusal().empty())
        return Fail(FailureKind::PLUGIN_FAILED, "refused: " + host.services().refusal());
    // The plug-in's cancelled result counts as an interruption only if the host was really asked
    // to cancel. Otherwise it goes on to the tests below.
    if (result == RESULT_CANCELLED && CancelRequested())
        return Fail(FailureKind::INTERRUPTED, "cancelled");
    // The first continue after a parameters call runs the dialog: result 1 is its Cancel.
    if (result == RESULT_CANCELLED && selector == SEL_CONTINUE && dialogPending)
        return Fail(FailureKind::INTERRUPTED, "cancelled in the plug-in's dialog");
    // Cleared only after the dialog test above, so that the first continue is still judged as the
    // dialog's.
    if (selector == SEL_CONTINUE)
        dialogPending = false;
    if (result == ERR_NO_MEMORY)
        return Fail(FailureKind::NO_MEMORY, std::string("the plug-in ran out of memory at ") + stepName);
    if (result != RESULT_OK)
        return Fail(FailureKind::PLUGIN_FAILED,
                    std::string("the plug-in ended ") + stepName + " with result " + std::to_string(result));
    return Status::Ok();
}

Status FilterRun::CheckMemoryRequest() {
    int32_t asked = block().memoryRequest.get();
    // A negative amount is refused as well; it would pass the upper limit unnoticed.
    if (asked < 0 || asked > host.workingMemoryLimit())
        return Fail(FailureKind::PLUGIN_FAILED, "refused: the plug-in asked for " + std::to_string(asked) +
                                                    " bytes of working memory; the host can give " +
                                                    std::to_string(host.workingMemoryLimit()));
    return Status::Ok();
}

// Comes after prepare, because the plug-in creates its settings block during its first call, and
// before start, so that the new values are in place for the filtering. A value not given keeps
// what the block holds from earlier runs.
Status FilterRun::WriteSettings() {
    if (!options.amount && !options.mode)
        return Status::Ok();
    FilterSettings* settings = host.ResolveSettings();
    if (!settings)
        return Fail(FailureKind::PLUGIN_FAILED, "the plug-in's settings handle is not valid");
    if (options.amount)
        settings->amount.set(*options.amount);
    if (options.mode)
        settings->mode.set(*options.mode);
    return Status::Ok();
}

// Every field read here was last written by the plug-in. Deliver turns these areas into addresses
// and sizes without testing them again, so it must not run unless this succeeds.
Status FilterRun::CheckRequests() {
    const FilterParamBlock& b = block();
    auto refuse = [&](const std::string& what) {
        return Fail(FailureKind::PLUGIN_FAILED, "refused: the plug-in asked for " + what);
    };
    if (!InsideImage(b.sourceArea, source))
        return refuse("source area " + RectText(b.sourceArea) + " outside the image");
    if (!InsideImage(b.targetArea, source))
        return refuse("target area " + RectText(b.targetArea) + " outside the image");
    if (maskInUse && !InsideImage(b.maskArea, source))
        return refuse("mask area " + RectText(b.maskArea) + " outside the image");
    int16_t channels = source.channels();
    auto badRange = [&](int16_t first, int16_t last) {
        // Both ends are included: with 3 channels 0..2 passes, while 0..3 and 2..1 are refused.
        return first < 0 || first > last || last >= channels;
    };
    if (badRange(b.sourceFirstChannel.get(), b.sourceLastChannel.get()) ||
        badRange(b.targetFirstChannel.get(), b.targetLastChannel.get()))
        return refuse("channels outside 0.." + std::to_string(channels - 1));
    return Status::Ok();
}

// Answers the plug-in's request by writing addresses and strides into the record, for the source,
// the mask if in use, and the target tile. It also notes the tile's area, channels and buffer in
// members, since the continue step that follows overwrites the record with the next request.
Status FilterRun::Deliver() {
    FilterParamBlock& b = block();
    const size_t channels = static_cast<size_t>(source.channels());
    // The source area with every channel, a superset of the range asked.
    const HostRect& from = b.sourceArea;
    // A new copy of the source frees the old one, which tiles still in flight may read.
    if (pipeline &&
        !farSource.Covers(source, from.top.get(), from.left.get(), from.bottom.get(), from.right.get()))
        pipeline->Finish();
    if (!farSource.Cover(source, from.top.get(), from.left.get(), from.bottom.get(), from.right.get(),
                         host.workPool()))
        return Fail(FailureKind::NO_MEMORY,
                    "cannot place the source area " + RectText(from) + " in the plug-in's far memory");
    b.sourcePixels.set(farSource.AddressOf(from.top.get(), from.left.get()));
    b.sourceRowStride.set(farSource.rowStride());
    if (maskInUse) {
        const HostRect& weights = b.maskArea;
        if (!farMask.Cover(*options.mask, weights.top.get(), weights.left.get(), weights.bottom.get(),
                           weights.right.get()))
            return Fail(FailureKind::NO_MEMORY,
                        "cannot place the mask area " + RectText(weights) + " in the plug-in's far memory");
        b.maskPixels.set(farMask.AddressOf(weights.top.get(), weights.left.get()));
        b.maskRowStride.set(farMask.rowStride());
    }
    // The target: a buffer for the tile, filled with what the output holds there now.
    tileArea = b.targetArea;
    tileFirstChannel = b.targetFirstChannel.get();
    tileLastChannel = b.targetLastChannel.get();
    // Tile rows are packed and carry all channels, even when the plug-in asked for a few: 64
    // pixels of RGB take 192 bytes.
    size_t rowBytes = static_cast<size_t>(HostRectWidth(tileArea)) * channels;
    size_t bytes = rowBytes * static_cast<size_t>(HostRectHeight(tileArea));
    if (pipeline) {
        TileRect rect{tileArea.top.get(), tileArea.left.get(), tileArea.bottom.get(), tileArea.right.get()};
        // Copied for the closure: the members take the next tile's values while this tile may
        // still wait to be copied back.
        HostRect area = tileArea;
        int16_t first = tileFirstChannel, last = tileLastChannel;
        // Each buffer of the ring has a 16-bit twin of its own, free when the buffer is;
        // which one is known once the buffer is, before the tile's work is handed over.
        auto wide = std::make_shared<uint8_t*>(nullptr);
        FarBlock* buffer = pipeline->Acquire(bytes, rect, [this, area, first, last, wide](uint8_t* pixels) {
            CopyTileBack(area, first, last, pixels, *wide);
        });
        if (!buffer)
            return Fail(FailureKind::NO_MEMORY, "cannot allocate a " + std::to_string(bytes) + "-byte tile");
        b.targetPixels.set(buffer->address());
        b.targetRowStride.set(static_cast<int32_t>(rowBytes));
        currentTile = buffer->data();
        currentTileBytes = bytes;
        // The twin is filled before the plug-in runs, because its requests are followed into it
        // during the continue step.
        if (wideSource) {
            std::vector<uint8_t>& twin = wideTiles[currentTile];
            FillWideTile(twin, rowBytes);
            currentWideTile = *wide = twin.data();
        }
        return Status::Ok();
    }
    // The buffer only grows, and a smaller tile uses its front part. That is why currentTileBytes
    // records the tile's own size and not the buffer's.
    if (!tileBuffer || tileBuffer->size() < bytes) {
        tileBuffer = FarBlock::Allocate(bytes, false);
        if (!tileBuffer)
            return Fail(FailureKind::NO_MEMORY, "cannot allocate a " + std::to_string(bytes) + "-byte tile");
    }
    // Read from the source: inside the selection the output has no defined pixels until a tile or
    // FillUncovered writes them.
    for (int32_t r = 0; r < HostRectHeight(tileArea); ++r)
        std::memcpy(tileBuffer->data() + r * rowBytes,
                    source.Row(tileArea.top.get() + r) + tileArea.left.get() * channels, rowBytes);
    b.targetPixels.set(tileBuffer->address());
    b.targetRowStride.set(static_cast<int32_t>(rowBytes));
    currentTile = tileBuffer->data();
    currentTileBytes = bytes;
    if (wideSource) {
        FillWideTile(wideTile, rowBytes);
        currentWideTile = wideTile.data();
    }
    return Status::Ok();
}

// The wide image has the same size and channels, with two bytes for every one, so each offset and
// length of the 8-bit tile is doubled. A tile 10 pixels wide in RGB has rows of 30 bytes, and its
// twin rows of 60.
void FilterRun::FillWideTile(std::vector<uint8_t>& twin, size_t rowBytes) const {
    const size_t channels = static_cast<size_t>(source.channels());
    twin.resize(2 * rowBytes * static_cast<size_t>(HostRectHeight(tileArea)));
    for (int32_t r = 0; r < HostRectHeight(tileArea); ++r)
        std::memcpy(twin.data() + 2 * r * rowBytes,
                    wideSource->Row(tileArea.top.get() + r) + 2 * tileArea.left.get() * channels,
                    2 * rowBytes);
}

// Works from the rectangle it is given and not from tileArea, so it does not depend on which tile
// the run has reached.
void FilterRun::FillTile(const TileRect& rect, uint8_t* buffer) const {
    const size_t channels = static_cast<size_t>(source.channels());
    size_t rowBytes = static_cast<size_t>(rect.right - rect.left) * channels;
    for (int32_t y = rect.top; y < rect.bottom; ++y)
        std::memcpy(buffer + static_cast<size_t>(y - rect.top) * rowBytes,
                    source.Row(y) + rect.left * channels, rowBytes);
}

// Repeats a resampling the plug-in asked for on the 16-bit image, by translating its source and
// target addresses. An empty answer means done or nothing to do; any other text is the reason it
// cannot be followed.
std::string FilterRun::FollowRequest(const ResampleJob& request) {
    // Only tiles make the output: a request into another buffer (the dialog's preview)
    // needs no 16-bit copy.
    uintptr_t target = reinterpret_cast<uintptr_t>(request.target.base);
    uintptr_t tile = reinterpret_cast<uintptr_t>(currentTile);
    // Compared by distance from the tile's start, so an address past the end of this tile is left
    // alone even if the buffer itself is longer.
    if (!currentTile || target < tile || target - tile >= currentTileBytes)
        return "";
    int32_t row = 0;
    size_t byteInRow = 0;
    const int32_t stride = farSource.rowStride();
    if (!farSource.Locate(request.source.base, row, byteInRow) || request.source.rowStep < 0 ||
        request.source.columnStep < 0)
        return "the plug-in resampled a tile from a buffer other than the image, which the host's 16-bit "
               "copy "
               "cannot follow";
    // A step in the far copy is so many of its rows and bytes; in the 16-bit image the
    // rows are the image's and every byte is two.
    auto wideStep = [&](ptrdiff_t step) {
        // Splits the step into whole rows and a rest. With a stride of 300 and wide rows of 6000
        // bytes, a step of 603 becomes 2 * 6000 + 2 * 3 = 12006. Plain doubling would be wrong
        // wherever the far copy's rows are shorter than the image's. The caller has already
        // refused negative steps.
        return (step / stride) * static_cast<ptrdiff_t>(wideSource->rowBytes()) + 2 * (step % stride);
    };
    SourcePlane wideFrom{wideSource->Row(row) + 2 * byteInRow, wideStep(request.source.rowStep),
                         wideStep(request.source.columnStep)};
    // The twin is packed just like the tile, so here doubling the offset and the steps is enough.
    TargetPlane wideTo{currentWideTile + 2 * (target - tile), 2 * request.target.rowStep,
                       2 * request.target.columnStep};
    // Everything apart from the two planes is kept, which gives the wide tile the same distortion
    // as the 8-bit one.
    ResampleJob wide = request;
    wide.source = wideFrom;
    wide.target = wideTo;
    // On the pool after the tile's own requests where those went there; else at once.
    if (!pipeline || !pipeline->FollowLast(wide))
        ResampleWide(wide);
    return "";
}

// Must come before Execute, which allocates the wide output and decides about the bands by whether
// wideSource is set. The hook holds a pointer to this run, and the host removes it when the run is
// over.
void FilterRun::FollowInSixteenBits(const Image& wide) {
    wideSource = &wide;
    host.services().onServed = [this](const ResampleJob& request) { return FollowRequest(request); };
}

// Leaves out rows beyond the selection, which have no list. Columns are stored as they come, and
// FillUncovered cuts them to the selection.
void FilterRun::NoteCovered(const HostRect& area) {
    for (int32_t y = area.top.get(); y < area.bottom.get(); ++y)
        if (y >= selection.top && y < selection.bottom)
            covered[static_cast<size_t>(y - selection.top)].push_back({area.left.get(), area.right.get()});
}

// Writes a finished tile into the output and, given a twin, into the wide output. Everything
// particular to the tile comes in as arguments, because with a pipeline the run's members may
// already describe a later one. With bands it also counts the pixels written and hands a band to
// the sink once it is full.
void FilterRun::CopyTileBack(const HostRect& area, int16_t first, int16_t last, const uint8_t* tile,
                             const uint8_t* wide) {
    bool allChannels = first == 0 && last == source.channels() - 1;
    auto copyRow = [&](Image& out, const Image& in, const uint8_t* pixels, int32_t r) {
        size_t pixel = in.pixelBytes(), rowBytes = static_cast<size_t>(HostRectWidth(area)) * pixel;
        int32_t y = area.top.get() + r;
        const uint8_t* from = pixels + r * rowBytes;
        uint8_t* to = out.Row(y) + area.left.get() * pixel;
        if (allChannels) {
            std::memcpy(to, from, rowBytes);
            return;
        }
        // The other channels as they were: from the source, since the output may not
        // hold them yet.
        std::memcpy(to, in.Row(y) + area.left.get() * pixel, rowBytes);
        CopyChannels(to, from, rowBytes, pixel, static_cast<size_t>(in.bytesPerSample()), first, last);
    };
    const int32_t top = area.top.get(), bottom = area.bottom.get();
    auto copyRows = [&](int32_t from, int32_t to) {
        for (int32_t y = from; y < to; ++y) {
            copyRow(output, source, tile, y - top);
            if (wide)
                copyRow(wideOutput, *wideSource, wide, y - top);
        }
    };
    if (!bands) {
        copyRows(top, bottom);
        return;
    }
    // Rows outside the selection belong to no band: they go to the sink at the end.
    copyRows(top, std::min(bottom, selection.top));
    // Either of these two ranges may be empty or reversed, and copyRows then does nothing.
    copyRows(std::max(top, selection.bottom), bottom);
    // Pixels beside the selection are not in the count below, so a change to them has to be marked
    // separately.
    const bool beyondColumns = area.left.get() < selection.left || area.right.get() > selection.right;
    const int64_t columns = std::max(0, std::min<int32_t>(area.right.get(), selection.right) -
                                            std::max<int32_t>(area.left.get(), selection.left));
    int32_t from = std::max(top, selection.top), to = std::min(bottom, selection.bottom);
    // Cuts the tile at the band borders. If a band had 16 rows, a selection from row 10 and a tile
    // of rows 20..50 would give the pieces 20..26, 26..42 and 42..50 in bands 0, 1 and 2.
    for (int32_t b = (from - selection.top) / BAND_ROWS; from < to; ++b) {
        const int32_t bandTop = selection.top + b * BAND_ROWS, bandBottom = BandBottom(bandTop);
        const int32_t end = std::min(to, bandBottom);
        OutputBand& band = bands[b];
        // Tiles that share a band may be copied back at the same time. The lock covers the copy,
        // the count and the hand-over together, so one of them sees the band fill up and the sink
        // reads rows nobody is writing. Bands are not ordered among themselves: they reach the
        // sink as they fill.
        std::lock_guard<std::mutex> guard(band.lock);
        copyRows(from, end);
        // Overlapping tiles are counted twice, so the sum tells more than whether every pixel was
        // reached.
        band.pixels += columns * (end - from);
        band.stale = band.stale || beyondColumns;
        if (!band.handed && FilledOnce(band, bandTop)) {
            options.rows->WriteRows(output, bandTop, bandBottom);
            band.handed = true;
        }
        from = end;
    }
}

// Sends the sink whatever it does not yet hold in its final form; without bands that is every row.
// A band may be sent a second time, and the later rows are then the ones that count.
void FilterRun::HandOverRemainingRows(const Image& result) {
    if (!options.rows)
        return;
    // This range and the next are empty when the selection spans the full height.
    options.rows->WriteRows(result, 0, selection.top);
    options.rows->WriteRows(result, selection.bottom, result.height());
    for (int32_t bandTop = selection.top, b = 0; bandTop < selection.bottom; bandTop += BAND_ROWS, ++b) {
        // Filled exactly once over and handed over then: what the sink holds is final.
        if (bands && bands[b].handed && FilledOnce(bands[b], bandTop))
            continue;
        options.rows->WriteRows(result, bandTop, BandBottom(bandTop));
    }
}

void FilterRun::ApplyMaskFollowUp() {
    // The follow-up flag is read from the record after the last step, so the plug-in may clear it
    // at any point of the run.
    if (!maskInUse || block().maskFollowUp == 0)
        return;
    BlendByMask<uint8_t>(output, source, *options.mask, selection);
    if (wideSource)
        BlendByMask<uint16_t>(wideOutput, *wideSource, *options.mask, selection);
}

Outcome<Image> FilterRun::Execute() {
    Status checked = CheckOptions();
    if (!checked.ok())
        return checked.failure();
    Status prepared = PrepareOutput();
    if (!prepared.ok())
        return prepared.failure();
    // Also sets maskInUse, which the choice just below depends on.
    LayRecord();
    // A blend by the mask at the end changes every band, and the 16-bit output is not
    // the one the tiles fill: then everything goes to the sink at the end.
    if (options.rows && !maskInUse && !wideSource) {
        // Rounded up, so that a last band with fewer rows gets an entry too.
        int32_t bandCount = (selection.bottom - selection.top + BAND_ROWS - 1) / BAND_ROWS;
        bands = std::make_unique<OutputBand[]>(static_cast<size_t>(bandCount));
    }
    // The services outlive a run. A refusal left from an earlier one would make the first Step
    // here fail.
    host.services().ClearRefusal();
    if (host.workPool() && host.workPool()->threads() > 1)
        pipeline = std::make_unique<TilePipeline>(
            *host.workPool(), host.services(),
            [this](const TileRect& rect, uint8_t* buffer) { FillTile(rect, buffer); });
    dialogPending = options.requestParameters;
    if (options.requestParameters) {
        // A failure here returns at once, without a finish call, since prepare has not been made
        // yet.
        Status parameters = Step(SEL_PARAMETERS, "the parameters step");
        if (!parameters.ok())
            return parameters.failure();
    }
    Status status = Step(SEL_PREPARE, "prepare");
    if (status.ok())
        status = CheckMemoryRequest();
    if (status.ok())
        status = WriteSettings();
    if (status.ok())
        status = Step(SEL_START, "start");
    // Each tile is at least one pixel, so a plug-in still asking after this many is lost.
    int64_t callsLeft = int64_t{selection.bottom - selection.top} * (selection.right - selection.left) + 2;
    while (status.ok() && !IsEmpty(block().targetArea)) {
        // A selection of 100 by 50 pixels allows 5002 continue calls; the next one ends the run.
        // Without the limit a plug-in that never empties its target area would hold the host for
        // ever.
        if (--callsLeft < 0) {
            status = Fail(FailureKind::PLUGIN_FAILED, "the plug-in does not finish its tiles");
            break;
        }
        status = CheckRequests();
        if (status.ok())
            status = Deliver();
        if (status.ok())
            status = Step(SEL_CONTINUE, "a continue step");
        if (!status.ok())
            break;
        // Uses the area Deliver saved, because the record's target area already names the next
        // tile. Only a tile whose continue step succeeded counts as covered.
        NoteCovered(tileArea);
        if (pipeline)
            pipeline->Submit();
        else
            CopyTileBack(tileArea, tileFirstChannel, tileLastChannel, tileBuffer->data(),
                         wideSource ? wideTile.data() : nullptr);
    }
    // Every tile's work is done (or, after a failure or a cancel, dropped) before finish.
    if (pipeline && status.ok())
        pipeline->Finish();
    else if (pipeline)
        pipeline->Abandon();
    pipeline.reset();
    // Finish releases the plug-in's memory whatever went before; its own result matters
    // only when the run succeeded.
    Status finished = Step(SEL_FINISH, "finish");
    if (!status.ok())
        return status.failure();
    if (!finished.ok())
        return finished.failure();
    // The order matters. The fill gives every pixel of the selection a value, which the blend then
    // reads; a filled pixel equals the source and comes out of the blend unchanged. The sink gets
    // its remaining rows last, when nothing will alter them.
    FillUncovered();
    ApplyMaskFollowUp();
    Image& result = wideSource ? wideOutput : output;
    HandOverRemainingRows(result);
    // The image is moved out of a member, so a run can be executed only once.
    return std::move(result);
}
