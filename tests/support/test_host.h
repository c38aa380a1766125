// A substitute host for tests: lays a FilterParamBlock (and an AboutRecord) in far memory
// with every byte it does not set filled with TESTHOST_SENTINEL, delivers source, target
// and mask buffers, registers recording far procedures for the service entry, the cancel
// check and the progress report, and drives the plug-in through ENTRYPOINT1.
//
// One TestHost may exist at a time (the far procedures find it through a module-wide
// pointer). It does not reset pluginState; tests do that themselves. Creating one makes
// sure the plug-in's far scratch block for service cells exists, so that the allocations
// a test makes fail (PlatformFailNthAllocation) are counted from the plug-in's steps alone.
// The settings blocks the plug-in stores in the host's records are freed with the host.
//
// The fixture library also stands in for the system's MessageBox, LoadString and
// DialogBox in the test executable (see TestSystemCalls): every call is recorded;
// message boxes answer IDOK without showing anything, strings and dialogs go on to the
// platform unless a test gives a fake string or a dialog answer.
#pragma once
#include "host/protocol/filter_param_block.h"
#include "host/protocol/service_records.h"
#include "platform/types.h"
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <vector>

inline constexpr uint8_t TESTHOST_SENTINEL = 0xA5;
// Bytes laid after the 187 of the record; the plug-in must never touch them.
inline constexpr size_t TESTHOST_RECORD_TAIL = 16;
inline constexpr size_t TESTHOST_RECORD_BYTES = sizeof(FilterParamBlock) + TESTHOST_RECORD_TAIL;
inline constexpr size_t TESTHOST_ABOUT_BYTES = sizeof(AboutRecord) + TESTHOST_RECORD_TAIL;
inline constexpr HWND TESTHOST_PARENT_WINDOW = 0x4321;

// A field of the parameter block as a byte range, for checks of what a call changed.
struct ByteRange {
    size_t offset;
    size_t size;
};
#define TESTHOST_FIELD(field)                                                                                \
    ByteRange {                                                                                              \
        offsetof(FilterParamBlock, field), sizeof(FilterParamBlock::field)                                   \
    }

// The offsets among `offsets` that lie in none of the `allowed` ranges.
std::vector<size_t> OffsetsOutside(const std::vector<size_t>& offsets,
                                   std::initializer_list<ByteRange> allowed);

struct TestHostSetup {
    // selectionBounds in image coordinates.
    int16_t top = 0;
    int16_t left = 0;
    int16_t bottom = 50;
    int16_t right = 100;
    int16_t channelCount = 3;
    int16_t colorModel = 3;
    uint8_t maskAvailable = 0;
    uint8_t maskSuppressed = 0;
    uint8_t maskFollowUp = 0x5A; // left as the host set it unless the plug-in applies the mask
    // Extra bytes at the end of every buffer row, so that a wrong stride shows.
    int32_t rowPadding = 3;
};

struct RecordedServiceCall {
    int16_t code = 0;
    FARPTR cellAddress = 0;
    uint32_t cellBefore = 0;
    uint32_t cellAfter = 0;
    // Services 15, 16 and 19: the request record the cell pointed to, as it was during
    // the call; service 19 also the PixelMapDesc.
    std::vector<uint8_t> request;
    std::vector<uint8_t> pixelMap;

    template <typename Record> Record RequestAs() const {
        Record record{};
        std::memcpy(&record, request.data(),
                    request.size() < sizeof(Record) ? request.size() : sizeof(Record));
        return record;
    }
};

enum class HostEventKind { SERVICE, PROGRESS, CANCEL_CHECK };

// One call into the host, in the order they happened.
struct HostEvent {
    HostEventKind kind;
    int16_t serviceCode; // SERVICE
    int32_t done;        // PROGRESS
    int32_t total;       // PROGRESS
};

class TestHost {
  public:
    explicit TestHost(const TestHostSetup& setup = {});
    ~TestHost();
    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;

    // --- The records -------------------------------------------------------------
    FARPTR paramBlockAddress() const { return blockAddress; }
    FARPTR aboutRecordAddress() const { return aboutAddress; }
    FARPTR dataCellAddress() const { return dataCell; }
    FilterParamBlock& block() const;         // native view of the far record
    AboutRecord& aboutRecord() const;        // native view of the far about record
    std::vector<uint8_t> BlockBytes() const; // all TESTHOST_RECORD_BYTES bytes
    const TestHostSetup& setup() const { return hostSetup; }

    // --- Driving the plug-in ---------------------------------------------------------
    // Calls ENTRYPOINT1 with the parameter block (the about record for SEL_ABOUT) and
    // answers the result cell. Before a continue call the host delivers the buffers for
    // the current areas, as a host does; the record is snapshot just before the call.
    int16_t Call(int16_t selector);
    // Prepare, start, continue while targetArea is not empty (at most maxContinueCalls),
    // finish. Answers the first nonzero result (finish still runs), else 0.
    int16_t RunWhole(int maxContinueCalls = 100000);

    // Offsets of the record (tail included) whose bytes differ from the snapshot taken
    // just before the last Call.
    std::vector<size_t> ChangedOffsets() const;
    // Whether every byte of the record the plug-in does not use (offsets 0-3, 16-19,
    // 30-45, 109-120, 127-182 and the tail after 186) still holds the sentinel.
    bool UnusedBytesHoldSentinel() const;
    // Whether the data cell (which the plug-in must ignore) still holds the sentinel.
    bool DataCellUntouched() const;
    // Whether the last Call wrote its result cell at all.
    bool resultWritten() const { return lastResultWritten; }

    // --- What the host answers -----------------------------------------------------
    // Service 0: the cell answer for a query about `code`. By default 1 for 2, 15, 16
    // and 19, 0 for any other code.
    void SetQueryAnswer(uint32_t code, uint32_t answer) { queryAnswers[code] = answer; }
    // Service 2 writes this whole 32-bit value into the cell (default 1).
    uint32_t resampleParamAnswer = 1;
    // Service 19 writes this into the cell (default 0).
    uint32_t drawPixelsAnswer = 0;
    // Services 15 and 16 fill the target by nearest-neighbour sampling (the default),
    // or only record the request.
    bool resamples = true;
    // The cancelAtCheck-th cancel check (counting from 1) answers cancelAnswer; 0: never.
    int cancelAtCheck = 0;
    uint8_t cancelAnswer = 1;
    // Called with every service call once it has been served, before the plug-in goes
    // on: to look at what a request reaches while it is still valid, or to act between
    // two calls (queue input, draw the picture of service 19).
    std::function<void(const RecordedServiceCall&)> afterService;

    // --- What the plug-in asked ----------------------------------------------------------
    std::vector<RecordedServiceCall> serviceCalls;
    std::vector<HostEvent> events;
    std::vector<std::pair<int32_t, int32_t>> progressReports; // (done, total)
    int cancelChecks = 0;
    std::vector<HostRect> continueTargets; // targetArea at the start of every continue call
    int CountServiceCalls(int16_t code) const;
    void ClearRecords();

    // --- Image buffers (rows and columns from the top-left of selectionBounds) ----------
    int32_t areaWidth() const { return width; }
    int32_t areaHeight() const { return height; }
    int32_t pixelRowStride() const { return pixelStride; }
    int32_t maskRowStride() const { return maskStride; }
    FARPTR sourceBuffer() const { return sourcePixels; }
    FARPTR targetImageBuffer() const { return targetImage; }
    FARPTR maskBuffer() const { return maskPixels; }
    uint8_t SourceByte(int32_t row, int32_t column, int32_t channel) const;
    void SetSourceByte(int32_t row, int32_t column, int32_t channel, uint8_t value);
    // The assembled output: every tile the host handed out lies at its place.
    uint8_t TargetByte(int32_t row, int32_t column, int32_t channel) const;
    void SetMaskByte(int32_t row, int32_t column, uint8_t value);
    // An asymmetric picture: channel k of (row, column) = (row * 7 + column * 3 + k * 50).
    void FillSourcePattern();
    // Sets every target byte to `value`.
    void FillTarget(uint8_t value);

    // --- Called by the recording far procedures ---------------------------------------------
    int16_t OnHostDispatch(int16_t code, uint32_t cell);
    uint8_t OnCancelCheck();
    void OnProgressReport(int32_t done, int32_t total);

    // What the host does before every continue call: hands over the source, mask and
    // target buffers for the current areas. Public for tests that run the dialog's code
    // as the first continue call would, without that call.
    void DeliverBuffers();

  private:
    void Snapshot();
    void Resample2D(const ResampleRequest& request);
    void ResampleRows(const RowResampleRequest& request);

    TestHostSetup hostSetup;
    int32_t width = 0;
    int32_t height = 0;
    int32_t pixelStride = 0;
    int32_t maskStride = 0;
    FARPTR blockAddress = 0;
    FARPTR aboutAddress = 0;
    FARPTR windowInfo = 0;
    FARPTR dataCell = 0;
    FARPTR resultCell = 0;
    FARPTR sourcePixels = 0;
    FARPTR targetImage = 0;
    FARPTR maskPixels = 0;
    FARPTR dispatchProc = 0;
    FARPTR cancelProc = 0;
    FARPTR progressProc = 0;
    std::map<uint32_t, uint32_t> queryAnswers;
    std::vector<uint8_t> snapshot;
    bool lastResultWritten = false;
};

// --- The system calls the fixture stands in for ------------------------------------------
struct RecordedMessageBox {
    HWND owner;
    std::string text;
    std::string caption;
    UINT type;
};
struct RecordedLoadString {
    HINSTANCE instance;
    UINT id;
    int16_t bufferSize;
};
struct RecordedDialogBox {
    HINSTANCE instance;
    uintptr_t templateName; // the pointer value: an ordinal for MAKEINTRESOURCE names
    HWND owner;
    DLGPROC dialogProc;
};
struct SystemCallLog {
    std::vector<RecordedMessageBox> messageBoxes;
    std::vector<RecordedLoadString> loadStrings;
    std::vector<RecordedDialogBox> dialogBoxes;
    // Strings LoadString answers itself (cut to the buffer as the system does); any
    // other id goes on to the platform.
    std::map<UINT, std::string> fakeStrings;
    // When set, DialogBox answers this without creating a dialog.
    std::optional<int16_t> dialogBoxAnswer;
};
// The log of the test executable; every TestHost clears it when it is created.
SystemCallLog& TestSystemCalls();
