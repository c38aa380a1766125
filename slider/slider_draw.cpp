// The built-in track and thumb drawers, and their far procedure addresses.
#include "slider/slider_draw.h"
#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/user.h"
#include "slider/slider_data.h"

namespace {
FARPTR trackDrawer = 0;
FARPTR thumbDrawer = 0;
int drawerUsers = 0; // registered classes: each instance may register its own

// Turns the far address handed to a drawer back into a record; both drawers draw nothing when this
// gives null.
const SliderData* RecordAt(FARPTR data) {
    return static_cast<const SliderData*>(FarResolve(data, sizeof(SliderData)));
}
} // namespace

LRESULT SliderDrawTrack(HWND window, HDC dc, FARPTR data) {
    const SliderData* d = RecordAt(data);
    if (d == nullptr)
        return 0;
    RECT client;
    GetClientRect(window, &client);
    HBRUSH background = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
    FillRect(dc, &client, background);
    DeleteObject(background);
    // The end point is not drawn, so the line stops where the tip's travel ends.
    if (d->vertical.get() != 0) {
        int16_t half = static_cast<int16_t>(d->thumbHeight.get() / 2);
        MoveToEx(dc, 0, half, nullptr);
        LineTo(dc, 0, static_cast<int16_t>(client.bottom - half));
    } else {
        // Half a thumb is left free at each end: with a width of 14 and a client 100 wide the line
        // runs from 7 towards 93, the range that SliderValueToPos gives.
        int16_t half = static_cast<int16_t>(d->thumbWidth.get() / 2);
        MoveToEx(dc, half, 0, nullptr);
        LineTo(dc, static_cast<int16_t>(client.right - half), 0);
    }
    return 0;
}

LRESULT SliderDrawThumb(HWND, HDC dc, FARPTR data) {
    const SliderData* d = RecordAt(data);
    if (d == nullptr)
        return 0;
    int16_t pos = d->thumbPos.get(), offset = d->thumbOffset.get();
    int16_t width = d->thumbWidth.get(), height = d->thumbHeight.get();
    POINT tip, first, second;
    if (d->vertical.get() != 0) {
        tip = POINT{offset, pos};
        first = POINT{static_cast<int16_t>(offset + width), static_cast<int16_t>(pos - height / 2)};
        second = POINT{static_cast<int16_t>(offset + width), static_cast<int16_t>(pos + height / 2)};
    } else {
        // The default record (position 7, offset 1, 14 x 7) gives the tip (7, 1) and the corners
        // (14, 8) and (0, 8).
        tip = POINT{pos, offset};
        first = POINT{static_cast<int16_t>(pos + width / 2), static_cast<int16_t>(offset + height)};
        second = POINT{static_cast<int16_t>(pos - width / 2), static_cast<int16_t>(offset + height)};
    }
    // Three edges from the tip and back to it; the inside stays as the track left it.
    MoveToEx(dc, tip.x, tip.y, nullptr);
    LineTo(dc, first.x, first.y);
    LineTo(dc, second.x, second.y);
    LineTo(dc, tip.x, tip.y);
    return 0;
}

// Counts registrations and makes the addresses on the first alone; later ones share them. With two
// registered classes the count goes 0, 1, 2, and on the way back only the step from 1 to 0 frees.
void MakeBuiltInDrawers(HINSTANCE instance) {
    if (drawerUsers++ != 0)
        return;
    trackDrawer = MakeProcInstance(reinterpret_cast<void*>(&SliderDrawTrack), instance);
    thumbDrawer = MakeProcInstance(reinterpret_cast<void*>(&SliderDrawThumb), instance);
}

void FreeBuiltInDrawers() {
    // The test for 0 keeps a surplus call from driving the count negative, after which the next
    // registration would skip making the addresses.
    if (drawerUsers == 0 || --drawerUsers != 0)
        return;
    FreeProcInstance(trackDrawer);
    FreeProcInstance(thumbDrawer);
    trackDrawer = 0;
    thumbDrawer = 0;
}

FARPTR BuiltInTrackDrawer() {
    return trackDrawer;
}
FARPTR BuiltInThumbDrawer() {
    return thumbDrawer;
}
