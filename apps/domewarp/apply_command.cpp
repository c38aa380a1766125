#include "apps/domewarp/apply_command.h"
#include "apps/domewarp/apply_job.h"
#include "apps/domewarp/exit_status.h"
#include "apps/domewarp/report.h"
#include "apps/domewarp/worker_pool.h"
#include "lumograph/session/cancel_signal.h"

namespace {
// The first failure's status, in the order of the inputs.
int FirstFailure(const std::vector<int>& statuses) {
    for (int status : statuses)
        if (status != EXIT_OK)
            return status;
    return EXIT_OK;
}

int RunInOneProcess(const ApplyJob& job) {
    Outcome<std::unique_ptr<ApplyWorker>> worker = ApplyWorker::Start(job);
    if (!worker.ok())
        return ReportFailure(worker.failure());
    std::vector<int> statuses;
    for (size_t i = 0; i < job.inputs.size(); ++i) {
        Status done = worker.value()->Process(i);
        statuses.push_back(done.ok() ? EXIT_OK : ReportFailure(done.failure()));
        if (statuses.back() == EXIT_INTERRUPTED || CancelRequested())
            break;
    }
    return FirstFailure(statuses);
}

// A signal that stopped the work ends the command with its own status, whatever else
// failed before it.
int Finish(int status) {
    return CancelSignal() != 0 && status != EXIT_OK ? CancelledStatus() : status;
}
} // namespace

int RunApply(const ApplyRequest& request) {
    // First of all: a signal from here on removes what is half-written before the end.
    CancelOnInterrupt cancelOnInterrupt;
    Outcome<ApplyJob> job = PrepareApplyJob(request);
    if (!job.ok())
        return ReportFailure(job.failure());
    if (request.dialog) {
        Status display = SetUpDisplay(request.display);
        if (!display.ok())
            return ReportFailure(display.failure());
    }
    if (request.jobs <= 1 || job.value().inputs.size() <= 1) {
        int status = RunInOneProcess(job.value());
        if (request.dialog) {
            Status shot = TakeRequestedScreenshot();
            if (!shot.ok())
                return ReportFailure(shot.failure());
        }
        return Finish(status);
    }
    int workers = std::min<int>(request.jobs, static_cast<int>(job.value().inputs.size()));
    // The threads are the command's: worker processes share them rather than each
    // taking the whole machine.
    job.value().threads = std::max(1, job.value().threads / workers);
    std::unique_ptr<ApplyWorker> worker;
    auto setUp = [&]() {
        Outcome<std::unique_ptr<ApplyWorker>> started = ApplyWorker::Start(job.value());
        if (!started.ok())
            return ReportFailure(started.failure());
        worker = std::move(started.value());
        return static_cast<int>(EXIT_OK);
    };
    auto work = [&](size_t index) {
        if (CancelRequested())
            return CancelledStatus();
        Status done = worker->Process(index);
        return done.ok() ? static_cast<int>(EXIT_OK) : ReportFailure(done.failure());
    };
    return Finish(FirstFailure(RunInWorkers(job.value().inputs.size(), workers, setUp, work)));
}
