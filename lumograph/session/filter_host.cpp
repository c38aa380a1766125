/*
 * Owns the far records and callbacks a plug-in needs and makes every call into it. Open and
 * WithEntryPoint build a host and let SetUp allocate its records; Apply then hands the image to a
 * FilterRun, which comes back through Call for each step. CallWith marks this host as the active
 * one for the length of a call, and the three far procedures use that mark to reach it. The
 * settings handle is carried from call to call, and so from run to run.
 */
#include "lumograph/session/filter_host.h"
#include "host/protocol/plugin_codes.h"
#include "host/protocol/service_records.h"
#include "lumograph/image/sample_depth.h"
#include "lumograph/session/cancel_signal.h"
#include "lumograph/session/filter_run.h"
#include "lumograph/session/progress_meter.h"
#include "platform/kernel.h"
#include <cstddef>
#include <cstring>

namespace {
// Room past the 187 bytes of the record: the plug-in may take the record to be longer.
constexpr size_t PARAM_BLOCK_BYTES = 256;
constexpr size_t DATA_CELL_OFFSET = 0;
constexpr size_t RESULT_CELL_OFFSET = 4;
// Laid in the result cell before each call, so that the result of an earlier call cannot be taken
// for this one's.
constexpr int16_t RESULT_NOT_WRITTEN = 0x7A7A;

FilterHost* activeHost = nullptr;

// Like the two procedures below, it answers harmlessly when no plug-in call is under way, since
// there is then no host to pass the request to.
extern "C" int16_t LumographHostDispatch(int16_t code, uint32_t cell) {
    return activeHost ? activeHost->OnDispatch(code, cell) : 0;
}
extern "C" uint8_t LumographCancelCheck(void) {
    return activeHost ? activeHost->OnCancelCheck() : 0;
}
extern "C" void LumographProgressReport(int32_t done, int32_t total) {
    if (activeHost)
        activeHost->OnProgress(done, total);
}
} // namespace

FilterHost::FilterHost(std::unique_ptr<PluginModule> module, EntryPointProc entry, std::string pluginName)
    : plugin(std::move(module)), entryPoint(entry), name(std::move(pluginName)) {}

Outcome<std::unique_ptr<FilterHost>> FilterHost::Open(const std::string& pluginPath) {
    Outcome<std::unique_ptr<PluginModule>> module = PluginModule::Load(pluginPath);
    if (!module.ok())
        return module.failure();
    // Read before the next line moves the module into the host. The host keeps the module, because
    // the entry point lies in its code.
    EntryPointProc entry = module.value()->entryPoint();
    std::unique_ptr<FilterHost> host(new FilterHost(std::move(module.value()), entry, pluginPath));
    Status ready = host->SetUp();
    if (!ready.ok())
        return ready.failure();
    return host;
}

Outcome<std::unique_ptr<FilterHost>> FilterHost::WithEntryPoint(EntryPointProc entry,
                                                                std::string pluginName) {
    // No module to keep: the caller's entry point must outlive the host.
    std::unique_ptr<FilterHost> host(new FilterHost(nullptr, entry, std::move(pluginName)));
    Status ready = host->SetUp();
    if (!ready.ok())
        return ready.failure();
    return host;
}

// May stop half way. The host already owns whatever was made, and its destructor releases just the
// parts that are set.
Status FilterHost::SetUp() {
    paramBlock = FarBlock::Allocate(PARAM_BLOCK_BYTES, true);
    windowInfo = FarBlock::Allocate(16, true);
    cells = FarBlock::Allocate(8, true);
    if (!paramBlock || !windowInfo || !cells)
        return Failure(FailureKind::NO_MEMORY, name + ": cannot allocate the host's records");
    dispatchProc = MakeProcInstance(reinterpret_cast<void*>(&LumographHostDispatch), 0);
    cancelProc = MakeProcInstance(reinterpret_cast<void*>(&LumographCancelCheck), 0);
    progressProc = MakeProcInstance(reinterpret_cast<void*>(&LumographProgressReport), 0);
    if (!dispatchProc || !cancelProc || !progressProc)
        return Failure(FailureKind::NO_MEMORY, name + ": cannot register the host's procedures");
    return Status::Ok();
}

FilterHost::~FilterHost() {
    // Keeps the far procedures from reaching a host that is gone.
    if (activeHost == this)
        activeHost = nullptr;
    for (FARPTR proc : {dispatchProc, cancelProc, progressProc})
        if (proc)
            FreeProcInstance(proc);
    // The settings block belongs to the host once created; it goes with the host.
    if (handle) {
        // The global block is found again through the selector of its far address. Zero means
        // there is no such block any more, and nothing is freed.
        DWORD owner = GlobalHandle(SELECTOROF(handle));
        if (owner) {
            GlobalUnlock(LOWORD(owner));
            GlobalFree(LOWORD(owner));
        }
    }
}

int16_t FilterHost::CallWith(int16_t selector, FarBlock& record) {
    // Both records carry the settings handle at the same offset.
    static_assert(offsetof(FilterParamBlock, settingsHandle) == offsetof(AboutRecord, settingsHandle));
    auto& settingsCell =
        *reinterpret_cast<ule32*>(record.data() + offsetof(FilterParamBlock, settingsHandle));
    // Saved and put back afterwards, so that a call made from within another host's call leaves
    // that other host active when it returns.
    FilterHost* previous = activeHost;
    activeHost = this;
    auto& result = *reinterpret_cast<le16*>(cells->data() + RESULT_CELL_OFFSET);
    result.set(RESULT_NOT_WRITTEN);
    settingsCell.set(handle);
    serviceProvider.BeginPluginCall();
    entryPoint(selector, record.address(), cells->address() + DATA_CELL_OFFSET,
               cells->address() + RESULT_CELL_OFFSET);
    // The plug-in creates the handle on its first call; keep it for every later one.
    handle = settingsCell.get();
    activeHost = previous;
    return result.get();
}

int16_t FilterHost::Call(int16_t selector) {
    return CallWith(selector, *paramBlock);
}

// Clears the whole record, so nothing of the previous run's requests remains. The handle survives
// because the host keeps its own copy, and the parent window because it lies in a block of its
// own.
void FilterHost::LayHostFields() {
    std::memset(paramBlock->data(), 0, paramBlock->size());
    FilterParamBlock& b = paramBlock->As<FilterParamBlock>();
    b.cancelCheckProc.set(cancelProc);
    b.progressReportProc.set(progressProc);
    b.settingsHandle.set(handle);
    b.hostDispatch.set(dispatchProc);
    b.hostWindowInfo.set(windowInfo->address());
}

// Follows two far pointers: the handle leads to a cell, and the cell holds the address of the
// settings. Each is converted with the size that will be read, and null comes back if either fails
// or the plug-in has made no settings yet.
FilterSettings* FilterHost::ResolveSettings() const {
    if (!handle)
        return nullptr;
    auto* inner = static_cast<const ule32*>(FarToNative(handle, sizeof(ule32)));
    if (!inner)
        return nullptr;
    return static_cast<FilterSettings*>(FarToNative(inner->get(), sizeof(FilterSettings)));
}

std::optional<StoredSettings> FilterHost::storedSettings() const {
    FilterSettings* settings = ResolveSettings();
    if (!settings)
        return std::nullopt;
    return StoredSettings{settings->amount.get(), settings->mode.get()};
}

void FilterHost::SetParentWindow(HWND window) {
    windowInfo->As<HostWindowInfo>().parentWindow.set(window);
}

Status FilterHost::About() {
    // A record of its own leaves the parameter block as it was; only the settings handle passes
    // between the two, through CallWith.
    std::unique_ptr<FarBlock> record = FarBlock::Allocate(PARAM_BLOCK_BYTES, true);
    if (!record)
        return Failure(FailureKind::NO_MEMORY, name + ": cannot allocate the about record");
    AboutRecord& about = record->As<AboutRecord>();
    about.hostWindowInfo.set(windowInfo->address());
    int16_t result = CallWith(SEL_ABOUT, *record);
    if (result != RESULT_OK)
        return Failure(FailureKind::PLUGIN_FAILED,
                       name + ": the plug-in ended the about call with result " + std::to_string(result));
    return Status::Ok();
}

uint8_t FilterHost::OnCancelCheck() {
    return CancelRequested() ? 1 : 0;
}

void FilterHost::OnProgress(int32_t done, int32_t total) {
    // Outside Apply there is no bar, and reports are dropped.
    if (runProgress)
        runProgress->Report(done, total);
}

int16_t FilterHost::OnDispatch(int16_t code, FARPTR cell) {
    return serviceProvider.Dispatch(code, cell);
}

Outcome<Image> FilterHost::Apply(const Image& source, const FilterRunOptions& options) {
    // The plug-in works on 8 bits: a 16-bit image is handed over as its 8-bit view, and
    // the host follows every resampling request in its own 16-bit copy.
    Image narrow;
    if (source.bytesPerSample() == 2) {
        Outcome<Image> view = ToEightBits(source);
        if (!view.ok())
            return Failure(FailureKind::NO_MEMORY, (options.inputName.empty() ? name : options.inputName) +
                                                       ": " + view.failure().message);
        narrow = std::move(view.value());
    }
    // Declared after `narrow`, which therefore outlives the run that reads it. `narrow` has pixels
    // only if the source was converted.
    FilterRun run(*this, narrow.pixels() ? narrow : source, options);
    if (narrow.pixels())
        run.FollowInSixteenBits(source);
    ProgressMeter progress(options.inputName.empty() ? "domewarp" : options.inputName, options.showProgress);
    runProgress = &progress;
    Outcome<Image> result = run.Execute();
    // The bar and the run are locals of this call. Both pointers to them, the second inside the
    // onServed hook, must be gone before it returns, since the host lives on.
    runProgress = nullptr;
    serviceProvider.onServed = nullptr;
    return result;
}
