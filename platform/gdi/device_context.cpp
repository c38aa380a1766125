#include "platform/gdi/device_context.h"
#include "platform/gdi/gdi_assert.h"
#include "platform/gdi/gdi_object_table.h"
#include "platform/gdi/screen.h"
#include <new>

DeviceContext::DeviceContext(GdiKind kind, int32_t originX, int32_t originY, const DeviceRect& clip)
    : GdiObject(kind), originX_(originX), originY_(originY), windowClip_(clip) {
    // Every DC starts with the stock white brush, black pen and system font.
    GdiObjectTable& table = GdiObjectTable::Instance();
    for (int16_t which : {WHITE_BRUSH, BLACK_PEN, SYSTEM_FONT}) {
        HGDIOBJ handle = table.Stock(which);
        HGDIOBJ previous = Select(handle, table.Find(handle));
        GDI_ASSERT(previous == 0);
    }
}

std::unique_ptr<DeviceContext> DeviceContext::CreateMemory(HBITMAP bitmap) {
    std::unique_ptr<DeviceContext> dc(new (std::nothrow)
                                          DeviceContext(GdiKind::MemoryDC, 0, 0, DeviceRect{}));
    if (dc) {
        HGDIOBJ previous = dc->Select(bitmap, GdiObjectTable::Instance().Find(bitmap, GdiKind::Bitmap));
        GDI_ASSERT(previous == 0 && dc->bitmap_ == bitmap);
    }
    return dc;
}

std::unique_ptr<DeviceContext> DeviceContext::CreateScreen(int32_t originX, int32_t originY,
                                                           const DeviceRect& clipOnScreen) {
    return std::unique_ptr<DeviceContext>(
        new (std::nothrow) DeviceContext(GdiKind::WindowDC, originX, originY, clipOnScreen));
}

DeviceContext* DeviceContext::Find(HDC dc) {
    GdiObject* object = GdiObjectTable::Instance().Find(dc);
    return object && object->IsDC() ? static_cast<DeviceContext*>(object) : nullptr;
}

DeviceContext::~DeviceContext() {
    for (GdiObject* object : {bitmapObject_, brushObject_, penObject_, fontObject_})
        if (object)
            object->Deselect();
}

bool DeviceContext::IsMonochrome() const {
    return Kind() == GdiKind::MemoryDC && static_cast<const Bitmap*>(bitmapObject_)->IsMonochrome();
}

Surface DeviceContext::Target() const {
    if (Kind() == GdiKind::WindowDC)
        return GdiScreenSurface();
    return static_cast<const Bitmap*>(bitmapObject_)->Pixels();
}

DeviceRect DeviceContext::Clip() const {
    Surface surface = Target();
    if (Kind() == GdiKind::WindowDC)
        return windowClip_.Intersect(surface.Bounds());
    return surface.Bounds();
}

HGDIOBJ DeviceContext::Select(HGDIOBJ handle, GdiObject* object) {
    if (!object)
        return 0;
    HGDIOBJ previous = 0;
    switch (object->Kind()) {
    case GdiKind::Brush:
        previous = brush_;
        SelectInto(&brush_, &brushObject_, handle, object);
        break;
    case GdiKind::Pen:
        previous = pen_;
        SelectInto(&pen_, &penObject_, handle, object);
        break;
    case GdiKind::Font:
        previous = font_;
        SelectInto(&font_, &fontObject_, handle, object);
        break;
    case GdiKind::Bitmap:
        // A bitmap belongs to one memory DC at a time; only the stock one is shared.
        if (Kind() != GdiKind::MemoryDC)
            return 0;
        if (handle != bitmap_ && object->Selections() > 0 && !object->IsStock())
            return 0;
        previous = bitmap_;
        SelectInto(&bitmap_, &bitmapObject_, handle, object);
        break;
    case GdiKind::MemoryDC:
    case GdiKind::WindowDC:
        return 0;
    }
    return previous;
}

void DeviceContext::SelectInto(HGDIOBJ* slot, GdiObject** slotObject, HGDIOBJ handle, GdiObject* object) {
    object->Select();
    if (*slotObject)
        (*slotObject)->Deselect();
    *slot = handle;
    *slotObject = object;
}
