// The run's progress bar: drawn on standard error only when that is a terminal and only
// once the run has taken longer than half a second, so quick runs and pipelines stay
// quiet. Erased when the run ends.
#pragma once
#include <chrono>
#include <cstdint>
#include <string>

class ProgressMeter {
  public:
    // `enabled` false: never drawn (the command's --quiet).
    explicit ProgressMeter(std::string label, bool enabled = true);
    ~ProgressMeter();
    void Report(int32_t done, int32_t total);

  private:
    std::string name;
    bool toTerminal;
    bool shown = false;
    int lastPercent = -1;
    std::chrono::steady_clock::time_point started;
};
