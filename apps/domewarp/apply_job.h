// The checked form of an apply request: every value parsed, every output named, and the
// work for one input (load, filter, save) that one process does with its own host.
#pragma once
#include "apps/domewarp/apply_command.h"
#include "lumograph/image/image_file.h"
#include "lumograph/parallel/work_pool.h"
#include "lumograph/session/filter_host.h"
#include "lumograph/session/host_main_window.h"
#include "lumograph/session/spread_block_fill.h"
#include <optional>

struct ApplyJob {
    std::vector<std::string> inputs;
    std::vector<std::string> outputs;
    FilterRunOptions run; // without inputName and mask, set per input
    std::string maskPath;
    int16_t interpolation = INTERP_BILINEAR;
    SaveOptions save;
    std::string pluginPath;
    bool dialog = false;
    bool strip = false;
    bool autoOrient = false;
    int depth = 0;   // bits a sample to write: 8, 16, or 0 for as the input has
    int threads = 1; // per process
};

Outcome<ApplyJob> PrepareApplyJob(const ApplyRequest& request);

// What one process holds while it works through inputs: the plug-in and the mask.
class ApplyWorker {
  public:
    static Outcome<std::unique_ptr<ApplyWorker>> Start(const ApplyJob& job);
    // Filters input `index` of the job; failures are reported and answered.
    Status Process(size_t index);

  private:
    explicit ApplyWorker(const ApplyJob& applyJob) : job(applyJob) {}
    // The limits that show from an input's header: the selection and the far memory.
    Status AcceptInputSize(int32_t width, int32_t height, int channels) const;
    Status AcceptUprightSize(int32_t width, int32_t height, int channels) const;
    const ApplyJob& job;
    std::unique_ptr<WorkPool> pool; // made in the process that uses it, after any fork
    std::unique_ptr<SpreadBlockFill> spreadFill;
    std::unique_ptr<FilterHost> host;
    std::unique_ptr<HostMainWindow> window;
    std::optional<Image> mask;
    bool dialogShown = false;
};
