#include "platform/gdi/gdi_object_table.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/gdi_assert.h"
#include <new>

GdiObjectTable& GdiObjectTable::Instance() {
    static GdiObjectTable table;
    return table;
}

GdiObjectTable::GdiObjectTable() : slots_(GDI_TABLE_SIZE) {
    MakeStock();
}

GdiObjectTable::~GdiObjectTable() {
    // DCs still alive at exit go first: they deselect objects held elsewhere in the table.
    for (std::unique_ptr<GdiObject>& slot : slots_)
        if (slot && slot->IsDC())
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
        stock_[t.which] = Add(std::move(object));
        GDI_ASSERT(stock_[t.which] != 0);
    }
    std::unique_ptr<Bitmap> bitmap = Bitmap::Create(1, 1, true);
    GDI_ASSERT(bitmap);
    bitmap->MarkStock();
    stockBitmap_ = Add(std::move(bitmap));
    live_ = 0;
}

HGDIOBJ GdiObjectTable::Add(std::unique_ptr<GdiObject> object) {
    GDI_ASSERT(object);
    for (size_t n = 0; n < slots_.size(); ++n) {
        size_t slot = (nextSlot_ + n) % slots_.size();
        if (!slots_[slot]) {
            slots_[slot] = std::move(object);
            nextSlot_ = (slot + 1) % slots_.size();
            ++live_;
            return static_cast<HGDIOBJ>(GDI_HANDLE_BASE + 2 * slot);
        }
    }
    return 0;
}

GdiObject* GdiObjectTable::Find(HGDIOBJ handle) const {
    if (handle < GDI_HANDLE_BASE || (handle & 1) != 0)
        return nullptr;
    size_t slot = (handle - GDI_HANDLE_BASE) / 2;
    if (slot >= slots_.size())
        return nullptr;
    return slots_[slot].get();
}

GdiObject* GdiObjectTable::Find(HGDIOBJ handle, GdiKind kind) const {
    GdiObject* object = Find(handle);
    return object && object->Kind() == kind ? object : nullptr;
}

void GdiObjectTable::Remove(HGDIOBJ handle) {
    GdiObject* object = Find(handle);
    GDI_ASSERT(object && !object->IsStock() && object->Selections() == 0);
    slots_[(handle - GDI_HANDLE_BASE) / 2].reset();
    --live_;
}

HGDIOBJ GdiObjectTable::Stock(int16_t which) const {
    if (which < 0 || which > SYSTEM_FONT)
        return 0;
    return stock_[which];
}
