// Tracking the mouse on a slider. During the drag only thumbPos follows the cursor;
// value keeps its old content until the release snaps the thumb onto the value grid.
#include "slider/slider_track.h"
#include "platform/user.h"
#include "slider/slider.h"
#include "slider/slider_data.h"
#include "slider/slider_geometry.h"
#include "slider/slider_value.h"

int16_t sliderTracking = 0;

namespace {
constexpr DWORD HOLD_INTERVAL_MS = 250;

void Notify(HWND parent, int16_t id, int16_t value, WORD code) {
    SendMessage(parent, WM_COMMAND, static_cast<WPARAM>(id), MAKELONG(value, code));
}

// The loop itself, with the record locked by the caller: from the capture to the
// snap at the release. Answers the value of the last position the thumb was moved to.
int16_t FollowMouse(HWND window, int16_t id, HWND parent, SliderData& d) {
    bool vertical = d.vertical.get() != 0;
    int16_t half = static_cast<int16_t>((vertical ? d.thumbHeight.get() : d.thumbWidth.get()) / 2);
    RECT frame;
    GetWindowRect(window, &frame);
    int16_t extent = vertical ? static_cast<int16_t>(frame.bottom - frame.top)
                              : static_cast<int16_t>(frame.right - frame.left);
    int16_t maxPos = static_cast<int16_t>(extent - half);

    bool haveLast = false, timing = false, pauseReported = false;
    int16_t last = 0;
    DWORD pauseStart = 0;
    do {
        POINT cursor;
        GetCursorPos(&cursor);
        ScreenToClient(window, &cursor);
        int16_t c = vertical ? cursor.y : cursor.x;
        if (c < half)
            c = half;
        else if (c > maxPos)
            c = maxPos;
        int16_t v = SliderPosToValue(window, c);
        if (haveLast && c == last) {
            DWORD now = GetTickCount();
            if (!timing) {
                timing = true;
                pauseStart = now;
            } else if (static_cast<DWORD>(now - pauseStart) > HOLD_INTERVAL_MS) {
                Notify(parent, id, v, pauseReported ? SLN_HOLD_AGAIN : SLN_HOLD_FIRST);
                pauseStart = now;
                pauseReported = true;
            }
        } else {
            timing = false;
            pauseReported = false;
            RECT before = SliderThumbRect(window);
            InvalidateRect(window, &before, TRUE);
            d.thumbPos.set(c);
            RECT after = SliderThumbRect(window);
            InvalidateRect(window, &after, TRUE);
            UpdateWindow(window);
            last = c;
            haveLast = true;
            Notify(parent, id, v, SLN_TRACK);
        }
    } while ((GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0);

    int16_t released = SliderPosToValue(window, last);
    ReleaseCapture();
    SliderMoveThumb(window, SliderPosToValue(window, d.thumbPos.get()), TRUE);
    return released;
}
} // namespace

void SliderTrack(HWND window) {
    int16_t id = GetDlgCtrlID(window);
    HWND parent = 0;
    int16_t released = 0;
    {
        SliderDataLock lock(window);
        if (lock.data == nullptr)
            return;
        SetCapture(window);
        parent = GetParent(window);
        sliderTracking = 1;
        released = FollowMouse(window, id, parent, *lock.data);
    }
    sliderTracking = 0;
    Notify(parent, id, released, SLN_RELEASE);
}
