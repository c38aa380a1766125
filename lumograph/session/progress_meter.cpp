/*
 * Redraws one terminal line in place as the percentage changes, and clears it on destruction if it
 * was drawn.
 */
#include "lumograph/session/progress_meter.h"
#include <cstdio>
#include <unistd.h>

namespace {
constexpr auto PROGRESS_DELAY = std::chrono::milliseconds(500);
constexpr int PROGRESS_BAR_WIDTH = 30;
} // namespace

ProgressMeter::ProgressMeter(std::string label, bool enabled)
    : name(std::move(label)), toTerminal(enabled && isatty(STDERR_FILENO) != 0),
      started(std::chrono::steady_clock::now()) {}

ProgressMeter::~ProgressMeter() {
    if (shown)
        std::fprintf(stderr, "\r\033[K");
}

void ProgressMeter::Report(int32_t done, int32_t total) {
    if (!toTerminal || total <= 0)
        return;
    // The product needs 64 bits: 30,000,000 of 40,000,000 passes through 3,000,000,000 on its way
    // to 75. A done above total counts as 100.
    int percent = static_cast<int>(100 * static_cast<int64_t>(std::min(done, total)) / total);
    if (percent == lastPercent)
        return;
    // lastPercent stays unchanged here, so a percentage held back by the delay can still be drawn
    // when reported again.
    if (!shown && std::chrono::steady_clock::now() - started < PROGRESS_DELAY)
        return;
    shown = true;
    lastPercent = percent;
    // Rounded down: 45% fills 45 * 30 / 100 = 13 cells.
    int filled = percent * PROGRESS_BAR_WIDTH / 100;
    std::string bar(static_cast<size_t>(filled), '#');
    bar.resize(PROGRESS_BAR_WIDTH, ' ');
    std::fprintf(stderr, "\r%s [%s] %3d%%", name.c_str(), bar.c_str(), percent);
    std::fflush(stderr);
}
