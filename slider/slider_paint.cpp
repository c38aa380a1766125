// Painting a slider without flicker: track and thumb reach the screen in one copy.
#include "slider/slider_paint.h"
#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/user.h"
#include "slider/slider_data.h"

namespace {
// A null drawer is skipped.
void CallDrawer(FARPTR drawer, HWND window, HDC dc, FARPTR data) {
    if (drawer == 0)
        return;
    auto draw = reinterpret_cast<SliderDrawProc>(FarProcToNative(drawer));
    if (draw != nullptr)
        draw(window, dc, data);
}
} // namespace

// BeginPaint and EndPaint run even when no bitmap can be had: without them the update region would
// stay invalid and WM_PAINT would keep coming.
void SliderPaint(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    int16_t width = static_cast<int16_t>(client.right - client.left),
            height = static_cast<int16_t>(client.bottom - client.top);
    HDC memory = CreateCompatibleDC(dc);
    // Made compatible with the screen context, since a new memory context holds a monochrome
    // bitmap and would give a bitmap without colours.
    HBITMAP bitmap = memory == 0 ? 0 : CreateCompatibleBitmap(dc, width, height);
    if (bitmap != 0) {
        HGDIOBJ previous = SelectObject(memory, bitmap);
        {
            // The lock spans both calls because the drawers work on the far address of the record.
            SliderDataLock lock(window);
            if (lock.data != nullptr) {
                CallDrawer(lock.data->drawTrackProc.get(), window, memory, lock.address);
                CallDrawer(lock.data->drawThumbProc.get(), window, memory, lock.address);
            }
        }
        BitBlt(dc, 0, 0, width, height, memory, 0, 0, SRCCOPY);
        // A bitmap cannot be deleted while a context has it selected, so the old one goes back
        // first.
        SelectObject(memory, previous);
        DeleteObject(bitmap);
    }
    if (memory != 0)
        DeleteDC(memory);
    EndPaint(window, &paint);
}
