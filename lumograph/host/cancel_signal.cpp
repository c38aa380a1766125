/*
 * Turns SIGINT into a flag that callers poll: the constructor installs the handler and the
 * destructor reinstates the earlier action. The flag outlives the object and stays set until
 * ClearCancel.
 */
#include "lumograph/host/cancel_signal.h"
#include <csignal>

namespace {
volatile std::sig_atomic_t cancelFlag = 0;
struct sigaction previousAction;

void OnInterrupt(int) {
    cancelFlag = 1;
}
} // namespace

CancelOnInterrupt::CancelOnInterrupt() {
    struct sigaction action = {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &previousAction);
}

CancelOnInterrupt::~CancelOnInterrupt() {
    sigaction(SIGINT, &previousAction, nullptr);
}

bool CancelRequested() {
    return cancelFlag != 0;
}
void RequestCancel() {
    cancelFlag = 1;
}
void ClearCancel() {
    cancelFlag = 0;
}
