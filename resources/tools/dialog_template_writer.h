// Builds a dialog template resource in the 16-bit binary layout read by
// ParseDialogTemplate (platform/dialog_template.h).
#pragma once
#include "platform/dialog_template.h"
#include "resources/tools/byte_sink.h"

// One dialog item as a template table lists it.
struct DialogItemLayout {
    int16_t id;
    BYTE predefinedClass;  // DLGCLASS_BUTTON.., or DLGCLASS_NONE with className
    const char* className; // used only with DLGCLASS_NONE
    DWORD style;
    int16_t x, y, cx, cy;
    const char* text;
};

struct DialogLayout {
    DWORD style;
    int16_t x, y, cx, cy;
    const char* caption;
    WORD pointSize; // written, with faceName, when style has DS_SETFONT
    const char* faceName;
};

// The template bytes: header, no menu, the default class, then the items in order.
// False when there are more than 255 items (the count is one byte).
bool WriteDialogTemplate(const DialogLayout& dialog, const std::vector<DialogItemLayout>& items,
                         std::vector<uint8_t>* out);
