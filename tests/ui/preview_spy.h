// Records the dialog's calls of the previews, the pump and the slider, in order, with
// the live amount and mode at each call. The test executable links with the linker's
// --wrap for these functions (see tests/ui/CMakeLists.txt): every call is recorded and
// then goes on to the real function.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

enum class SpyCall { FRAME, PUMP, GRID, IMAGE, SLIDER_RANGE, SLIDER_VALUE };

struct SpyEvent {
    SpyCall call;
    int16_t amount; // currentAmount at the call; for SLIDER_VALUE the value set
    int16_t mode;   // currentMode at the call; for SLIDER_VALUE the redraw flag
    bool operator==(const SpyEvent&) const = default;
};

std::vector<SpyEvent>& SpyEvents();
// Called with each call as it is recorded, before the real function runs (null: none).
std::function<void(SpyCall)>& SpyHook();
std::string Describe(const std::vector<SpyEvent>& events);

// Shorthands for expected rows.
inline SpyEvent Frame(int16_t amount, int16_t mode) {
    return {SpyCall::FRAME, amount, mode};
}
inline SpyEvent Pump(int16_t amount, int16_t mode) {
    return {SpyCall::PUMP, amount, mode};
}
inline SpyEvent Grid(int16_t amount, int16_t mode) {
    return {SpyCall::GRID, amount, mode};
}
inline SpyEvent Image(int16_t amount, int16_t mode) {
    return {SpyCall::IMAGE, amount, mode};
}
inline SpyEvent SliderValue(int16_t value, bool redraw) {
    return {SpyCall::SLIDER_VALUE, value, redraw ? int16_t{1} : int16_t{0}};
}
