// Records protection faults instead of aborting, for the length of one test.
#pragma once
#include "platform/kernel.h"
#include <string>
#include <vector>

class FaultRecorder {
  public:
    FaultRecorder() { previous = SetProtectionFaultHandler(Record); }
    ~FaultRecorder() { SetProtectionFaultHandler(previous); }
    static std::vector<std::string>& Messages() {
        static std::vector<std::string> messages;
        return messages;
    }

  private:
    static void Record(const char* message) { Messages().push_back(message); }
    ProtectionFaultHandler previous;
};
