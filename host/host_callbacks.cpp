// The host's cancel check and progress report, reached through the current record.
#include "host/host_services.h"
#include "host/plugin_state.h"
#include "platform/kernel.h"

uint8_t CheckCancel() {
    auto cancelCheck =
        reinterpret_cast<CancelCheckProc>(FarProcToNative(CurrentParamBlock().cancelCheckProc.get()));
    return cancelCheck();
}

void ReportProgress(int32_t done, int32_t total) {
    auto progressReport =
        reinterpret_cast<ProgressReportProc>(FarProcToNative(CurrentParamBlock().progressReportProc.get()));
    progressReport(done, total);
}
