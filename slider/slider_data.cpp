// Creation, locking and destruction of a slider's record.
#include "slider/slider_data.h"
#include "platform/kernel.h"
#include "platform/user.h"
#include "slider/slider.h"
#include "slider/slider_draw.h"

SliderDataLock::SliderDataLock(HWND window) {
    handle = GetProp(window, SLIDER_DATA_PROP);
    if (handle == 0)
        return;
    address = GlobalLock(handle);
    if (address == 0)
        return;
    data = static_cast<SliderData*>(FarResolve(address, sizeof(SliderData)));
}

// The test is on the address, not on data: a block can be locked although its record did not
// resolve, and that lock must be given back too.
SliderDataLock::~SliderDataLock() {
    if (address != 0)
        GlobalUnlock(handle);
}

BOOL CreateSliderData(HWND window) {
    // GHND zero-fills the block, so optionBits, reservedValue and both drawers start at 0 without
    // a set below.
    HGLOBAL handle = GlobalAlloc(GHND, sizeof(SliderData));
    if (handle == 0)
        return FALSE;
    FARPTR address = GlobalLock(handle);
    auto* data = address == 0 ? nullptr : static_cast<SliderData*>(FarResolve(address, sizeof(SliderData)));
    if (data == nullptr || !SetProp(window, SLIDER_DATA_PROP, handle)) {
        // Also reached when only SetProp failed, with the block still locked.
        if (address != 0)
            GlobalUnlock(handle);
        GlobalFree(handle);
        return FALSE;
    }
    bool vertical = (GetWindowLong(window, GWL_STYLE) & SLS_VERTICAL) != 0;
    data->window.set(window);
    data->vertical.set(vertical ? 1 : 0);
    data->rangeMin.set(0);
    data->rangeMax.set(20);
    // Half the default length of 14 along the track, so the tip starts where value 0 puts it.
    data->thumbPos.set(7);
    data->value.set(0);
    data->thumbOffset.set(1);
    data->thumbWidth.set(vertical ? 7 : 14);
    data->thumbHeight.set(vertical ? 14 : 7);
    // The two messages below find the record through the property and take their own lock in
    // SLIDERWNDPROC, so this one is no longer needed.
    GlobalUnlock(handle);
    // Installed the way an owner replaces them.
    SendMessage(window, SLM_SETDRAWPROC, 1, static_cast<LPARAM>(BuiltInTrackDrawer()));
    SendMessage(window, SLM_SETDRAWPROC, 0, static_cast<LPARAM>(BuiltInThumbDrawer()));
    return TRUE;
}

void DestroySliderData(HWND window) {
    HGLOBAL handle = GetProp(window, SLIDER_DATA_PROP);
    if (handle == 0)
        return;
    GlobalUnlock(handle);
    GlobalFree(handle);
    RemoveProp(window, SLIDER_DATA_PROP);
}
