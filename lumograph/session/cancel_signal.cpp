#include "lumograph/session/cancel_signal.h"
#include "lumograph/image/temporary_files.h"
#include <cerrno>
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace {
constexpr int CANCEL_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int CANCEL_SIGNAL_COUNT = sizeof CANCEL_SIGNALS / sizeof CANCEL_SIGNALS[0];
constexpr int CANCEL_BY_REQUEST = -1;
constexpr int MAX_CANCEL_WORKERS = 1024;

volatile std::sig_atomic_t cancelFlag = 0; // 0, CANCEL_BY_REQUEST or the first signal's number
struct sigaction previousActions[CANCEL_SIGNAL_COUNT];

// Written only with the signals held, read by the handler.
pid_t workers[MAX_CANCEL_WORKERS];
volatile std::sig_atomic_t workerCount = 0;

void OnCancelSignal(int signal) {
    int saved = errno;
    // Asked again before the first cancel is through (a second Ctrl-C, a scheduler's
    // second word): end now, with nothing half-written left behind.
    if (cancelFlag > 0) {
        for (std::sig_atomic_t i = 0; i < workerCount; ++i)
            kill(workers[i], signal);
        RemoveTemporaryFiles();
        _exit(128 + cancelFlag);
    }
    if (cancelFlag == 0)
        cancelFlag = signal;
    for (std::sig_atomic_t i = 0; i < workerCount; ++i)
        kill(workers[i], signal);
    errno = saved;
}

sigset_t CancelSignalSet() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : CANCEL_SIGNALS)
        sigaddset(&set, signal);
    return set;
}
} // namespace

CancelOnInterrupt::CancelOnInterrupt() {
    struct sigaction action = {};
    action.sa_handler = OnCancelSignal;
    // No SA_RESTART: a read waiting for input returns, so the reader can see the cancel.
    action.sa_mask = CancelSignalSet();
    for (int i = 0; i < CANCEL_SIGNAL_COUNT; ++i)
        sigaction(CANCEL_SIGNALS[i], &action, &previousActions[i]);
}

CancelOnInterrupt::~CancelOnInterrupt() {
    for (int i = 0; i < CANCEL_SIGNAL_COUNT; ++i)
        sigaction(CANCEL_SIGNALS[i], &previousActions[i], nullptr);
}

bool CancelRequested() {
    return cancelFlag != 0;
}
int CancelSignal() {
    return cancelFlag > 0 ? static_cast<int>(cancelFlag) : 0;
}
void RequestCancel() {
    cancelFlag = CANCEL_BY_REQUEST;
}
void ClearCancel() {
    cancelFlag = 0;
}

CancelSignalsHeld::CancelSignalsHeld() {
    sigset_t set = CancelSignalSet();
    sigprocmask(SIG_BLOCK, &set, &previousMask);
}

CancelSignalsHeld::~CancelSignalsHeld() {
    sigprocmask(SIG_SETMASK, &previousMask, nullptr);
}

void ReleaseCancelSignals() {
    sigset_t set = CancelSignalSet();
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

bool ForwardCancelTo(pid_t worker) {
    CancelSignalsHeld held;
    if (workerCount >= MAX_CANCEL_WORKERS)
        return false;
    workers[workerCount] = worker;
    workerCount = workerCount + 1;
    return true;
}

void ForgetCancelWorkers() {
    CancelSignalsHeld held;
    workerCount = 0;
}

bool CancelWhenParentEnds(pid_t parent) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The parent may have ended before the request was made.
    return getppid() == parent;
}
