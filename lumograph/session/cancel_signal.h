// The terminating signals as the user's cancel. While a CancelOnInterrupt is alive,
// SIGINT, SIGTERM, SIGHUP and SIGQUIT only raise a flag holding the first one's number;
// the run's cancel check answers it, the encoders look at it every row, and the command
// looks at it between stages and ends with 128 + that number once its temporary files
// are gone. Every such signal is also passed on to the worker processes registered
// with ForwardCancelTo, so that stopping a parent stops its workers too. A second such
// signal before the first cancel is through ends the process at once, with 128 + the
// first one's number, after removing the temporary output files (temporary_files.h).
#pragma once
#include <csignal>
#include <sys/types.h>

class CancelOnInterrupt {
  public:
    CancelOnInterrupt();
    ~CancelOnInterrupt();
    CancelOnInterrupt(const CancelOnInterrupt&) = delete;
    CancelOnInterrupt& operator=(const CancelOnInterrupt&) = delete;
};

bool CancelRequested();
// The signal that asked for the cancel, or 0 (none, or a cancel from RequestCancel).
int CancelSignal();
// For tests and for a host that cancels for its own reasons.
void RequestCancel();
void ClearCancel();

// Holds the cancelling signals back (they stay pending) while alive, so that a worker
// can be forked and registered before a signal can miss it.
class CancelSignalsHeld {
  public:
    CancelSignalsHeld();
    ~CancelSignalsHeld();
    CancelSignalsHeld(const CancelSignalsHeld&) = delete;
    CancelSignalsHeld& operator=(const CancelSignalsHeld&) = delete;

  private:
    sigset_t previousMask;
};
// In a worker forked while the signals were held: lets them through again.
void ReleaseCancelSignals();

// Worker processes that receive every cancelling signal this process receives. False
// when the table of workers is full.
bool ForwardCancelTo(pid_t worker);
// Forgets every worker: in a worker itself, straight after the fork, and in the parent
// once they have all ended.
void ForgetCancelWorkers();
// In a worker just forked: the cancelling SIGTERM when `parent` ends, however it ends.
// False when the parent is already gone.
bool CancelWhenParentEnds(pid_t parent);
