// The test host: far records full of sentinels, recording services, simple resampling.
#include "tests/support/test_host.h"
#include "host/plugin_memory.h"
#include "host/protocol/entry_point.h"
#include "host/protocol/plugin_codes.h"
#include "host/service_scratch.h"
#include "platform/kernel.h"
#include <cstdio>
#include <cstdlib>

namespace {
// The far procedures below get no context argument, so they reach the host through this pointer.
// They use it unchecked and may run only between the constructor and the destructor of a TestHost.
TestHost* currentHost = nullptr;

int16_t RecordingHostDispatch(int16_t code, uint32_t cell) {
    return currentHost->OnHostDispatch(code, cell);
}
uint8_t RecordingCancelCheck() {
    return currentHost->OnCancelCheck();
}
void RecordingProgressReport(int32_t done, int32_t total) {
    currentHost->OnProgressReport(done, total);
}

// The fixture cannot go on without its own memory.
FARPTR AllocOrDie(uint32_t bytes) {
    FARPTR block = AllocLocked(bytes);
    if (block == 0) {
        std::fprintf(stderr, "test host: no far memory for %u bytes\n", bytes);
        std::abort();
    }
    return block;
}

// Native view of a far range. Callers pass the number of bytes they will touch, so that the whole
// range is resolved and not just its first byte.
uint8_t* Bytes(FARPTR pointer, uint32_t count) {
    return static_cast<uint8_t*>(FarResolve(pointer, count));
}

void Fill(FARPTR pointer, uint32_t count, uint8_t value) {
    std::memset(Bytes(pointer, count), value, count);
}

// Each procedure made here has to be given back with FreeProcInstance, which the destructor does.
template <typename Proc> FARPTR RegisterProc(Proc proc) {
    return MakeProcInstance(reinterpret_cast<void*>(proc), 0);
}

// A Fixed position to the nearest index, kept inside [first, limit).
int32_t NearestIndex(int32_t position, int32_t first, int32_t limit) {
    // Adding half (0x8000) before the shift rounds to the nearest: 0x00028000 (2.5) gives 3,
    // 0x00027FFF gives 2. The sum is 64-bit because a position near the 32-bit maximum would
    // overflow.
    int32_t index = static_cast<int32_t>((static_cast<int64_t>(position) + 0x8000) >> 16);
    if (index < first)
        index = first;
    if (index > limit - 1)
        index = limit - 1;
    return index;
}

// Bytes spanned by `count` steps of `step` from the first, or 0 when nothing is spanned.
int64_t Span(int64_t rows, int64_t rowStep, int64_t columns, int64_t columnStep) {
    if (rows <= 0 || columns <= 0)
        return 0;
    // The last sample counts as one byte, not a whole step, so padding after the last row is not
    // demanded. 50 rows of step 303 and 100 columns of step 3 span 49 * 303 + 99 * 3 + 1 = 15145
    // bytes.
    return (rows - 1) * rowStep + (columns - 1) * columnStep + 1;
}

// Sets every byte the host fills in, leaving the rest of the record at the sentinel.
void LayParamBlock(FilterParamBlock& block, const TestHostSetup& setup) {
    block.channelCount.set(setup.channelCount);
    block.selectionBounds.top.set(setup.top);
    block.selectionBounds.left.set(setup.left);
    block.selectionBounds.bottom.set(setup.bottom);
    block.selectionBounds.right.set(setup.right);
    // This must be a real 0: the destructor hands whatever stands here to ReleaseLocked, and the
    // sentinel is no block.
    block.settingsHandle.set(0);
    block.maskSuppressed = setup.maskSuppressed;
    block.maskAvailable = setup.maskAvailable;
    block.maskFollowUp = setup.maskFollowUp;
    block.colorModel.set(setup.colorModel);
}
} // namespace

// The order matters: the records are filled with the sentinel before any field is set, the buffers
// and procedures exist before their addresses go into the record, and the snapshot comes last so
// that the setup itself does not show as a change.
TestHost::TestHost(const TestHostSetup& setup) : hostSetup(setup) {
    // A second host would take over the pointer, and its destructor would leave the first one
    // without it.
    if (currentHost != nullptr) {
        std::fprintf(stderr, "test host: one TestHost at a time\n");
        std::abort();
    }
    currentHost = this;
    // Replaces the whole log, fake strings and dialog answer included, whereas ClearRecords drops
    // just the recorded calls.
    TestSystemCalls() = SystemCallLog{};
    // The plug-in's far scratch exists from here on, so that the allocations a test
    // counts (to make the Nth one fail) are only those of the plug-in's steps.
    if (!EnsureServiceScratch())
        std::abort();
    for (uint32_t code :
         {HOSTSVC_RESAMPLE_PARAM, HOSTSVC_RESAMPLE_ROWS, HOSTSVC_RESAMPLE_2D, HOSTSVC_DRAW_PIXELS})
        queryAnswers[code] = 1;

    // The difference is cut to 16 bits, so a selection spanning more than 32767 turns negative and
    // is then treated like an empty one.
    width = static_cast<int16_t>(setup.right - setup.left);
    height = static_cast<int16_t>(setup.bottom - setup.top);
    // At least one channel, column and row are assumed, so that an empty selection still gets real
    // buffers. The default setup gives a pixel stride of 100 * 3 + 3 = 303 and a mask stride of
    // 103.
    int32_t channels = setup.channelCount > 0 ? setup.channelCount : 1;
    int32_t columns = width > 0 ? width : 1;
    int32_t rows = height > 0 ? height : 1;
    pixelStride = columns * channels + setup.rowPadding;
    maskStride = columns + setup.rowPadding;

    blockAddress = AllocOrDie(TESTHOST_RECORD_BYTES);
    aboutAddress = AllocOrDie(TESTHOST_ABOUT_BYTES);
    windowInfo = AllocOrDie(8);
    dataCell = AllocOrDie(4);
    resultCell = AllocOrDie(2);
    sourcePixels = AllocOrDie(static_cast<uint32_t>(rows * pixelStride));
    targetImage = AllocOrDie(static_cast<uint32_t>(rows * pixelStride));
    maskPixels = AllocOrDie(static_cast<uint32_t>(rows * maskStride));
    Fill(blockAddress, TESTHOST_RECORD_BYTES, TESTHOST_SENTINEL);
    Fill(aboutAddress, TESTHOST_ABOUT_BYTES, TESTHOST_SENTINEL);
    Fill(windowInfo, 8, TESTHOST_SENTINEL);
    // Filled once and not before each call, so DataCellUntouched speaks for all calls since the
    // host was created. The result cell is filled in Call instead.
    Fill(dataCell, 4, TESTHOST_SENTINEL);
    Fill(sourcePixels, static_cast<uint32_t>(rows * pixelStride), 0);
    Fill(targetImage, static_cast<uint32_t>(rows * pixelStride), 0);
    Fill(maskPixels, static_cast<uint32_t>(rows * maskStride), 0);

    dispatchProc = RegisterProc(&RecordingHostDispatch);
    cancelProc = RegisterProc(&RecordingCancelCheck);
    progressProc = RegisterProc(&RecordingProgressReport);

    // Just the first two bytes are set; the other six keep the sentinel.
    reinterpret_cast<HostWindowInfo*>(Bytes(windowInfo, 2))->parentWindow.set(TESTHOST_PARENT_WINDOW);
    FilterParamBlock& record = block();
    LayParamBlock(record, setup);
    record.cancelCheckProc.set(cancelProc);
    record.progressReportProc.set(progressProc);
    record.hostDispatch.set(dispatchProc);
    record.hostWindowInfo.set(windowInfo);
    // No tile has been chosen yet: targetArea still holds the sentinel, a case DeliverBuffers has
    // to cope with.
    DeliverBuffers();
    AboutRecord& about = aboutRecord();
    about.hostWindowInfo.set(windowInfo);
    about.settingsHandle.set(0);
    Snapshot();
}

TestHost::~TestHost() {
    // The host owns the settings blocks the plug-in created in its records.
    ReleaseLocked(block().settingsHandle.get());
    // Both handles are read out of the far records, so they must be released before the loop below
    // frees the records themselves.
    ReleaseLocked(aboutRecord().settingsHandle.get());
    for (FARPTR proc : {dispatchProc, cancelProc, progressProc})
        FreeProcInstance(proc);
    for (FARPTR buffer : {blockAddress, aboutAddress, windowInfo, dataCell, resultCell, sourcePixels,
                          targetImage, maskPixels})
        ReleaseLocked(buffer);
    currentHost = nullptr;
}

// Resolves the address anew on each call. The reference leads into the far record itself, so
// writing through it changes what the plug-in reads; the tail lies outside it.
FilterParamBlock& TestHost::block() const {
    return *reinterpret_cast<FilterParamBlock*>(Bytes(blockAddress, sizeof(FilterParamBlock)));
}

AboutRecord& TestHost::aboutRecord() const {
    return *reinterpret_cast<AboutRecord*>(Bytes(aboutAddress, sizeof(AboutRecord)));
}

std::vector<uint8_t> TestHost::BlockBytes() const {
    const uint8_t* bytes = Bytes(blockAddress, TESTHOST_RECORD_BYTES);
    return std::vector<uint8_t>(bytes, bytes + TESTHOST_RECORD_BYTES);
}

void TestHost::Snapshot() {
    snapshot = BlockBytes();
}

// Compares values, so a byte rewritten with the same value does not show. It looks at the
// parameter block even when the last call was SEL_ABOUT, which works on the other record.
std::vector<size_t> TestHost::ChangedOffsets() const {
    std::vector<uint8_t> now = BlockBytes();
    std::vector<size_t> changed;
    for (size_t i = 0; i < now.size(); ++i)
        if (now[i] != snapshot[i])
            changed.push_back(i);
    return changed;
}

// Ranges are half open: {4, 4} covers offsets 4 to 7, so of 4, 7 and 8 only 8 remains. An empty
// answer means that nothing outside the allowed fields changed.
std::vector<size_t> OffsetsOutside(const std::vector<size_t>& offsets,
                                   std::initializer_list<ByteRange> allowed) {
    std::vector<size_t> outside;
    for (size_t offset : offsets) {
        bool inside = false;
        for (const ByteRange& range : allowed)
            inside = inside || (offset >= range.offset && offset < range.offset + range.size);
        if (!inside)
            outside.push_back(offset);
    }
    return outside;
}

bool TestHost::UnusedBytesHoldSentinel() const {
    // Written out from the host's table of the record, not taken from the declaration.
    static const ByteRange unused[] = {{0, 4},    {16, 4},   {30, 16},
                                       {109, 12}, {127, 56}, {187, TESTHOST_RECORD_TAIL}};
    // Entries are offset and size, so {109, 12} stands for bytes 109 to 120.
    std::vector<uint8_t> bytes = BlockBytes();
    for (const ByteRange& range : unused)
        for (size_t i = range.offset; i < range.offset + range.size; ++i)
            if (bytes[i] != TESTHOST_SENTINEL)
                return false;
    return true;
}

bool TestHost::DataCellUntouched() const {
    const uint8_t* bytes = Bytes(dataCell, 4);
    for (int i = 0; i < 4; ++i)
        if (bytes[i] != TESTHOST_SENTINEL)
            return false;
    return true;
}

void TestHost::DeliverBuffers() {
    // The whole selection is the source (the plug-in asks for exactly that), and the
    // target of a tile lies at its place in one area-sized output image.
    FilterParamBlock& record = block();
    record.sourcePixels.set(sourcePixels);
    record.sourceRowStride.set(pixelStride);
    record.maskPixels.set(maskPixels);
    record.maskRowStride.set(maskStride);
    int32_t tileRow = static_cast<int16_t>(record.targetArea.top.get() - record.selectionBounds.top.get());
    int32_t tileColumn =
        static_cast<int16_t>(record.targetArea.left.get() - record.selectionBounds.left.get());
    // In the default setup a tile 10 rows down and 20 columns in starts at 10 * 303 + 20 * 3 =
    // 3090.
    int32_t offset = tileRow * pixelStride + tileColumn * hostSetup.channelCount;
    // A negative offset falls back to the start of the image. That happens in the constructor:
    // with a selection at 0, the sentinel 0xA5A5 reads as row and column -23131.
    record.targetPixels.set(offset >= 0 ? FarAdd(targetImage, offset) : targetImage);
    record.targetRowStride.set(pixelStride);
}

// The buffers are delivered before the snapshot, so the pointers and strides the host writes do
// not turn up in ChangedOffsets.
int16_t TestHost::Call(int16_t selector) {
    if (selector == SEL_CONTINUE) {
        continueTargets.push_back(block().targetArea);
        DeliverBuffers();
    }
    Fill(resultCell, 2, TESTHOST_SENTINEL);
    Snapshot();
    FARPTR record = selector == SEL_ABOUT ? aboutAddress : blockAddress;
    ENTRYPOINT1(selector, record, dataCell, resultCell);
    const uint8_t* result = Bytes(resultCell, 2);
    // A result of 0xA5A5 cannot be told from an unwritten cell. Either way Call answers -23131,
    // which is not 0 and therefore ends the loop in RunWhole.
    lastResultWritten = !(result[0] == TESTHOST_SENTINEL && result[1] == TESTHOST_SENTINEL);
    return static_cast<int16_t>(result[0] | (result[1] << 8));
}

int16_t TestHost::RunWhole(int maxContinueCalls) {
    int16_t outcome = Call(SEL_PREPARE);
    if (outcome == 0)
        outcome = Call(SEL_START);
    for (int i = 0; outcome == 0 && i < maxContinueCalls; ++i) {
        // Read again on each pass, since the plug-in moves the area during the calls. An area
        // without width and height still gets a continue call unless its top and left are 0 too.
        const HostRect& tile = block().targetArea;
        if (HostRectWidth(tile) == 0 && HostRectHeight(tile) == 0 && tile.top.get() == 0 &&
            tile.left.get() == 0)
            break;
        outcome = Call(SEL_CONTINUE);
    }
    // Finish runs even after a failed prepare, but its result counts only when the earlier ones
    // were 0. Reaching maxContinueCalls is not reported as an error.
    int16_t finished = Call(SEL_FINISH);
    return outcome != 0 ? outcome : finished;
}

int TestHost::CountServiceCalls(int16_t code) const {
    int count = 0;
    for (const RecordedServiceCall& call : serviceCalls)
        count += call.code == code;
    return count;
}

// Answers, fake strings and afterService stay as set. As cancelChecks restarts at 0, cancelAtCheck
// counts from here again.
void TestHost::ClearRecords() {
    serviceCalls.clear();
    events.clear();
    progressReports.clear();
    cancelChecks = 0;
    continueTargets.clear();
    TestSystemCalls().messageBoxes.clear();
    TestSystemCalls().loadStrings.clear();
    TestSystemCalls().dialogBoxes.clear();
}

// The cell is both input and output, so its value is noted before the switch overwrites it. The
// event is logged first, ahead of anything that afterService may trigger.
int16_t TestHost::OnHostDispatch(int16_t code, uint32_t cell) {
    events.push_back({HostEventKind::SERVICE, code, 0, 0});
    ule32& value = *reinterpret_cast<ule32*>(Bytes(cell, 4));
    RecordedServiceCall call;
    call.code = code;
    call.cellAddress = cell;
    call.cellBefore = value.get();
    size_t requestBytes = code == HOSTSVC_RESAMPLE_2D     ? sizeof(ResampleRequest)
                          : code == HOSTSVC_RESAMPLE_ROWS ? sizeof(RowResampleRequest)
                          : code == HOSTSVC_DRAW_PIXELS   ? sizeof(DrawPixelsRequest)
                                                          : 0;
    // For these three services the cell holds the far address of a request record. It is copied
    // now because the plug-in may reuse that memory after the call; for other codes `request`
    // stays empty.
    if (requestBytes != 0) {
        const uint8_t* request = Bytes(call.cellBefore, static_cast<uint32_t>(requestBytes));
        call.request.assign(request, request + requestBytes);
    }
    switch (code) {
    case HOSTSVC_QUERY: {
        // On entry the cell holds the code being asked about, and the answer replaces it.
        auto answer = queryAnswers.find(call.cellBefore);
        value.set(answer == queryAnswers.end() ? 0 : answer->second);
        break;
    }
    case HOSTSVC_RESAMPLE_PARAM:
        value.set(resampleParamAnswer);
        break;
    case HOSTSVC_RESAMPLE_2D:
        if (resamples)
            Resample2D(call.RequestAs<ResampleRequest>());
        break;
    case HOSTSVC_RESAMPLE_ROWS:
        if (resamples)
            ResampleRows(call.RequestAs<RowResampleRequest>());
        break;
    case HOSTSVC_DRAW_PIXELS: {
        FARPTR pixelMap = call.RequestAs<DrawPixelsRequest>().pixelMap.get();
        const uint8_t* desc = Bytes(pixelMap, sizeof(PixelMapDesc));
        call.pixelMap.assign(desc, desc + sizeof(PixelMapDesc));
        value.set(drawPixelsAnswer);
        break;
    }
    default:
        break;
    }
    call.cellAfter = value.get();
    serviceCalls.push_back(std::move(call));
    // The callback gets a reference into serviceCalls. Clearing the records or causing another
    // service call from inside it can leave that reference dangling.
    if (afterService)
        afterService(serviceCalls.back());
    // The dispatch result is 0 for unknown codes as well; what a service answers travels in the
    // cell.
    return 0;
}

uint8_t TestHost::OnCancelCheck() {
    events.push_back({HostEventKind::CANCEL_CHECK, 0, 0, 0});
    ++cancelChecks;
    // The count is raised before the comparison: with cancelAtCheck 3 the checks answer 0, 0,
    // cancelAnswer and then 0 again. A setting of 0 cannot match, as the first check is number 1.
    return cancelChecks == cancelAtCheck ? cancelAnswer : 0;
}

void TestHost::OnProgressReport(int32_t done, int32_t total) {
    events.push_back({HostEventKind::PROGRESS, 0, done, total});
    progressReports.emplace_back(done, total);
}

namespace {
// One channel of a resampling request: pairs (v, h) for service 16, or a single h per
// sample for service 15, where target row r comes from source row r.
struct NearestJob {
    FARPTR coords, source, target;
    int32_t rows, columns;
    int32_t sourceRowStep, sourceColumnStep, targetRowStep, targetColumnStep;
    // Source bounds, with bottom and right exclusive. They limit the sampled index but do not
    // shift it: row 0 is where `source` points.
    int32_t top, bottom, left, right;
    bool pairs;
};

// Takes the fields that both request types name alike. The bounds stay 0, which SampleNearest
// treats as nothing to do, so each caller must fill in its own.
template <typename Request> NearestJob JobFromHead(const Request& request) {
    return NearestJob{request.coords.get(),
                      request.source.get(),
                      request.target.get(),
                      request.rows.get(),
                      request.columns.get(),
                      request.sourceRowStep.get(),
                      request.sourceColumnStep.get(),
                      request.targetRowStep.get(),
                      request.targetColumnStep.get(),
                      0,
                      0,
                      0,
                      0,
                      false};
}

void SampleNearest(const NearestJob& job) {
    // NearestIndex needs a range with at least one index, and the byte counts below must not be 0.
    if (job.rows <= 0 || job.columns <= 0 || job.bottom <= job.top || job.right <= job.left)
        return;
    // Each range resolved whole: a request reaching outside a buffer faults here.
    int32_t entryBytes = job.pairs ? 8 : 4;
    // One entry per target sample, row after row. With pairs and 10 columns, row 2 and column 3
    // has its entry at 8 * 23 = 184.
    const uint8_t* coords = Bytes(job.coords, static_cast<uint32_t>(job.rows * job.columns * entryBytes));
    // Measured from row 0 and column 0 to the last allowed sample, even when top and left are
    // larger, because the offsets below start at `source` too.
    int64_t sourceBytes = Span(job.bottom, job.sourceRowStep, job.right, job.sourceColumnStep);
    int64_t targetBytes = Span(job.rows, job.targetRowStep, job.columns, job.targetColumnStep);
    const uint8_t* source = Bytes(job.source, static_cast<uint32_t>(sourceBytes));
    uint8_t* target = Bytes(job.target, static_cast<uint32_t>(targetBytes));
    for (int32_t r = 0; r < job.rows; ++r)
        for (int32_t c = 0; c < job.columns; ++c) {
            const auto* entry = reinterpret_cast<const le32*>(coords + entryBytes * (r * job.columns + c));
            int32_t sourceRow = job.pairs ? NearestIndex(entry[0].get(), job.top, job.bottom) : r;
            int32_t sourceColumn = NearestIndex(entry[job.pairs ? 1 : 0].get(), job.left, job.right);
            // One byte moves per sample. With a target column step of 3, the two bytes between
            // samples keep their values, so each request fills a single channel.
            target[r * job.targetRowStep + c * job.targetColumnStep] =
                source[sourceRow * job.sourceRowStep + sourceColumn * job.sourceColumnStep];
        }
}
} // namespace

void TestHost::Resample2D(const ResampleRequest& request) {
    NearestJob job = JobFromHead(request);
    job.top = request.sourceTop.get();
    job.bottom = request.sourceBottom.get();
    job.left = request.sourceLeft.get();
    job.right = request.sourceRight.get();
    // Entries are now read as 8 bytes, v then h; without this they would be taken as single h
    // values.
    job.pairs = true;
    SampleNearest(job);
}

// The top stays 0 and `pairs` false, as JobFromHead set them, so the entries are 4 bytes each and
// only the column is looked up.
void TestHost::ResampleRows(const RowResampleRequest& request) {
    NearestJob job = JobFromHead(request);
    job.bottom = job.rows; // the source rows are the target's own
    job.left = request.sourceLeft.get();
    job.right = request.sourceRight.get();
    SampleNearest(job);
}

// Row and column count from the corner of the selection, not of the image. In the default setup
// (2, 5), channel 1, lies at 2 * 303 + 5 * 3 + 1 = 622.
uint8_t TestHost::SourceByte(int32_t row, int32_t column, int32_t channel) const {
    return *Bytes(FarAdd(sourcePixels, row * pixelStride + column * hostSetup.channelCount + channel), 1);
}

void TestHost::SetSourceByte(int32_t row, int32_t column, int32_t channel, uint8_t value) {
    *Bytes(FarAdd(sourcePixels, row * pixelStride + column * hostSetup.channelCount + channel), 1) = value;
}

// Reads the assembled image and not the record's targetPixels, which points at the current tile.
uint8_t TestHost::TargetByte(int32_t row, int32_t column, int32_t channel) const {
    return *Bytes(FarAdd(targetImage, row * pixelStride + column * hostSetup.channelCount + channel), 1);
}

void TestHost::SetMaskByte(int32_t row, int32_t column, uint8_t value) {
    *Bytes(FarAdd(maskPixels, row * maskStride + column), 1) = value;
}

void TestHost::FillSourcePattern() {
    // Values wrap at 256: row 49, column 99, channel 2 gives 343 + 297 + 100 = 740, stored as 228.
    // The row padding is left alone.
    for (int32_t row = 0; row < height; ++row)
        for (int32_t column = 0; column < width; ++column)
            for (int32_t k = 0; k < hostSetup.channelCount; ++k)
                SetSourceByte(row, column, k, static_cast<uint8_t>(row * 7 + column * 3 + k * 50));
}

void TestHost::FillTarget(uint8_t value) {
    // The same minimum of one row as in the constructor, so the fill matches the allocation. The
    // padding is filled too, so a write past the end of a row can be seen.
    int32_t rows = height > 0 ? height : 1;
    Fill(targetImage, static_cast<uint32_t>(rows * pixelStride), value);
}
