/*
 * Serves the plug-in's calls, which arrive as a service code and the far address of a cell that
 * holds the argument and, for some services, takes the result. Dispatch checks both and passes
 * resampling and drawing on. Resample turns far addresses into checked native planes, builds a job
 * from them, and gives it to Serve and then to Follow. The return value reports nothing: a
 * rejected request is noted by Refuse, and the plug-in carries on. Jobs that deferral does not
 * take run on lane 0.
 */
#include "lumograph/session/service_provider.h"
#include "host/protocol/plugin_codes.h"
#include "host/protocol/service_records.h"
#include "lumograph/session/far_span.h"
#include "lumograph/session/pixel_map_drawing.h"
#include "platform/kernel.h"
#include <algorithm>

ServiceProvider::ServiceProvider()
    : offered{HOSTSVC_QUERY, HOSTSVC_RESAMPLE_PARAM, HOSTSVC_RESAMPLE_ROWS, HOSTSVC_RESAMPLE_2D,
              HOSTSVC_DRAW_PIXELS} {}

void ServiceProvider::Offer(int16_t code, bool offer) {
    if (offer)
        offered.insert(code);
    else
        offered.erase(code);
}

void ServiceProvider::SetLanes(int count) {
    // At least one lane stays, because Serve and BeginPluginCall use lanes[0] without asking.
    // Shrinking also drops the removed lanes' counts from plansReused and channelsKept.
    lanes.resize(static_cast<size_t>(std::max(count, 1)));
}

int64_t ServiceProvider::plansReused() const {
    int64_t sum = 0;
    for (const ChannelResampler& lane : lanes)
        sum += lane.reusedCount();
    return sum;
}

int64_t ServiceProvider::channelsKept() const {
    int64_t sum = 0;
    for (const ChannelResampler& lane : lanes)
        sum += lane.keptCount();
    return sum;
}

void ServiceProvider::Serve(const ResampleJob& job) {
    if (deferral && deferral(job))
        return;
    lanes[0].Resample(job);
}

void ServiceProvider::Refuse(const std::string& reason) {
    // Later refusals are ignored until ClearRefusal, so the kept text names the first cause.
    if (firstRefusal.empty())
        firstRefusal = reason;
}

int16_t ServiceProvider::Dispatch(int16_t code, FARPTR cellAddress) {
    auto* cell = static_cast<ServiceCell*>(FarToNative(cellAddress, sizeof(ServiceCell)));
    if (!cell) {
        Refuse("the plug-in called service " + std::to_string(code) + " with a cell outside its memory");
        return 0;
    }
    // The query is exempt, so it answers even after Offer has taken its own code away.
    if (code != HOSTSVC_QUERY && !Offers(code)) {
        Refuse("the plug-in called service " + std::to_string(code) + ", which the host does not offer");
        return 0;
    }
    switch (code) {
    case HOSTSVC_QUERY: {
        uint32_t asked = cell->value.get();
        // The range check has to precede the narrowing: 0x10010 cut to 16 bits would be 16 and
        // pass for the service with that code.
        cell->value.set(asked <= 0x7FFF && Offers(static_cast<int16_t>(asked)) ? 1 : 0);
        return 0;
    }
    case HOSTSVC_RESAMPLE_PARAM:
        cell->value.set(static_cast<uint32_t>(interpolation + 1));
        return 0;
    case HOSTSVC_RESAMPLE_ROWS:
    case HOSTSVC_RESAMPLE_2D:
        Resample(code, cell->value.get());
        return 0;
    case HOSTSVC_DRAW_PIXELS:
        // The cell held the address of the request; the result, 1 or 0, replaces it.
        cell->value.set(static_cast<uint32_t>(DrawPixels(cell->value.get())));
        return 0;
    default:
        return 0; // offered by configuration but with no meaning here: nothing to do
    }
}

namespace {
// The native planes of a resampling request, every byte it can reach checked.
struct ResolvedPlanes {
    uint8_t* positions = nullptr;
    SourcePlane source{};
    TargetPlane target{};
    bool wholePixels = false; // see ResampleJob
};

// `sampled`: the source rows and columns the request may read. Answers null, or what
// lies outside the buffers.
const char* ResolvePlanes(FARPTR coords, int64_t positionBytes, FARPTR source, FARPTR target, int32_t rows,
                          int32_t columns, const SampleBounds& sampled, int64_t rowStep, int64_t columnStep,
                          int64_t targetRowStep, int64_t targetColumnStep, ResolvedPlanes& planes) {
    planes.positions =
        ResolveFarArea(coords, rows, columns, columns * positionBytes, positionBytes, positionBytes);
    if (!planes.positions)
        return "positions";
    // The first sample's distance from source: top 2 and left 3 with steps of 300 and 3 give 609.
    // FarAdd takes 32 bits, so an offset beyond them is refused, not cut.
    int64_t firstOffset = sampled.top * rowStep + sampled.left * columnStep;
    if (firstOffset < INT32_MIN || firstOffset > INT32_MAX)
        return "source pixels";
    FARPTR firstSample = FarAdd(source, static_cast<int32_t>(firstOffset));
    int32_t sampledRows = sampled.bottom - sampled.top, sampledColumns = sampled.right - sampled.left;
    // Only one byte per sample has to be reachable here; whole pixels are tried separately below,
    // and failing there refuses nothing.
    uint8_t* first = ResolveFarArea(firstSample, sampledRows, sampledColumns, rowStep, columnStep, 1);
    if (!first)
        return "source pixels";
    uint8_t* targetBase = ResolveFarArea(target, rows, columns, targetRowStep, targetColumnStep, 1);
    if (!targetBase)
        return "target pixels";
    // Stepping back by firstOffset lets samples be addressed by the request's own row and column
    // numbers. The base itself may lie outside the checked area, so only samples within the bounds
    // may be read through it.
    planes.source = SourcePlane{first - firstOffset, rowStep, columnStep};
    planes.target = TargetPlane{targetBase, targetRowStep, targetColumnStep};
    // Whole interleaved pixels readable from here, and a target in another block: the
    // resampler may blend every channel now and answer the next requests from that.
    planes.wholePixels = columnStep >= 2 && columnStep <= 4 &&
                         ResolveFarArea(firstSample, sampledRows, sampledColumns, rowStep, columnStep,
                                        columnStep) != nullptr &&
                         LOWORD(GlobalHandle(SELECTOROF(source))) != LOWORD(GlobalHandle(SELECTOROF(target)));
    return nullptr;
}
} // namespace

namespace {
// The fields both kinds of resampling record carry, read into native values.
struct RequestFields {
    FARPTR coords, source, target;
    int32_t rows, columns;
    int64_t sourceRowStep, sourceColumnStep, targetRowStep, targetColumnStep;
    SampleBounds bounds;
    int16_t resampleParam;
};

// Both record types name these fields alike, so one template reads them; the bounds are passed in
// because the two records state them differently.
template <typename Request> RequestFields CommonFields(const Request& r, const SampleBounds& bounds) {
    return RequestFields{r.coords.get(),           r.source.get(),
                         r.target.get(),           r.rows.get(),
                         r.columns.get(),          r.sourceRowStep.get(),
                         r.sourceColumnStep.get(), r.targetRowStep.get(),
                         r.targetColumnStep.get(), bounds,
                         r.resampleParam.get()};
}

RequestFields FieldsOf(const ResampleRequest& r) {
    return CommonFields(
        r, SampleBounds{r.sourceTop.get(), r.sourceBottom.get(), r.sourceLeft.get(), r.sourceRight.get()});
}

// Target row r reads source row r: the rows sampled are the target's.
RequestFields FieldsOf(const RowResampleRequest& r) {
    return CommonFields(r, SampleBounds{0, r.rows.get(), r.sourceLeft.get(), r.sourceRight.get()});
}

// How a refusal names the request and what it asked.
struct Wording {
    const char* request;
    const char* askedFor;  // followed by what lies outside the buffers
    const char* askedFrom; // followed by "empty source bounds"
};
const Wording PAIRS_WORDING{"resampling", "resample ", "resample from "};
const Wording ROWS_WORDING{"row resampling", "resample rows from ", "resample rows from "};
} // namespace

void ServiceProvider::Resample(int16_t code, FARPTR requestAddress) {
    bool rowsOnly = code == HOSTSVC_RESAMPLE_ROWS;
    const Wording& words = rowsOnly ? ROWS_WORDING : PAIRS_WORDING;
    const void* record =
        FarToNative(requestAddress, rowsOnly ? sizeof(RowResampleRequest) : sizeof(ResampleRequest));
    if (!record) {
        Refuse(std::string("the plug-in's ") + words.request + " request lies outside its memory");
        return;
    }
    // The hook runs before the fields are checked, so it also sees requests that are then refused
    // or empty.
    if (onResample)
        onResample(code, static_cast<const uint8_t*>(record));
    RequestFields f = rowsOnly ? FieldsOf(*static_cast<const RowResampleRequest*>(record))
                               : FieldsOf(*static_cast<const ResampleRequest*>(record));
    // An empty target is no error: nothing is served and onServed is not called.
    if (f.rows <= 0 || f.columns <= 0)
        return;
    // For a row request top is 0 and bottom is rows, so only left and right can fail here.
    if (f.bounds.bottom <= f.bounds.top || f.bounds.right <= f.bounds.left) {
        Refuse(std::string("the plug-in asked to ") + words.askedFrom + "empty source bounds");
        return;
    }
    ResolvedPlanes planes;
    // A position takes 4 bytes in a row request and 8 in a two-dimensional one: 10 rows of 20
    // columns need 800 or 1600 bytes.
    const char* outside =
        ResolvePlanes(f.coords, rowsOnly ? 4 : 8, f.source, f.target, f.rows, f.columns, f.bounds,
                      f.sourceRowStep, f.sourceColumnStep, f.targetRowStep, f.targetColumnStep, planes);
    if (outside) {
        Refuse(std::string("the plug-in asked to ") + words.askedFor + outside +
               " outside the buffers it was given");
        return;
    }
    // A parameter that is no interpolation code falls back to the host's setting without a
    // refusal.
    int16_t interpolationCode = IsInterpolationCode(f.resampleParam) ? f.resampleParam : interpolation;
    ResampleJob job{rowsOnly,  planes.positions,  f.rows,
                    f.columns, planes.source,     planes.target,
                    f.bounds,  interpolationCode, planes.wholePixels};
    Serve(job);
    // Runs as well for a job that deferral took over, not only for one that lane 0 has finished.
    Follow(job);
}

void ServiceProvider::Follow(const ResampleJob& request) {
    if (!onServed)
        return;
    std::string reason = onServed(request);
    if (!reason.empty())
        Refuse(reason);
}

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
    // An empty rectangle also ends here, since DrawPixelMap counts it as success.
    return 1;
}
