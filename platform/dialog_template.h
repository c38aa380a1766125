// The 16-bit binary dialog template: the style bits it carries and a reader that turns
// a template resource into records. Shared by the module resources (which write
// templates) and the dialog manager (which builds dialogs from them).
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
#include <string>
#include <vector>

// Window styles.
#ifndef WS_POPUP
#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE 0x01000000L
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
#endif

// Dialog styles.
#ifndef DS_MODALFRAME
#define DS_ABSALIGN 0x01L
#define DS_SYSMODAL 0x02L
#define DS_LOCALEDIT 0x20L
#define DS_SETFONT 0x40L
#define DS_MODALFRAME 0x80L
#define DS_NOIDLEMSG 0x100L
#endif

// Static control styles.
#ifndef SS_LEFT
#define SS_LEFT 0x00L
#define SS_CENTER 0x01L
#define SS_RIGHT 0x02L
#define SS_ICON 0x03L
#define SS_NOPREFIX 0x80L
#endif

// Button styles.
#ifndef BS_PUSHBUTTON
#define BS_PUSHBUTTON 0x00L
#define BS_DEFPUSHBUTTON 0x01L
#define BS_CHECKBOX 0x02L
#define BS_AUTOCHECKBOX 0x03L
#define BS_RADIOBUTTON 0x04L
#define BS_3STATE 0x05L
#define BS_AUTO3STATE 0x06L
#define BS_GROUPBOX 0x07L
#define BS_AUTORADIOBUTTON 0x09L
#endif

// Edit styles.
#ifndef ES_LEFT
#define ES_LEFT 0x0000L
#define ES_CENTER 0x0001L
#define ES_RIGHT 0x0002L
#define ES_MULTILINE 0x0004L
#define ES_AUTOHSCROLL 0x0080L
#endif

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
