// Ctrl-C as the user's cancel: while a CancelOnInterrupt is alive, SIGINT only raises a
// flag, which the run's cancel check answers and the command looks at between stages.
#pragma once

class CancelOnInterrupt {
  public:
    CancelOnInterrupt();
    ~CancelOnInterrupt();
    CancelOnInterrupt(const CancelOnInterrupt&) = delete;
    CancelOnInterrupt& operator=(const CancelOnInterrupt&) = delete;
};

bool CancelRequested();
// For tests and for a host that cancels for its own reasons.
void RequestCancel();
void ClearCancel();
