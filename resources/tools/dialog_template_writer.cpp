// Writer of 16-bit binary dialog templates.
#include "resources/tools/dialog_template_writer.h"

// Serialises the dialog header and then each item into packed bytes with no padding. Strings vary
// in length and the font fields are optional, so a reader reaches a field only by parsing all that
// precedes it, and the order of the writes is the format itself. More than 255 items are refused
// before out is touched.
bool WriteDialogTemplate(const DialogLayout& dialog, const std::vector<DialogItemLayout>& items,
                         std::vector<uint8_t>* out) {
    if (items.size() > 255)
        return false;
    ByteSink sink;
    sink.U32(dialog.style);
    sink.U8(static_cast<uint8_t>(items.size()));
    sink.U16(static_cast<uint16_t>(dialog.x));
    sink.U16(static_cast<uint16_t>(dialog.y));
    sink.U16(static_cast<uint16_t>(dialog.cx));
    sink.U16(static_cast<uint16_t>(dialog.cy));
    sink.Text(""); // no menu
    sink.Text(""); // the dialog manager's own class
    sink.Text(dialog.caption ? dialog.caption : "");
    // The style written above tells a reader whether font fields follow; present without that bit,
    // they would be read as the first item.
    if (dialog.style & DS_SETFONT) {
        sink.U16(dialog.pointSize);
        sink.Text(dialog.faceName ? dialog.faceName : "");
    }
    for (const DialogItemLayout& item : items) {
        sink.U16(static_cast<uint16_t>(item.x));
        sink.U16(static_cast<uint16_t>(item.y));
        sink.U16(static_cast<uint16_t>(item.cx));
        sink.U16(static_cast<uint16_t>(item.cy));
        // A negative id keeps its 16 bits: IDC_STATIC, -1, is written as 0xFFFF.
        sink.U16(static_cast<uint16_t>(item.id));
        sink.U32(item.style);
        // A predefined class takes one byte, while a named one such as "slider" takes its
        // characters and a zero.
        if (item.predefinedClass != DLGCLASS_NONE)
            sink.U8(item.predefinedClass);
        else
            sink.Text(item.className ? item.className : "");
        sink.Text(item.text ? item.text : "");
        sink.U8(0); // no creation data
    }
    *out = sink.data();
    return true;
}
