// A device context: where drawing lands (a memory DC's selected bitmap, or the screen
// for a window DC), how logical coordinates map to it, and the drawing state.
#pragma once
#include "platform/gdi/bitmap.h"
#include "platform/gdi/gdi_object.h"

class DeviceContext : public GdiObject {
  public:
    // A memory DC with `bitmap` (the stock 1x1 monochrome one) selected.
    static std::unique_ptr<DeviceContext> CreateMemory(HBITMAP bitmap);
    // A screen DC with its origin at a screen point, clipped to a screen rectangle.
    static std::unique_ptr<DeviceContext> CreateScreen(int32_t originX, int32_t originY,
                                                       const DeviceRect& clipOnScreen);
    ~DeviceContext() override;
    // The live DC of a handle, memory or window, or null.
    static DeviceContext* Find(HDC dc);

    // Where drawing lands and the device rectangle it may touch (within the surface).
    bool isMonochrome() const;
    Surface target() const;
    DeviceRect clip() const;
    int32_t originX() const { return deviceOriginX; }
    int32_t originY() const { return deviceOriginY; }

    // Selects an object of the table into its slot; the previous handle of that kind,
    // 0 when the object cannot be selected (a bitmap into a window DC, or a bitmap
    // already selected elsewhere).
    HGDIOBJ Select(HGDIOBJ handle, GdiObject* object);
    HBITMAP selectedBitmap() const { return bitmapHandle; }
    const GdiObject& pen() const { return *penObject; }

    POINT position = {0, 0};
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF backgroundColor = RGB(255, 255, 255);
    int16_t backgroundMode = OPAQUE;

  private:
    DeviceContext(GdiKind kind, int32_t originX, int32_t originY, const DeviceRect& clip);
    void SelectInto(HGDIOBJ* slot, GdiObject** slotObject, HGDIOBJ handle, GdiObject* object);

    int32_t deviceOriginX;
    int32_t deviceOriginY;
    DeviceRect windowClip; // window DCs only, screen coordinates
    HBITMAP bitmapHandle = 0;
    GdiObject* bitmapObject = nullptr;
    HBRUSH brushHandle = 0;
    GdiObject* brushObject = nullptr;
    HPEN penHandle = 0;
    GdiObject* penObject = nullptr;
    HFONT fontHandle = 0;
    GdiObject* fontObject = nullptr;
};
