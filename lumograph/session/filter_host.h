// The editor's side of a filtering run. Keeps one plug-in's parameter block and its
// settings handle for the host's whole life (so settings persist from run to run, as
// in the editor), and drives a run: (parameters) -> prepare -> start -> continue until
// targetArea is empty -> finish, finish also after a failed start or continue. Every
// request the plug-in writes is checked before it is followed: an area outside the
// image, a bad channel range or a memory request the host cannot meet ends the run with
// a clear failure. The far procedures have no context of their own: they find the host
// whose call is under way through a module-wide pointer, set for that call only.
#pragma once
#include "host/protocol/entry_point.h"
#include "host/protocol/filter_limits.h"
#include "host/protocol/filter_param_block.h"
#include "host/protocol/plugin_codes.h"
#include "lumograph/image/image.h"
#include "lumograph/image/row_sink.h"
#include "lumograph/parallel/work_pool.h"
#include "lumograph/session/far_block.h"
#include "lumograph/session/plugin_module.h"
#include "lumograph/session/service_provider.h"
#include <memory>
#include <optional>
#include <string>

// Working memory the host is prepared to set aside for a plug-in.
inline constexpr int32_t HOST_WORKING_MEMORY = 64 << 20;

// In image coordinates; right and bottom exclusive.
struct Selection {
    int32_t top = 0;
    int32_t left = 0;
    int32_t bottom = 0;
    int32_t right = 0;
};

struct FilterRunOptions {
    std::string inputName;              // for messages and the progress bar
    std::optional<int16_t> amount;      // written into the settings block when given
    std::optional<int16_t> mode;        // likewise
    std::optional<Selection> selection; // default: the whole image
    const Image* mask = nullptr;        // 8-bit gray of the image's size
    bool ignoreMask = false;            // offered but suppressed
    bool requestParameters = false;     // a parameters call first (the plug-in's dialog)
    bool showProgress = true;           // the progress bar on a terminal
    // When set, every row of the output goes here with its final bytes before the run
    // answers, most of them while the run goes on (see FilterRun).
    RowSink* rows = nullptr;
};

struct StoredSettings {
    int16_t amount;
    int16_t mode;
};

class FilterHost {
  public:
    static Outcome<std::unique_ptr<FilterHost>> Open(const std::string& pluginPath);
    // A host around an entry point that is already in this process (for tests).
    static Outcome<std::unique_ptr<FilterHost>> WithEntryPoint(EntryPointProc entry, std::string name);
    ~FilterHost();
    FilterHost(const FilterHost&) = delete;
    FilterHost& operator=(const FilterHost&) = delete;

    ServiceProvider& services() { return serviceProvider; }
    // The window that owns the plug-in's dialogs and message boxes (0: none).
    void SetParentWindow(HWND window);
    // The about call: the plug-in shows its about box, owned by the parent window.
    Status About();
    void SetWorkingMemoryLimit(int32_t bytes) { memoryLimit = bytes; }
    // Threads for the run's resampling, copies and mask blend (null or one thread: all
    // on the caller's, tile after tile). The output is the same for every pool.
    void SetWorkPool(WorkPool* pool) { runPool = pool; }

    // Filters `source` and answers the new image; the source is not changed. The source
    // is handed to the plug-in in place when it lies in far memory, else the area the
    // plug-in asks for (the selection) is copied there, and the mask's part likewise.
    // A 16-bit source gives a 16-bit result with the distortion the plug-in computed on
    // the 8-bit view it was handed.
    Outcome<Image> Apply(const Image& source, const FilterRunOptions& options);

    // The settings the plug-in's block holds, once it has created one.
    std::optional<StoredSettings> storedSettings() const;
    FARPTR settingsHandle() const { return handle; }
    const std::string& pluginName() const { return name; }
    // The record as the plug-in sees it (during a service call: the current request's).
    const FilterParamBlock& paramBlockRecord() const { return paramBlock->As<FilterParamBlock>(); }

    // What a run needs of its host, and no more: the record, the host's own fields of
    // it, one call of the plug-in, the settings block and the memory it may grant.
    FilterParamBlock& paramBlockRecord() { return paramBlock->As<FilterParamBlock>(); }
    // Clears the record and writes the host's procedures, window and settings handle.
    void LayHostFields();
    // One entry point call with the parameter block; answers the result cell.
    int16_t Call(int16_t selector);
    FilterSettings* ResolveSettings() const;
    int32_t workingMemoryLimit() const { return memoryLimit; }
    WorkPool* workPool() const { return runPool; }

    // Called by the far procedures.
    uint8_t OnCancelCheck();
    void OnProgress(int32_t done, int32_t total);
    int16_t OnDispatch(int16_t code, FARPTR cell);

  private:
    FilterHost(std::unique_ptr<PluginModule> module, EntryPointProc entry, std::string name);
    Status SetUp();
    // The one path into the plug-in: the about call with its record, every other step
    // with the parameter block.
    int16_t CallWith(int16_t selector, FarBlock& record);

    std::unique_ptr<PluginModule> plugin;
    EntryPointProc entryPoint;
    std::string name;
    ServiceProvider serviceProvider;
    std::unique_ptr<FarBlock> paramBlock;
    std::unique_ptr<FarBlock> windowInfo;
    std::unique_ptr<FarBlock> cells; // the data cell, then the result cell
    FARPTR dispatchProc = 0, cancelProc = 0, progressProc = 0;
    FARPTR handle = 0;
    int32_t memoryLimit = HOST_WORKING_MEMORY;
    WorkPool* runPool = nullptr;
    class ProgressMeter* runProgress = nullptr; // the bar of the run under way, if any
};
