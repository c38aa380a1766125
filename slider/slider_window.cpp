// SLIDERWNDPROC: the slider's window procedure. Its record lives from WM_CREATE to
// WM_DESTROY; a window whose record could not be made answers every message as the
// default procedure does (or 0 for the queries), touching nothing.
#include "platform/user.h"
#include "slider/slider.h"
#include "slider/slider_data.h"
#include "slider/slider_paint.h"
#include "slider/slider_track.h"

namespace {
// Applies a change to the record, if the window has one.
template <typename Change> void Update(HWND window, Change change) {
    SliderDataLock lock(window);
    if (lock.data != nullptr)
        change(*lock.data);
}

void SetThumbOffset(HWND window, int16_t offset) {
    RECT client;
    GetClientRect(window, &client);
    Update(window, [&](SliderData& d) {
        // -1 sits a horizontal thumb on the bottom row; the height counts in either orientation.
        d.thumbOffset.set(offset == -1 ? static_cast<int16_t>(client.bottom - d.thumbHeight.get() - 1)
                                       : offset);
    });
}
} // namespace

extern "C" LRESULT SLIDERWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        if (!CreateSliderData(window))
            return -1;
        break;
    case WM_DESTROY:
        DestroySliderData(window);
        break;
    case WM_PAINT:
        SliderPaint(window);
        break;
    case WM_ERASEBKGND:
        // The thumb's repaints during a drag come from the off-screen bitmap.
        if (sliderTracking != 0)
            return 0;
        break;
    case WM_LBUTTONDOWN:
        SliderTrack(window);
        break;
    case SLM_SETDRAWPROC:
        Update(window, [&](SliderData& d) {
            (wParam != 0 ? d.drawTrackProc : d.drawThumbProc).set(static_cast<DWORD>(lParam));
        });
        break;
    case SLM_SETRESERVED:
        Update(window, [&](SliderData& d) { d.reservedValue.set(lParam); });
        break;
    case SLM_SETTHUMBSIZE:
        Update(window, [&](SliderData& d) {
            d.thumbWidth.set(static_cast<int16_t>(LOWORD(lParam)));
            d.thumbHeight.set(static_cast<int16_t>(HIWORD(lParam)));
        });
        break;
    case SLM_SETTHUMBOFFSET:
        SetThumbOffset(window, static_cast<int16_t>(wParam));
        break;
    case SLM_SETVALUE:
        SliderSetValue(window, static_cast<int16_t>(wParam), TRUE);
        break;
    case SLM_GETVALUE: {
        SliderDataLock lock(window);
        if (lock.data == nullptr)
            return 0;
        return wParam != 0 ? lock.data->thumbPos.get() : lock.data->value.get();
    }
    case SLM_GETRANGE: {
        SliderDataLock lock(window);
        if (lock.data == nullptr)
            return 0;
        return MAKELONG(lock.data->rangeMin.get(), lock.data->rangeMax.get());
    }
    case SLM_SETRANGE:
        SliderSetRange(window, static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam)));
        break;
    default:
        break;
    }
    return DefWindowProc(window, message, wParam, lParam);
}
