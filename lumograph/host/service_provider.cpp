/*
 * Answers the plug-in's service calls. Dispatch resolves the 4-byte cell, checks that the service
 * is offered, and either answers in the cell or takes from it the far address of a request record.
 * The resampling handlers turn the record's far pointers and steps into checked native areas
 * before passing them to the resampler, while drawing goes to DrawPixelMap. Bad requests are not
 * reported to the plug-in through the return value; the reason is kept in firstRefusal.
 */
#include "lumograph/host/service_provider.h"
#include "host/plugin_codes.h"
#include "host/service_records.h"
#include "lumograph/host/far_span.h"
#include "lumograph/host/pixel_map_drawing.h"
#include "platform/kernel.h"

ServiceProvider::ServiceProvider()
    : offered{HOSTSVC_QUERY, HOSTSVC_RESAMPLE_PARAM, HOSTSVC_RESAMPLE_ROWS, HOSTSVC_RESAMPLE_2D,
              HOSTSVC_DRAW_PIXELS} {}

// Changes what a query answers and also what Dispatch accepts, so a withdrawn service is refused
// even if the plug-in calls it without asking.
void ServiceProvider::Offer(int16_t code, bool offer) {
    if (offer)
        offered.insert(code);
    else
        offered.erase(code);
}

// Keeps the earliest reason; later refusals do not overwrite it while it is set.
void ServiceProvider::Refuse(const std::string& reason) {
    if (firstRefusal.empty())
        firstRefusal = reason;
}

// Returns 0 on every path, refusals included. The outcome travels in the cell or in firstRefusal.
int16_t ServiceProvider::Dispatch(int16_t code, FARPTR cellAddress) {
    auto* cell = static_cast<ServiceCell*>(FarToNative(cellAddress, sizeof(ServiceCell)));
    if (!cell) {
        Refuse("the plug-in called service " + std::to_string(code) + " with a cell outside its memory");
        return 0;
    }
    // The query is exempt, so a plug-in can still ask what exists after code 0 has been withdrawn.
    if (code != HOSTSVC_QUERY && !Offers(code)) {
        Refuse("the plug-in called service " + std::to_string(code) + ", which the host does not offer");
        return 0;
    }
    switch (code) {
    case HOSTSVC_QUERY: {
        uint32_t asked = cell->value.get();
        // The range test comes before the narrowing cast: 0x10010 would otherwise shrink to 16 and
        // be answered as the 2D resampling service.
        cell->value.set(asked <= 0x7FFF && Offers(static_cast<int16_t>(asked)) ? 1 : 0);
        return 0;
    }
    case HOSTSVC_RESAMPLE_PARAM:
        // Sent one higher than the code itself; the start step subtracts 1 again. Interpolation 1
        // travels as 2 and comes back as 1 in resampleParam.
        cell->value.set(static_cast<uint32_t>(interpolation + 1));
        return 0;
    case HOSTSVC_RESAMPLE_ROWS:
        ResampleRows(cell->value.get());
        return 0;
    case HOSTSVC_RESAMPLE_2D:
        Resample2D(cell->value.get());
        return 0;
    case HOSTSVC_DRAW_PIXELS:
        // The cell is used both ways: it brings the request's address in and carries 1 for drawn
        // or 0 for refused out, overwriting the address.
        cell->value.set(static_cast<uint32_t>(DrawPixels(cell->value.get())));
        return 0;
    default:
        return 0; // offered by configuration but with no meaning here: nothing to do
    }
}

void ServiceProvider::Resample2D(FARPTR requestAddress) {
    auto* request = static_cast<const ResampleRequest*>(FarToNative(requestAddress, sizeof(ResampleRequest)));
    if (!request) {
        Refuse("the plug-in's resampling request lies outside its memory");
        return;
    }
    // Runs before the size, bounds and buffer checks, so the callback also sees requests that are
    // then skipped or refused and cannot take their fields as valid.
    if (onResample)
        onResample(HOSTSVC_RESAMPLE_2D, reinterpret_cast<const uint8_t*>(request));
    int32_t rows = request->rows.get(), columns = request->columns.get();
    // An empty target is no error: nothing is resampled and no refusal is recorded.
    if (rows <= 0 || columns <= 0)
        return;
    SampleBounds bounds{request->sourceTop.get(), request->sourceBottom.get(), request->sourceLeft.get(),
                        request->sourceRight.get()};
    if (bounds.bottom <= bounds.top || bounds.right <= bounds.left) {
        Refuse("the plug-in asked to resample from empty source bounds");
        return;
    }
    int64_t rowStep = request->sourceRowStep.get(), columnStep = request->sourceColumnStep.get();
    // Byte distance from row 0, column 0 to the top left sample of the bounds, in 64 bits because
    // a 16-bit bound times a 32-bit step can exceed 32 bits. With top 0, left 2 and a column step
    // of 3 it is 6.
    int64_t firstOffset = bounds.top * rowStep + bounds.left * columnStep;
    // Each position is a pair of 4-byte Fixed values, so 10 columns make rows of 80 bytes without
    // padding.
    uint8_t* positions = ResolveFarArea(request->coords.get(), rows, columns, int64_t{columns} * 8, 8, 8);
    // FarAdd takes a 32-bit offset. A distance outside that range gives null here and is refused
    // below with the other unreachable source pixels, instead of wrapping to a wrong address.
    uint8_t* first =
        firstOffset >= INT32_MIN && firstOffset <= INT32_MAX
            ? ResolveFarArea(FarAdd(request->source.get(), static_cast<int32_t>(firstOffset)),
                             bounds.bottom - bounds.top, bounds.right - bounds.left, rowStep, columnStep, 1)
            : nullptr;
    uint8_t* target = ResolveFarArea(request->target.get(), rows, columns, request->targetRowStep.get(),
                                     request->targetColumnStep.get(), 1);
    if (!positions || !first || !target) {
        Refuse(std::string("the plug-in asked to resample ") +
               (!positions ? "positions"
                : !first   ? "source pixels"
                           : "into target pixels") +
               " outside the buffers it was given");
        return;
    }
    // An unrecognised code in the request falls back to the provider's own interpolation rather
    // than causing a refusal.
    int16_t code =
        IsInterpolationCode(request->resampleParam.get()) ? request->resampleParam.get() : interpolation;
    // Whole interleaved pixels readable from here, and a target in another block: the
    // resampler may blend every channel now and answer the next requests from that.
    bool wholePixels = columnStep >= 2 && columnStep <= 4 &&
                       ResolveFarArea(FarAdd(request->source.get(), static_cast<int32_t>(firstOffset)),
                                      bounds.bottom - bounds.top, bounds.right - bounds.left, rowStep,
                                      columnStep, columnStep) != nullptr &&
                       LOWORD(GlobalHandle(SELECTOROF(request->source.get()))) !=
                           LOWORD(GlobalHandle(SELECTOROF(request->target.get())));
    // Subtracting firstOffset moves the plane's origin back to row 0, column 0, the origin that
    // positions and bounds count from; passing first itself would shift the picture whenever top
    // or left is not 0.
    resampler.Resample2D(positions, rows, columns, SourcePlane{first - firstOffset, rowStep, columnStep},
                         TargetPlane{target, request->targetRowStep.get(), request->targetColumnStep.get()},
                         bounds, code, wholePixels);
}

// Same course as Resample2D, but target row r reads source row r, so the request has no vertical
// bounds and whole-pixel blending is not offered to the resampler.
void ServiceProvider::ResampleRows(FARPTR requestAddress) {
    auto* request =
        static_cast<const RowResampleRequest*>(FarToNative(requestAddress, sizeof(RowResampleRequest)));
    if (!request) {
        Refuse("the plug-in's row resampling request lies outside its memory");
        return;
    }
    if (onResample)
        onResample(HOSTSVC_RESAMPLE_ROWS, reinterpret_cast<const uint8_t*>(request));
    int32_t rows = request->rows.get(), columns = request->columns.get();
    if (rows <= 0 || columns <= 0)
        return;
    // The row count doubles as the bottom bound, since source and target rows correspond one to
    // one.
    SampleBounds bounds{0, rows, request->sourceLeft.get(), request->sourceRight.get()};
    if (bounds.right <= bounds.left) {
        Refuse("the plug-in asked to resample rows from empty source bounds");
        return;
    }
    int64_t rowStep = request->sourceRowStep.get(), columnStep = request->sourceColumnStep.get();
    int64_t firstOffset = bounds.left * columnStep;
    // One horizontal Fixed per sample, hence 4 bytes where the 2D service has 8.
    uint8_t* positions = ResolveFarArea(request->coords.get(), rows, columns, int64_t{columns} * 4, 4, 4);
    uint8_t* first = firstOffset >= INT32_MIN && firstOffset <= INT32_MAX
                         ? ResolveFarArea(FarAdd(request->source.get(), static_cast<int32_t>(firstOffset)),
                                          rows, bounds.right - bounds.left, rowStep, columnStep, 1)
                         : nullptr;
    uint8_t* target = ResolveFarArea(request->target.get(), rows, columns, request->targetRowStep.get(),
                                     request->targetColumnStep.get(), 1);
    if (!positions || !first || !target) {
        Refuse(std::string("the plug-in asked to resample rows ") +
               (!positions ? "from positions"
                : !first   ? "from source pixels"
                           : "into target pixels") +
               " outside the buffers it was given");
        return;
    }
    int16_t code =
        IsInterpolationCode(request->resampleParam.get()) ? request->resampleParam.get() : interpolation;
    resampler.ResampleRows(positions, rows, columns, SourcePlane{first - firstOffset, rowStep, columnStep},
                           TargetPlane{target, request->targetRowStep.get(), request->targetColumnStep.get()},
                           bounds, code);
}

// DrawPixelMap reports failure as a non-empty reason, which becomes the refusal; the 1 or 0
// returned here is what Dispatch writes into the cell.
int16_t ServiceProvider::DrawPixels(FARPTR requestAddress) {
    auto* request =
        static_cast<const DrawPixelsRequest*>(FarToNative(requestAddress, sizeof(DrawPixelsRequest)));
    if (!request) {
        Refuse("the plug-in's drawing request lies outside its memory");
        return 0;
    }
    std::string reason = DrawPixelMap(*request);
    if (!reason.empty()) {
        Refuse(reason);
        return 0;
    }
    return 1;
}
