// Reader of 16-bit binary dialog templates (layout in platform/dialog_template.h).
#include "platform/dialog_template.h"
#include "platform/module/byte_reader.h"

namespace {

// A name field that is either 0xFF and a WORD ordinal or a zero-terminated string.
bool ReadNameOrOrdinal(ByteReader& reader, bool* isOrdinal, WORD* ordinal, std::string* name) {
    uint8_t first = 0;
    if (!reader.PeekU8(&first))
        return false;
    *isOrdinal = first == 0xFF;
    // The flag byte was only peeked at, so it must be skipped before the WORD is read: FF 05 00
    // gives ordinal 5. Any other first byte belongs to the string and stays unread for CString, so
    // a lone 00 gives an empty name.
    if (*isOrdinal) {
        reader.Skip(1);
        *ordinal = reader.U16();
        return reader.ok();
    }
    return reader.CString(name);
}

// Reads one item at the reader's position and leaves the reader on the next one. The 14 fixed
// bytes are read without a test in between, because a failed reader stays failed and the check
// before the class field catches it.
DialogTemplateStatus ReadItem(ByteReader& reader, DialogItemTemplate* item) {
    item->x = static_cast<int16_t>(reader.U16());
    item->y = static_cast<int16_t>(reader.U16());
    item->cx = static_cast<int16_t>(reader.U16());
    item->cy = static_cast<int16_t>(reader.U16());
    item->id = static_cast<int16_t>(reader.U16());
    item->style = reader.U32();

    uint8_t classByte = 0;
    if (!reader.ok() || !reader.PeekU8(&classByte))
        return DLGTPL_TRUNCATED;
    // A byte of 0x80 or more is a complete class field of its own. A lower one is already the
    // first character of a class name, or its terminator, so it is left for CString to read.
    if (classByte >= 0x80) {
        const char* name = PredefinedDialogClassName(classByte);
        if (name == nullptr)
            return DLGTPL_BAD_ITEM_CLASS;
        reader.Skip(1);
        item->predefinedClass = classByte;
        item->className = name;
    } else if (!reader.CString(&item->className)) {
        return DLGTPL_TRUNCATED;
    }

    if (!ReadNameOrOrdinal(reader, &item->textIsOrdinal, &item->textOrdinal, &item->text))
        return DLGTPL_TRUNCATED;

    // ok() has to be asked as well: a failed U8 gives 0 and remaining() is then 0 too, so the size
    // test alone would take a missing count byte for an item without extra data.
    uint8_t extraCount = reader.U8();
    if (!reader.ok() || reader.remaining() < extraCount)
        return DLGTPL_TRUNCATED;
    // The copy comes before the Skip, since here() points at the current position.
    item->extra.assign(reader.here(), reader.here() + extraCount);
    reader.Skip(extraCount);
    return DLGTPL_OK;
}

DialogTemplateStatus ReadTemplate(ByteReader& reader, DialogTemplate* out) {
    out->style = reader.U32();
    uint8_t itemCount = reader.U8();
    out->x = static_cast<int16_t>(reader.U16());
    out->y = static_cast<int16_t>(reader.U16());
    out->cx = static_cast<int16_t>(reader.U16());
    out->cy = static_cast<int16_t>(reader.U16());
    if (!reader.ok())
        return DLGTPL_TRUNCATED;
    if (!ReadNameOrOrdinal(reader, &out->menuIsOrdinal, &out->menuOrdinal, &out->menuName) ||
        !reader.CString(&out->className) || !reader.CString(&out->caption))
        return DLGTPL_TRUNCATED;
    // Point size and face name are stored only when this style bit is set; without it the first
    // item follows the caption directly. A failed U16 needs no test of its own, because CString
    // then fails as well.
    if (out->style & DS_SETFONT) {
        out->pointSize = reader.U16();
        if (!reader.CString(&out->faceName))
            return DLGTPL_TRUNCATED;
    }
    // The count comes from a single byte, so at most 255 items are allocated before their data has
    // been checked.
    out->items.resize(itemCount);
    for (DialogItemTemplate& item : out->items) {
        DialogTemplateStatus status = ReadItem(reader, &item);
        if (status != DLGTPL_OK)
            return status;
    }
    return DLGTPL_OK;
}

} // namespace

// The result is cleared on entry and again on failure, so a caller never sees a half-read
// template. Bytes left over after the last item are not an error.
DialogTemplateStatus ParseDialogTemplate(const void* bytes, DWORD size, DialogTemplate* out) {
    if (out == nullptr)
        return DLGTPL_NULL_ARGUMENT;
    *out = DialogTemplate{};
    if (bytes == nullptr)
        return DLGTPL_NULL_ARGUMENT;
    ByteReader reader(static_cast<const uint8_t*>(bytes), size);
    DialogTemplateStatus status = ReadTemplate(reader, out);
    if (status != DLGTPL_OK)
        *out = DialogTemplate{};
    return status;
}

const char* DialogTemplateStatusText(DialogTemplateStatus status) {
    switch (status) {
    case DLGTPL_OK:
        return "valid";
    case DLGTPL_NULL_ARGUMENT:
        return "no template given";
    case DLGTPL_TRUNCATED:
        return "dialog template truncated";
    case DLGTPL_BAD_ITEM_CLASS:
        return "dialog item names an unknown predefined class";
    }
    return "unknown dialog template status";
}

// Answers null for a code outside the list, which ReadItem turns into DLGTPL_BAD_ITEM_CLASS.
const char* PredefinedDialogClassName(BYTE classCode) {
    switch (classCode) {
    case DLGCLASS_BUTTON:
        return "button";
    case DLGCLASS_EDIT:
        return "edit";
    case DLGCLASS_STATIC:
        return "static";
    case DLGCLASS_LISTBOX:
        return "listbox";
    case DLGCLASS_SCROLLBAR:
        return "scrollbar";
    case DLGCLASS_COMBOBOX:
        return "combobox";
    }
    return nullptr;
}
