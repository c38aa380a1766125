/*
 * Maps 16-bit handles to the objects that the table owns, one per slot of a vector whose size is
 * fixed at construction. Add puts an object in a free slot and makes the handle from the slot
 * number, Find does that sum backwards and refuses values that cannot be handles, and Remove
 * empties the slot. The stock objects go in while the table is being built, so they are there
 * before a caller can add anything. A pointer from Find is good only until its object is removed.
 */
#include "platform/gdi/gdi_object_table.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/gdi_assert.h"
#include <new>

GdiObjectTable& GdiObjectTable::Instance() {
    static GdiObjectTable table;
    return table;
}

GdiObjectTable::GdiObjectTable() : slots(GDI_TABLE_SIZE) {
    MakeStock();
}

GdiObjectTable::~GdiObjectTable() {
    // DCs still alive at exit go first: they deselect objects held elsewhere in the table.
    for (std::unique_ptr<GdiObject>& slot : slots)
        if (slot && slot->isDC())
            slot.reset();
}

void GdiObjectTable::MakeStock() {
    struct StockTool {
        int16_t which;
        GdiKind kind;
        COLORREF color;
        bool hollow;
    };
    static const StockTool tools[] = {
        {WHITE_BRUSH, GdiKind::Brush, RGB(255, 255, 255), false},
        {LTGRAY_BRUSH, GdiKind::Brush, RGB(192, 192, 192), false},
        {GRAY_BRUSH, GdiKind::Brush, RGB(128, 128, 128), false},
        {DKGRAY_BRUSH, GdiKind::Brush, RGB(64, 64, 64), false},
        {BLACK_BRUSH, GdiKind::Brush, RGB(0, 0, 0), false},
        {NULL_BRUSH, GdiKind::Brush, 0, true},
        {WHITE_PEN, GdiKind::Pen, RGB(255, 255, 255), false},
        {BLACK_PEN, GdiKind::Pen, RGB(0, 0, 0), false},
        {NULL_PEN, GdiKind::Pen, 0, true},
        {SYSTEM_FONT, GdiKind::Font, 0, false},
    };
    for (const StockTool& t : tools) {
        auto object = std::make_unique<GdiObject>(t.kind, t.color, t.hollow);
        object->MarkStock();
        stockObjects[t.which] = Add(std::move(object));
        GDI_ASSERT(stockObjects[t.which] != 0);
    }
    std::unique_ptr<Bitmap> bitmap = Bitmap::Create(1, 1, true);
    GDI_ASSERT(bitmap);
    bitmap->MarkStock();
    stockBitmapHandle = Add(std::move(bitmap));
    // Add has counted the stock objects as well, so the count starts again from zero once the last
    // of them is in.
    liveObjects = 0;
}

HGDIOBJ GdiObjectTable::Add(std::unique_ptr<GdiObject> object) {
    GDI_ASSERT(object);
    for (size_t n = 0; n < slots.size(); ++n) {
        // The search starts after the slot filled last and wraps round: from 4095 it goes on to 0.
        size_t slot = (nextSlot + n) % slots.size();
        if (!slots[slot]) {
            slots[slot] = std::move(object);
            nextSlot = (slot + 1) % slots.size();
            ++liveObjects;
            // Slot 3 gives 0x2006, and the last slot, 4095, gives 0x3FFE, which still fits in 16
            // bits.
            return static_cast<HGDIOBJ>(GDI_HANDLE_BASE + 2 * slot);
        }
    }
    return 0;
}

GdiObject* GdiObjectTable::Find(HGDIOBJ handle) const {
    if (handle < GDI_HANDLE_BASE || (handle & 1) != 0)
        return nullptr;
    size_t slot = (handle - GDI_HANDLE_BASE) / 2;
    if (slot >= slots.size())
        return nullptr;
    return slots[slot].get();
}

GdiObject* GdiObjectTable::Find(HGDIOBJ handle, GdiKind kind) const {
    GdiObject* object = Find(handle);
    return object && object->kind() == kind ? object : nullptr;
}

void GdiObjectTable::Remove(HGDIOBJ handle) {
    GdiObject* object = Find(handle);
    // These are preconditions, not results: DeleteObject tests for stock and selected objects
    // itself before it calls.
    GDI_ASSERT(object && !object->isStock() && object->selections() == 0);
    slots[(handle - GDI_HANDLE_BASE) / 2].reset();
    --liveObjects;
}

HGDIOBJ GdiObjectTable::Stock(int16_t which) const {
    // The bounds keep the index inside the array; a number in range that has no stock object finds
    // the 0 the array was initialised with.
    if (which < 0 || which > SYSTEM_FONT)
        return 0;
    return stockObjects[which];
}
