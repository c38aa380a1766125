// The built plug-in file: its resources read back from the file byte for byte, its
// dialog templates item by item, its names, and exactly the exports of the table.
#include "platform/dialog_template.h"
#include "platform/module.h"
#include "platform/module/elf_sections.h"
#include "platform/user.h"
#include "resources/export_table.h"
#include "resources/resource_ids.h"
#include <cstring>
#include <elf.h>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {

// Examines the built plug-in as a file and compares its resources, strings, names, dialogs and
// dynamic symbols with values written out here or listed in EXPORT_TABLE. FileResource supplies
// the raw bytes, which the record test compares as they are and ExpectDialog first parses into a
// template. DefinedDynamicSymbols goes below the resource functions and reads the ELF symbol
// sections itself. The last test alone loads the module, to check that the loader resolves the
// exports that the table promises.
const char* const PLUGIN = DOMEWARP_PLUGIN_PATH;

// Takes the type before the name, as ReadModuleFileResource does and the other way round from
// FindResource. A resource above 4096 bytes makes the read, and so the test, fail.
std::vector<uint8_t> FileResource(LPCSTR type, LPCSTR name) {
    std::vector<uint8_t> buffer(4096);
    DWORD size = 0;
    char error[512] = "";
    EXPECT_TRUE(ReadModuleFileResource(PLUGIN, type, name, buffer.data(), static_cast<DWORD>(buffer.size()),
                                       &size, error, sizeof error))
        << error;
    // Shrinking to the reported size lets a plain vector comparison check the length along with
    // the bytes.
    buffer.resize(size);
    return buffer;
}

// Listed bytes, then zeros up to 64.
std::vector<uint8_t> Record64(std::vector<uint8_t> listed) {
    // Compared as a full 64 bytes, so a record that is too short, too long or not zero after the
    // listed bytes fails.
    listed.resize(64, 0);
    return listed;
}

TEST(PluginModuleFile, HostRecordsByteForByte) {
    struct Case {
        const char* type;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"PIMI", Record64({0x03, 0x00, 'D',  'i',  's',  't',  'o',  'r',  't',  0x00, 0x04, 0x00, 0x00,
                           0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x20, 0x20, 0x20, 0x20})},
        {"_ZQFM", Record64({0x03, 0x00, 'D', 'o', 'm', 'e', 'w', 'a', 'r', 'p', '.', '.', '.', 0x00})},
        {"FLTD", Record64({0x00, 0x00, 0x02, 0x00})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileResource(c.type, MAKEINTRESOURCE(1)), c.bytes) << c.type;
}

TEST(PluginModuleFile, Strings) {
    struct Case {
        UINT id;
        const char* text;
    };
    const Case cases[] = {
        {IDS_FILTER_NAME, "Domewarp"},
        {IDS_NEEDS_HOST_FEATURES, "Sorry, this filter requires\rLumograph 2.5 specific features."}};
    for (const Case& c : cases) {
        char text[256];
        char error[512] = "";
        ASSERT_TRUE(ReadModuleFileString(PLUGIN, c.id, text, sizeof text, error, sizeof error)) << error;
        EXPECT_STREQ(text, c.text);
    }
    // The break of 16008 is one carriage return with no line feed.
    char text[256];
    // A null error buffer of size 0 is accepted when the message is not wanted. The loop above has
    // already asserted that this string can be read.
    ReadModuleFileString(PLUGIN, IDS_NEEDS_HOST_FEATURES, text, sizeof text, nullptr, 0);
    EXPECT_EQ(strchr(text, '\n'), nullptr);
    EXPECT_EQ(std::count(text, text + strlen(text), '\r'), 1);
}

TEST(PluginModuleFile, ModuleNameAndDescription) {
    char name[16];
    char description[64];
    char error[512] = "";
    ASSERT_TRUE(
        ReadModuleFileNames(PLUGIN, name, sizeof name, description, sizeof description, error, sizeof error))
        << error;
    EXPECT_STREQ(name, "DOMEWAZQ");
    EXPECT_STREQ(description, "Domewarp Lumograph filter");
}

// The expected class is given twice, as the predefined code and as the name the parser reports for
// it. A control with a class of its own, such as "slider", has DLGCLASS_NONE and just the name.
struct ExpectedItem {
    int16_t id;
    BYTE predefinedClass;
    const char* className;
    DWORD style;
    int16_t x, y, cx, cy;
    const char* text;
};

// An ASSERT in here leaves this helper but not the calling test, and it requires the void return
// type. The trace adds the dialog's number to the failures, which would otherwise not say which
// template was meant.
void ExpectDialog(WORD number, DWORD style, int16_t x, int16_t y, int16_t cx, int16_t cy, const char* caption,
                  const std::vector<ExpectedItem>& items) {
    SCOPED_TRACE(number);
    std::vector<uint8_t> bytes = FileResource(RT_DIALOG, MAKEINTRESOURCE(number));
    DialogTemplate dialog;
    ASSERT_EQ(ParseDialogTemplate(bytes.data(), static_cast<DWORD>(bytes.size()), &dialog), DLGTPL_OK);
    EXPECT_EQ(dialog.style, style);
    EXPECT_EQ(dialog.x, x);
    EXPECT_EQ(dialog.y, y);
    EXPECT_EQ(dialog.cx, cx);
    EXPECT_EQ(dialog.cy, cy);
    EXPECT_EQ(dialog.caption, caption);
    // From here to the face name the values are fixed, not parameters, because both dialogs share
    // them: no menu, no window class of their own, and 8 point Helv.
    EXPECT_EQ(dialog.menuName, "");
    EXPECT_FALSE(dialog.menuIsOrdinal);
    EXPECT_EQ(dialog.className, "");
    EXPECT_EQ(dialog.pointSize, 8);
    EXPECT_EQ(dialog.faceName, "Helv");
    // Must stop on a mismatch, since the loop uses one index for both lists.
    ASSERT_EQ(dialog.items.size(), items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE("item " + std::to_string(i + 1));
        const DialogItemTemplate& got = dialog.items[i];
        const ExpectedItem& want = items[i];
        EXPECT_EQ(got.id, want.id);
        EXPECT_EQ(got.predefinedClass, want.predefinedClass);
        EXPECT_EQ(got.className, want.className);
        // Styles are sets of flags, so a failure prints them in hexadecimal as well.
        EXPECT_EQ(got.style, want.style) << std::hex << got.style << " vs " << want.style;
        EXPECT_EQ(got.x, want.x);
        EXPECT_EQ(got.y, want.y);
        EXPECT_EQ(got.cx, want.cx);
        EXPECT_EQ(got.cy, want.cy);
        EXPECT_FALSE(got.textIsOrdinal);
        EXPECT_EQ(got.text, want.text);
        // None of the items carries creation data.
        EXPECT_TRUE(got.extra.empty());
    }
}

constexpr DWORD CHILD_VISIBLE = WS_CHILD | WS_VISIBLE;

TEST(PluginModuleFile, AboutBoxTemplate) {
    // Shared by the five text lines, which are 10 units high and start 14 apart: 10, 24, 38, 52
    // and 66. The button at 76 with height 8 ends at 84, the dialog's own height. It leaves out
    // WS_VISIBLE, so it must be stored as hidden.
    const DWORD line = CHILD_VISIBLE | WS_GROUP | SS_CENTER;
    ExpectDialog(
        IDD_ABOUT, WS_POPUP | DS_MODALFRAME | DS_SETFONT, 78, 28, 184, 84, "",
        {
            {-1, DLGCLASS_STATIC, "static", line, 0, 10, 184, 10, "Domewarp V 2.5"},
            {-1, DLGCLASS_STATIC, "static", line, 0, 24, 184, 10, "Built on its own fixed-point library"},
            {-1, DLGCLASS_STATIC, "static", line, 0, 38, 184, 10, "A gimmicky plug-in filter module"},
            {-1, DLGCLASS_STATIC, "static", line, 0, 52, 184, 10, "for Orvex Lumograph."},
            {-1, DLGCLASS_STATIC, "static", line, 0, 66, 184, 10, "Made by the Domewarp developers"},
            {1, DLGCLASS_BUTTON, "button", WS_CHILD | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 70, 76, 44, 8,
             ""},
        });
}

TEST(PluginModuleFile, ParametersDialogTemplate) {
    const DWORD label = CHILD_VISIBLE | WS_GROUP | SS_LEFT;
    // WS_GROUP is left out here and added for button 200 alone. A group runs up to the next
    // control with that style, which is button 1, so 200 to 202 form one group and their order in
    // the list matters.
    const DWORD radio = CHILD_VISIBLE | BS_RADIOBUTTON;
    // Has no WS_VISIBLE, so items 204 and 101 must be stored as hidden; their rectangles overlap.
    const DWORD marker = WS_CHILD | WS_GROUP | SS_CENTER;
    ExpectDialog(
        IDD_PARAMETERS, WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT, 60, 28, 200, 190, "Domewarp",
        {
            {-1, DLGCLASS_STATIC, "static", label, 10, 8, 28, 10, "&Amount:"},
            {100, DLGCLASS_EDIT, "edit", CHILD_VISIBLE | ES_LEFT | WS_BORDER | WS_TABSTOP, 44, 6, 20, 12, ""},
            {210, DLGCLASS_NONE, "slider", CHILD_VISIBLE, 4, 22, 80, 8, ""},
            {-1, DLGCLASS_STATIC, "static", label, 5, 38, 30, 8, "Mode:"},
            {200, DLGCLASS_BUTTON, "button", radio | WS_GROUP | WS_TABSTOP, 10, 50, 68, 10, "&Normal"},
            {201, DLGCLASS_BUTTON, "button", radio, 10, 60, 68, 10, "&Horizontal only"},
            {202, DLGCLASS_BUTTON, "button", radio, 10, 70, 68, 10, "&Vertical only"},
            {1, DLGCLASS_BUTTON, "button", CHILD_VISIBLE | WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON, 110, 4,
             46, 14, "OK"},
            {2, DLGCLASS_BUTTON, "button", CHILD_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 110, 20, 46, 14,
             "Cancel"},
            {204, DLGCLASS_STATIC, "static", marker, 4, 88, 90, 90, ""},
            {101, DLGCLASS_STATIC, "static", marker, 10, 88, 90, 90, ""},
        });
}

// The names the dynamic symbol table defines, but for the version node's own symbol.
std::set<std::string> DefinedDynamicSymbols(const char* path) {
    // The contents come back in the order of the requests: symbols at index 0, their names at
    // index 1.
    std::vector<ElfSectionRequest> requests = {{".dynsym", {}, false}, {".dynstr", {}, false}};
    std::string reason;
    EXPECT_EQ(ReadElfSections(path, requests, &reason), 0) << reason;
    std::set<std::string> names;
    const std::vector<uint8_t>& symbols = requests[0].contents;
    const std::vector<uint8_t>& strings = requests[1].contents;
    // The condition asks for a complete record, so leftover bytes at the end are not read as a
    // symbol.
    for (size_t at = 0; at + sizeof(Elf64_Sym) <= symbols.size(); at += sizeof(Elf64_Sym)) {
        Elf64_Sym symbol;
        memcpy(&symbol, symbols.data() + at, sizeof symbol);
        // Undefined entries are what the module imports, and they include the empty first record.
        // The version node's symbol is absolute, which is why SHN_ABS is left out too. The last
        // test keeps a name offset from pointing outside the string section.
        if (symbol.st_shndx == SHN_UNDEF || symbol.st_shndx == SHN_ABS || symbol.st_name >= strings.size())
            continue;
        names.insert(reinterpret_cast<const char*>(strings.data()) + symbol.st_name);
    }
    return names;
}

TEST(PluginModuleFile, ExportsExactlyTheTableAndTheLoadTimeInitialisation) {
    // This symbol has to be visible in the file without being an entry of the table, so it is
    // added by hand.
    std::set<std::string> expected = {LOAD_TIME_INIT_NAME};
    for (const ExportEntry& entry : EXPORT_TABLE)
        expected.insert(entry.name);
    // 33 is that one name plus 32 from the table. The set merges duplicates, so a repeated name
    // would lower the count; adding an export means changing this number.
    EXPECT_EQ(expected.size(), 33u);
    EXPECT_EQ(DefinedDynamicSymbols(PLUGIN), expected);
}

TEST(PluginModuleFile, OrdinalsRunFromOneWithoutGaps) {
    uint16_t ordinal = 1;
    // The table has to be sorted by ordinal, as the first entry must be 1, the second 2 and so on.
    for (const ExportEntry& entry : EXPORT_TABLE)
        EXPECT_EQ(entry.ordinal, ordinal++) << entry.name;
}

TEST(PluginModule, LoadsAndResolvesEveryExportByNameAndOrdinal) {
    HINSTANCE instance = LoadLibrary(PLUGIN);
    char error[512];
    // Fetched before the assertion so that the text can be part of its message; after a successful
    // load it is empty.
    GetLoadLibraryError(error, sizeof error);
    ASSERT_GE(instance, HINSTANCE_ERROR) << error;
    EXPECT_EQ(GetModuleHandle(MODULE_NAME), instance);
    for (const ExportEntry& entry : EXPORT_TABLE) {
        void* byName = GetProcAddress(instance, entry.name);
        EXPECT_NE(byName, nullptr) << entry.name;
        // Both ways must reach the same address, which ties the name table stored in the file to
        // the symbols the linker exported.
        EXPECT_EQ(GetProcAddress(instance, MAKEINTRESOURCE(entry.ordinal)), byName) << entry.name;
    }
    char text[64];
    EXPECT_EQ(LoadString(instance, IDS_FILTER_NAME, text, sizeof text), 8);
    EXPECT_STREQ(text, "Domewarp");
    EXPECT_NE(FindResource(instance, MAKEINTRESOURCE(IDD_PARAMETERS), RT_DIALOG), 0);
    EXPECT_NE(FindResource(instance, MAKEINTRESOURCE(1), "_ZQFM"), 0);
    // No guard object frees the module here. After the load is asserted the checks are EXPECTs,
    // which do not leave the test, so this line is reached.
    FreeLibrary(instance);
    // The single load was undone by the single free, so the name must be unknown again.
    EXPECT_EQ(GetModuleHandle(MODULE_NAME), 0);
}

} // namespace
