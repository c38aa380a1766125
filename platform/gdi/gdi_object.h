// One entry of the GDI handle table. Brushes, pens and the font are this class itself;
// bitmaps and device contexts derive from it.
#pragma once
#include "platform/gdi.h"

enum class GdiKind { Brush, Pen, Font, Bitmap, MemoryDC, WindowDC };

class GdiObject {
  public:
    GdiObject(GdiKind kind, COLORREF color = 0, bool hollow = false)
        : objectKind(kind), drawColor(color), hollow(hollow) {}
    virtual ~GdiObject() = default;
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;

    GdiKind kind() const { return objectKind; }
    bool isDC() const { return objectKind == GdiKind::MemoryDC || objectKind == GdiKind::WindowDC; }
    // Brush or pen colour; a hollow one (NULL_BRUSH, NULL_PEN) draws nothing.
    COLORREF color() const { return drawColor; }
    bool isHollow() const { return hollow; }

    bool isStock() const { return stock; }
    void MarkStock() { stock = true; }
    // How many device contexts have the object selected; a selected object cannot be deleted.
    int selections() const { return selectionCount; }
    void Select() { ++selectionCount; }
    void Deselect();

  private:
    GdiKind objectKind;
    COLORREF drawColor;
    bool hollow;
    bool stock = false;
    int selectionCount = 0;
};
