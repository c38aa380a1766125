// The module's resources as data: what the host reads to list the filter, the strings,
// and the two dialog templates.
#include "platform/dialog_template.h"
#include "platform/module.h"
#include "platform/user.h"
#include "resources/module_sections.h"
#include "resources/resource_ids.h"
#include "resources/tools/dialog_template_writer.h"
#include "resources/tools/res_writer.h"

namespace {

// Every host-read record occupies 64 bytes, zero after the listed ones.
constexpr size_t HOST_RECORD_BYTES = 64;
constexpr WORD CUSTOM_FLAGS = RESMEM_MOVEABLE | RESMEM_PURE;
// For the string table and the dialogs; the three host-read records use CUSTOM_FLAGS, which lacks
// the discardable bit.
constexpr WORD DISCARDABLE_FLAGS = RESMEM_MOVEABLE | RESMEM_PURE | RESMEM_DISCARDABLE;

// Menu category and filter kind.
std::vector<uint8_t> PimiRecord() {
    ByteSink sink;
    sink.U16(3);
    sink.Text("Distort"); // bytes 2..9 with its terminator
    // The fields follow the text without alignment: 4 stands at bytes 10 and 11, the 32-bit values
    // at 12 and 16, 0xFFFF at 20 and the four spaces at 22 to 25. A category name of another
    // length would move them all.
    sink.U16(4);
    sink.U32(0);
    sink.U32(0x10);
    sink.U16(0xFFFF);
    sink.Text("    ", false);
    // Fills bytes 26 to 63 with zeros. PadTo only lengthens, so a record that outgrew 64 bytes
    // would keep its longer size without an error.
    sink.PadTo(HOST_RECORD_BYTES);
    return sink.data();
}

// Menu text.
std::vector<uint8_t> MenuTextRecord() {
    ByteSink sink;
    sink.U16(3);
    sink.Text("Domewarp..."); // bytes 2..13 with its terminator
    // A longer menu text only eats into the padding, as no field follows it; up to 61 characters
    // fit with the terminator.
    sink.PadTo(HOST_RECORD_BYTES);
    return sink.data();
}

// The record is the bytes 0, 0, 2, 0 followed by 60 zeros.
std::vector<uint8_t> FltdRecord() {
    ByteSink sink;
    sink.U16(0);
    sink.U16(2);
    sink.PadTo(HOST_RECORD_BYTES);
    return sink.data();
}

// Controls are children of their dialog.
constexpr DWORD CONTROL = WS_CHILD;
// WS_GROUP on a label starts a new group, so the controls before it are cut off from those after
// it for arrow-key movement.
constexpr DWORD LABEL = CONTROL | WS_VISIBLE | WS_GROUP | SS_LEFT;
constexpr DWORD CENTRED_LINE = CONTROL | WS_VISIBLE | WS_GROUP | SS_CENTER;
constexpr DWORD MARKER = CONTROL | WS_GROUP | SS_CENTER; // hidden: only marks where a preview goes
// WS_GROUP is left out so that only the first button of a set adds it. BS_RADIOBUTTON does not
// check itself when clicked; the dialog procedure has to move the mark.
constexpr DWORD MODE_BUTTON = CONTROL | WS_VISIBLE | BS_RADIOBUTTON;

// Positions and sizes are in dialog units, which scale with the dialog's font, so another face or
// point size resizes the whole dialog.
const DialogLayout ABOUT_DIALOG = {WS_POPUP | DS_MODALFRAME | DS_SETFONT, 78, 28, 184, 84, "", 8, "Helv"};

// Each line starts at 0 and is 184 wide like the dialog, so SS_CENTER centres it in the dialog.
// The tops step by 14, from 10 to 66.
const std::vector<DialogItemLayout> ABOUT_ITEMS = {
    {IDC_STATIC, DLGCLASS_STATIC, nullptr, CENTRED_LINE, 0, 10, 184, 10, "Domewarp V 2.5"},
    {IDC_STATIC, DLGCLASS_STATIC, nullptr, CENTRED_LINE, 0, 24, 184, 10,
     "Built on its own fixed-point library"},
    {IDC_STATIC, DLGCLASS_STATIC, nullptr, CENTRED_LINE, 0, 38, 184, 10, "A gimmicky plug-in filter module"},
    {IDC_STATIC, DLGCLASS_STATIC, nullptr, CENTRED_LINE, 0, 52, 184, 10, "for Orvex Lumograph."},
    {IDC_STATIC, DLGCLASS_STATIC, nullptr, CENTRED_LINE, 0, 66, 184, 10, "Made by the Domewarp developers"},
    // Hidden, so that Enter still sends command 1.
    {IDOK, DLGCLASS_BUTTON, nullptr, CONTROL | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 70, 76, 44, 8, ""},
};

// Unlike the about dialog this one has WS_CAPTION, so its caption text is shown in a title bar.
const DialogLayout PARAMETERS_DIALOG = {
    WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT, 60, 28, 200, 190, "Domewarp", 8, "Helv"};

// The order matters, because it is the tab order. The amount label comes directly before the edit
// field so that its mnemonic moves the focus there. The radio group runs from the Normal button,
// which has WS_GROUP, up to OK, whose WS_GROUP ends it. The slider item names its own window
// class, which must be registered before the dialog is created.
const std::vector<DialogItemLayout> PARAMETERS_ITEMS = {
    {IDC_STATIC, DLGCLASS_STATIC, nullptr, LABEL, 10, 8, 28, 10, "&Amount:"},
    {IDC_AMOUNT, DLGCLASS_EDIT, nullptr, CONTROL | ES_LEFT | WS_BORDER | WS_VISIBLE | WS_TABSTOP, 44, 6, 20,
     12, ""},
    {IDC_SLIDER, DLGCLASS_NONE, "slider", CONTROL | WS_VISIBLE, 4, 22, 80, 8, ""},
    {IDC_STATIC, DLGCLASS_STATIC, nullptr, LABEL, 5, 38, 30, 8, "Mode:"},
    {IDC_MODE_NORMAL, DLGCLASS_BUTTON, nullptr, MODE_BUTTON | WS_GROUP | WS_TABSTOP, 10, 50, 68, 10,
     "&Normal"},
    {IDC_MODE_HORIZONTAL, DLGCLASS_BUTTON, nullptr, MODE_BUTTON, 10, 60, 68, 10, "&Horizontal only"},
    {IDC_MODE_VERTICAL, DLGCLASS_BUTTON, nullptr, MODE_BUTTON, 10, 70, 68, 10, "&Vertical only"},
    {IDOK, DLGCLASS_BUTTON, nullptr, CONTROL | WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON, 110, 4,
     46, 14, "OK"},
    {IDCANCEL, DLGCLASS_BUTTON, nullptr, CONTROL | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 110, 20, 46, 14,
     "Cancel"},
    {IDC_GRID_PREVIEW, DLGCLASS_STATIC, nullptr, MARKER, 4, 88, 90, 90, ""},
    {IDC_IMAGE_PREVIEW, DLGCLASS_STATIC, nullptr, MARKER, 10, 88, 90, 90, ""},
};

// The map keeps the ids in ascending order, which AppendStringTable relies on to go through them
// block by block.
const std::map<WORD, std::string> STRINGS = {
    {IDS_FILTER_NAME, "Domewarp"},
    // One carriage return, no line feed, breaks the message box's line.
    {IDS_NEEDS_HOST_FEATURES, "Sorry, this filter requires\rLumograph 2.5 specific features."},
};

// Appends one dialog as a resource of type 5. The template is built completely first, so on
// failure the writer is unchanged, and reason is written only then.
bool AppendDialog(ResWriter& writer, WORD number, const DialogLayout& dialog,
                  const std::vector<DialogItemLayout>& items, std::string* reason) {
    std::vector<uint8_t> bytes;
    if (!WriteDialogTemplate(dialog, items, &bytes)) {
        *reason = "dialog " + std::to_string(number) + " has too many items";
        return false;
    }
    writer.AppendResource(ResId::Ordinal(5), ResId::Ordinal(number), DISCARDABLE_FLAGS, bytes);
    return true;
}

} // namespace

// The caller's vector is assigned only after every append has succeeded, so a failure leaves it as
// it was and describes itself in reason, which must not be null.
bool BuildModuleResources(std::vector<uint8_t>* out, std::string* reason) {
    ResWriter writer;
    writer.AppendResource(ResId::Named("PIMI"), ResId::Ordinal(1), CUSTOM_FLAGS, PimiRecord());
    writer.AppendResource(ResId::Named("_ZQFM"), ResId::Ordinal(1), CUSTOM_FLAGS, MenuTextRecord());
    writer.AppendResource(ResId::Named("FLTD"), ResId::Ordinal(1), CUSTOM_FLAGS, FltdRecord());
    if (!writer.AppendStringTable(STRINGS, DISCARDABLE_FLAGS)) {
        *reason = "a string is longer than 255 characters";
        return false;
    }
    // The first failure ends the chain, so reason names the dialog that caused it.
    if (!AppendDialog(writer, IDD_ABOUT, ABOUT_DIALOG, ABOUT_ITEMS, reason) ||
        !AppendDialog(writer, IDD_PARAMETERS, PARAMETERS_DIALOG, PARAMETERS_ITEMS, reason))
        return false;
    *out = writer.bytes();
    return true;
}
