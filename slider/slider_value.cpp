// The range, the value and the thumb's place. The stored value is always one that a
// pixel position stands for: the value goes to a position and back.
#include "slider/slider_value.h"
#include "platform/user.h"
#include "slider/slider.h"
#include "slider/slider_data.h"
#include "slider/slider_geometry.h"

void SliderSetRange(HWND slider, int16_t minimum, int16_t maximum) {
    SliderDataLock lock(slider);
    if (lock.data == nullptr)
        return;
    lock.data->rangeMin.set(minimum);
    lock.data->rangeMax.set(maximum);
}

void SliderSetValue(HWND slider, int16_t value, BOOL redraw) {
    SliderDataLock lock(slider);
    if (lock.data == nullptr)
        return;
    if (redraw) {
        RECT before = SliderThumbRect(slider);
        InvalidateRect(slider, &before, TRUE);
    }
    lock.data->thumbPos.set(SliderValueToPos(slider, value));
    lock.data->value.set(SliderPosToValue(slider, lock.data->thumbPos.get()));
    if (redraw) {
        RECT after = SliderThumbRect(slider);
        InvalidateRect(slider, &after, TRUE);
        UpdateWindow(slider);
    }
}

void SliderMoveThumb(HWND window, int16_t value, BOOL update) {
    RECT before = SliderThumbRect(window);
    SliderSetValue(window, value, FALSE);
    RECT after = SliderThumbRect(window);
    if (before.left == after.left && before.top == after.top)
        return;
    InvalidateRect(window, &before, TRUE);
    InvalidateRect(window, &after, TRUE);
    if (update)
        UpdateWindow(window);
}
