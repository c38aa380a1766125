/*
 * Holds the objects selected for drawing and works out which pixels a context may touch. The
 * constructor fills the brush, pen and font slots through Select, and CreateMemory then adds the
 * bitmap, which target, clip and isMonochrome need in a memory context. Select chooses a slot by
 * the object's kind and SelectInto moves the selection from the old object to the new; the
 * destructor releases what is still selected.
 */
#include "platform/gdi/device_context.h"
#include "platform/gdi/gdi_assert.h"
#include "platform/gdi/gdi_object_table.h"
#include "platform/gdi/screen.h"
#include <new>

DeviceContext::DeviceContext(GdiKind kind, int32_t originX, int32_t originY, const DeviceRect& clip)
    : GdiObject(kind), deviceOriginX(originX), deviceOriginY(originY), windowClip(clip) {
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
        // Zero answers both a first selection and a refused one, so the slot itself is checked as
        // well.
        GDI_ASSERT(previous == 0 && dc->bitmapHandle == bitmap);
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
    return object && object->isDC() ? static_cast<DeviceContext*>(object) : nullptr;
}

DeviceContext::~DeviceContext() {
    // A window context has no bitmap, hence the null test. Without the release a bitmap would
    // still count as selected, and Select would refuse it to other contexts.
    for (GdiObject* object : {bitmapObject, brushObject, penObject, fontObject})
        if (object)
            object->Deselect();
}

bool DeviceContext::isMonochrome() const {
    // The kind is tested first because bitmapObject is null in a window context.
    return kind() == GdiKind::MemoryDC && static_cast<const Bitmap*>(bitmapObject)->isMonochrome();
}

Surface DeviceContext::target() const {
    if (kind() == GdiKind::WindowDC)
        return GdiScreenSurface();
    return static_cast<const Bitmap*>(bitmapObject)->pixels();
}

DeviceRect DeviceContext::clip() const {
    Surface surface = target();
    // On a screen 640 pixels wide, a clip from 600 to 700 becomes 600 to 640.
    if (kind() == GdiKind::WindowDC)
        return windowClip.Intersect(surface.bounds());
    return surface.bounds();
}

HGDIOBJ DeviceContext::Select(HGDIOBJ handle, GdiObject* object) {
    if (!object)
        return 0;
    HGDIOBJ previous = 0;
    switch (object->kind()) {
    case GdiKind::Brush:
        previous = brushHandle;
        SelectInto(&brushHandle, &brushObject, handle, object);
        break;
    case GdiKind::Pen:
        previous = penHandle;
        SelectInto(&penHandle, &penObject, handle, object);
        break;
    case GdiKind::Font:
        previous = fontHandle;
        SelectInto(&fontHandle, &fontObject, handle, object);
        break;
    case GdiKind::Bitmap:
        // A bitmap belongs to one memory DC at a time; only the stock one is shared.
        if (kind() != GdiKind::MemoryDC)
            return 0;
        // Selecting the bitmap this context already holds passes, although its count is above
        // zero.
        if (handle != bitmapHandle && object->selections() > 0 && !object->isStock())
            return 0;
        previous = bitmapHandle;
        SelectInto(&bitmapHandle, &bitmapObject, handle, object);
        break;
    case GdiKind::MemoryDC:
    case GdiKind::WindowDC:
        return 0;
    }
    return previous;
}

void DeviceContext::SelectInto(HGDIOBJ* slot, GdiObject** slotObject, HGDIOBJ handle, GdiObject* object) {
    // Selected before the old one is released, so choosing the same object again never drops its
    // count to zero in between.
    object->Select();
    if (*slotObject)
        (*slotObject)->Deselect();
    *slot = handle;
    *slotObject = object;
}
