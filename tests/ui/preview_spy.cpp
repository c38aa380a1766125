/*
 * Each wrapper logs its call with two numbers in one shared event list, then passes the same
 * arguments to the real function. The preview and pump wrappers take the numbers from pluginState,
 * the slider wrappers from their own arguments. Nothing here empties the list or resets the hook,
 * so both carry over until a caller changes them.
 */
#include "tests/ui/preview_spy.h"
#include "host/plugin_state.h"
#include "platform/types.h"

std::vector<SpyEvent>& SpyEvents() {
    static std::vector<SpyEvent> events;
    return events;
}

std::function<void(SpyCall)>& SpyHook() {
    static std::function<void(SpyCall)> hook;
    return hook;
}

std::string Describe(const std::vector<SpyEvent>& events) {
    // Indexed by the SpyCall value, so the order must follow the enum: GRID is 2 and gives "grid".
    static const char* const NAMES[] = {"frame", "pump", "grid", "image", "slider range", "slider value"};
    std::string text;
    for (const SpyEvent& e : events)
        text += std::string("  ") + NAMES[static_cast<int>(e.call)] + " " + std::to_string(e.amount) + " " +
                std::to_string(e.mode) + "\n";
    return text.empty() ? "  (none)\n" : text;
}

namespace {
void Record(SpyCall call, int16_t amount, int16_t mode) {
    SpyEvents().push_back({call, amount, mode});
    // The event is already stored, so a hook finds it last in SpyEvents(). Calling an empty
    // std::function would throw.
    if (SpyHook())
        SpyHook()(call);
}

void Record(SpyCall call) {
    Record(call, pluginState.currentAmount, pluginState.currentMode);
}
} // namespace

// The wrapped functions by their mangled names: f(HWND) is f(unsigned short).
extern "C" {
// The endings encode parameter types, so changing a signature changes the name needed here.
void __real__Z17PaintPreviewFramet(HWND dialog);
void __real__Z15DrawGridPreviewt(HWND dialog);
void __real__Z18RenderImagePreviewt(HWND dialog);
void __real__Z19PumpPendingMessagess(BOOL mayYield);
void __real__Z14SliderSetRangetss(HWND slider, int16_t minimum, int16_t maximum);
void __real__Z14SliderSetValuetss(HWND slider, int16_t value, BOOL redraw);

void __wrap__Z17PaintPreviewFramet(HWND dialog) {
    Record(SpyCall::FRAME);
    __real__Z17PaintPreviewFramet(dialog);
}
void __wrap__Z15DrawGridPreviewt(HWND dialog) {
    Record(SpyCall::GRID);
    __real__Z15DrawGridPreviewt(dialog);
}
void __wrap__Z18RenderImagePreviewt(HWND dialog) {
    Record(SpyCall::IMAGE);
    __real__Z18RenderImagePreviewt(dialog);
}
void __wrap__Z19PumpPendingMessagess(BOOL mayYield) {
    Record(SpyCall::PUMP);
    __real__Z19PumpPendingMessagess(mayYield);
}
void __wrap__Z14SliderSetRangetss(HWND slider, int16_t minimum, int16_t maximum) {
    // Here amount holds the minimum and mode the maximum.
    Record(SpyCall::SLIDER_RANGE, minimum, maximum);
    __real__Z14SliderSetRangetss(slider, minimum, maximum);
}
void __wrap__Z14SliderSetValuetss(HWND slider, int16_t value, BOOL redraw) {
    // Any nonzero redraw becomes 1, to compare equal with SliderValue(value, true).
    Record(SpyCall::SLIDER_VALUE, value, static_cast<int16_t>(redraw ? 1 : 0));
    __real__Z14SliderSetValuetss(slider, value, redraw);
}
}
