// The 16-bit binary dialog template and a reader that turns a template resource into
// records. Shared by the module resources (which write templates) and the dialog manager
// (which builds dialogs from them); the style bits are those of platform/window_styles.h.
//
// Layout, little-endian, no padding:
//   template: DWORD style, BYTE itemCount, WORD x, y, cx, cy, menu name, class name,
//             caption, and when the style has DS_SETFONT a WORD point size and a face name
//   item:     WORD x, y, cx, cy, WORD id, DWORD style, class, text, BYTE extra count,
//             that many extra bytes
// Names and texts are zero-terminated strings. The menu name and an item's text may
// instead be 0xFF and a WORD ordinal; an item's class may be one byte 0x80..0x85 naming
// a predefined class.
#pragma once
#include "platform/types.h"
#include "platform/window_styles.h"
#include <string>
#include <vector>

// The one-byte class codes of the predefined control classes in an item template.
enum : BYTE {
    DLGCLASS_NONE = 0x00, // the item names its class by string
    DLGCLASS_BUTTON = 0x80,
    DLGCLASS_EDIT = 0x81,
    DLGCLASS_STATIC = 0x82,
    DLGCLASS_LISTBOX = 0x83,
    DLGCLASS_SCROLLBAR = 0x84,
    DLGCLASS_COMBOBOX = 0x85,
};

// What ParseDialogTemplate reports.
enum DialogTemplateStatus : int16_t {
    DLGTPL_OK = 0,
    DLGTPL_NULL_ARGUMENT = 1,  // no bytes or no output record
    DLGTPL_TRUNCATED = 2,      // a field or string runs past the end of the resource
    DLGTPL_BAD_ITEM_CLASS = 3, // a class byte above 0x7F that names no predefined class
};

struct DialogItemTemplate {
    int16_t x, y, cx, cy; // dialog units
    int16_t id;           // -1 for the unnamed statics
    DWORD style;
    BYTE predefinedClass;  // DLGCLASS_BUTTON.. or DLGCLASS_NONE when className holds the class
    std::string className; // the class name; for a predefined class its name ("button", "edit", ...)
    bool textIsOrdinal;    // the text is a resource number (textOrdinal), not a string
    WORD textOrdinal;
    std::string text;
    std::vector<BYTE> extra; // creation data handed to the control
};

struct DialogTemplate {
    DWORD style;
    int16_t x, y, cx, cy; // dialog units
    bool menuIsOrdinal;
    WORD menuOrdinal;
    std::string menuName;  // empty: no menu
    std::string className; // empty: the dialog manager's own class
    std::string caption;
    WORD pointSize; // 0 and an empty face name unless the style has DS_SETFONT
    std::string faceName;
    std::vector<DialogItemTemplate> items;
};

// Reads a template of `size` bytes. Bytes after the last item are ignored. On any status
// other than DLGTPL_OK, *out is left cleared.
DialogTemplateStatus ParseDialogTemplate(const void* bytes, DWORD size, DialogTemplate* out);

// A short English phrase for a status ("truncated", ...), for error messages.
const char* DialogTemplateStatusText(DialogTemplateStatus status);

// The lower-case name of a predefined class code, or null when the code names none.
const char* PredefinedDialogClassName(BYTE classCode);
