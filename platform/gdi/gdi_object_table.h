// The one table behind every GDI handle (device contexts, bitmaps, brushes, pens, the
// font). Handles are 16-bit, even, from GDI_HANDLE_BASE on; a freed slot is reused only
// after every other free slot has been, so a stale handle is likely to be refused.
#pragma once
#include "platform/gdi/gdi_object.h"
#include <memory>
#include <vector>

#define GDI_HANDLE_BASE 0x2000
#define GDI_TABLE_SIZE 4096

class GdiObjectTable {
  public:
    // The table, with the stock objects made on first use.
    static GdiObjectTable& Instance();

    // The new object's handle, or 0 when the table is full (the object is then freed).
    HGDIOBJ Add(std::unique_ptr<GdiObject> object);
    // The live object of a handle, or null.
    GdiObject* Find(HGDIOBJ handle) const;
    // The object only when it is of `kind`.
    GdiObject* Find(HGDIOBJ handle, GdiKind kind) const;
    // Frees a live, non-stock object.
    void Remove(HGDIOBJ handle);

    // Stock objects by GetStockObject number (0 when there is none of that number), and
    // the 1x1 monochrome bitmap that every memory DC starts with.
    HGDIOBJ Stock(int16_t which) const;
    HBITMAP stockBitmap() const { return stockBitmapHandle; }

    // Objects that are not stock (test hook: leaks).
    int32_t liveCount() const { return liveObjects; }

  private:
    GdiObjectTable();
    ~GdiObjectTable();
    void MakeStock();

    std::vector<std::unique_ptr<GdiObject>> slots;
    size_t nextSlot = 0;
    int32_t liveObjects = 0;
    HGDIOBJ stockObjects[SYSTEM_FONT + 1] = {};
    HBITMAP stockBitmapHandle = 0;
};
