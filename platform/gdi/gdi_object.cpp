/*
 * Gives back one selection, asserting that there is one to return.
 */
#include "platform/gdi/gdi_object.h"
#include "platform/gdi/gdi_assert.h"

void GdiObject::Deselect() {
    GDI_ASSERT(selectionCount > 0);
    --selectionCount;
}
