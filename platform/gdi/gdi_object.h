// One entry of the GDI handle table. Brushes, pens and the font are this class itself;
// bitmaps and device contexts derive from it.
#pragma once
#include "platform/gdi.h"

enum class GdiKind { Brush, Pen, Font, Bitmap, MemoryDC, WindowDC };

class GdiObject {
  public:
    GdiObject(GdiKind kind, COLORREF color = 0, bool hollow = false)
        : kind_(kind), color_(color), hollow_(hollow) {}
    virtual ~GdiObject() = default;
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;

    GdiKind Kind() const { return kind_; }
    bool IsDC() const { return kind_ == GdiKind::MemoryDC || kind_ == GdiKind::WindowDC; }
    // Brush or pen colour; a hollow one (NULL_BRUSH, NULL_PEN) draws nothing.
    COLORREF Color() const { return color_; }
    bool IsHollow() const { return hollow_; }

    bool IsStock() const { return stock_; }
    void MarkStock() { stock_ = true; }
    // How many device contexts have the object selected; a selected object cannot be deleted.
    int Selections() const { return selections_; }
    void Select() { ++selections_; }
    void Deselect();

  private:
    GdiKind kind_;
    COLORREF color_;
    bool hollow_;
    bool stock_ = false;
    int selections_ = 0;
};
