// The dialog template reader on hand-assembled templates, and on the writer's output.
#include "platform/dialog_template.h"
#include "resources/tools/dialog_template_writer.h"
#include <gtest/gtest.h>

namespace {

// A template with a font, a button given by class byte, an item whose class is a
// string, an item whose text is an ordinal and an item with two bytes of creation data.
const std::vector<uint8_t> SMALL_TEMPLATE = {
    0xC0, 0x00, 0xC0, 0x80, // style WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT
    3,                      // items
    0x05, 0x00, 0x06, 0x00, 0x70, 0x00, 0x30, 0x00, // 5,6 112x48
    0x00,                                           // no menu
    0x00,                                           // default class
    'H', 'i', 0x00,                                 // caption
    0x0A, 0x00, 'H', 'e', 'l', 'v', 0x00,           // 10 points "Helv"
    // item 1: 1,2 30x12 id 1 BS_DEFPUSHBUTTON | WS_CHILD | WS_VISIBLE, button, "OK"
    0x01, 0x00, 0x02, 0x00, 0x1E, 0x00, 0x0C, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x50, 0x80, 'O', 'K', 0x00,
    0x00,
    // item 2: -3,4 8x9 id -1 style 0, class "slider", "", two extra bytes
    0xFD, 0xFF, 0x04, 0x00, 0x08, 0x00, 0x09, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 's', 'l', 'i', 'd',
    'e', 'r', 0x00, 0x00, 0x02, 0xAB, 0xCD,
    // item 3: 0,0 16x16 id 7 SS_ICON, static, text ordinal 0x1234
    0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x10, 0x00, 0x07, 0x00, 0x03, 0x00, 0x00, 0x00, 0x82, 0xFF, 0x34,
    0x12, 0x00};

TEST(DialogTemplateReader, ReadsEveryFieldOfAHandAssembledTemplate) {
    DialogTemplate dialog;
    ASSERT_EQ(ParseDialogTemplate(SMALL_TEMPLATE.data(), SMALL_TEMPLATE.size(), &dialog), DLGTPL_OK);
    EXPECT_EQ(dialog.style, static_cast<DWORD>(WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT));
    EXPECT_EQ(dialog.x, 5);
    EXPECT_EQ(dialog.y, 6);
    EXPECT_EQ(dialog.cx, 112);
    EXPECT_EQ(dialog.cy, 48);
    EXPECT_FALSE(dialog.menuIsOrdinal);
    EXPECT_EQ(dialog.menuName, "");
    EXPECT_EQ(dialog.className, "");
    EXPECT_EQ(dialog.caption, "Hi");
    EXPECT_EQ(dialog.pointSize, 10);
    EXPECT_EQ(dialog.faceName, "Helv");
    ASSERT_EQ(dialog.items.size(), 3u);

    const DialogItemTemplate& button = dialog.items[0];
    EXPECT_EQ(button.x, 1);
    EXPECT_EQ(button.y, 2);
    EXPECT_EQ(button.cx, 30);
    EXPECT_EQ(button.cy, 12);
    EXPECT_EQ(button.id, 1);
    EXPECT_EQ(button.style, static_cast<DWORD>(WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON));
    EXPECT_EQ(button.predefinedClass, DLGCLASS_BUTTON);
    EXPECT_EQ(button.className, "button");
    EXPECT_EQ(button.text, "OK");
    EXPECT_TRUE(button.extra.empty());

    const DialogItemTemplate& slider = dialog.items[1];
    EXPECT_EQ(slider.x, -3);
    EXPECT_EQ(slider.id, -1);
    EXPECT_EQ(slider.predefinedClass, DLGCLASS_NONE);
    EXPECT_EQ(slider.className, "slider");
    EXPECT_EQ(slider.text, "");
    EXPECT_EQ(slider.extra, (std::vector<BYTE>{0xAB, 0xCD}));

    const DialogItemTemplate& icon = dialog.items[2];
    EXPECT_EQ(icon.className, "static");
    EXPECT_TRUE(icon.textIsOrdinal);
    EXPECT_EQ(icon.textOrdinal, 0x1234);
}

TEST(DialogTemplateReader, EveryTruncationIsReportedAndClearsTheRecord) {
    // Each prefix in a buffer of its own size, so that a read past it is a sanitizer error.
    for (size_t length = 1; length < SMALL_TEMPLATE.size(); ++length) {
        std::vector<uint8_t> prefix(SMALL_TEMPLATE.begin(), SMALL_TEMPLATE.begin() + length);
        DialogTemplate dialog;
        dialog.caption = "stale";
        EXPECT_EQ(ParseDialogTemplate(prefix.data(), static_cast<DWORD>(prefix.size()), &dialog),
                  DLGTPL_TRUNCATED)
            << "length " << length;
        EXPECT_EQ(dialog.caption, "");
        EXPECT_TRUE(dialog.items.empty());
    }
    DialogTemplate dialog;
    EXPECT_EQ(ParseDialogTemplate(SMALL_TEMPLATE.data(), 0, &dialog), DLGTPL_TRUNCATED);
}

TEST(DialogTemplateReader, WithoutSetFontNoFontIsRead) {
    const std::vector<uint8_t> bytes = {0x00, 0x00, 0x00, 0x80, 0, 1, 0, 2, 0, 3, 0, 4, 0, 0, 0, 0};
    DialogTemplate dialog;
    ASSERT_EQ(ParseDialogTemplate(bytes.data(), bytes.size(), &dialog), DLGTPL_OK);
    EXPECT_EQ(dialog.pointSize, 0);
    EXPECT_EQ(dialog.faceName, "");
    EXPECT_TRUE(dialog.items.empty());
}

TEST(DialogTemplateReader, MenuGivenByOrdinal) {
    const std::vector<uint8_t> bytes = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0x2A, 0x00, 0, 0};
    DialogTemplate dialog;
    ASSERT_EQ(ParseDialogTemplate(bytes.data(), bytes.size(), &dialog), DLGTPL_OK);
    EXPECT_TRUE(dialog.menuIsOrdinal);
    EXPECT_EQ(dialog.menuOrdinal, 42);
}

TEST(DialogTemplateReader, RejectsAnUnknownClassByteAndMissingArguments) {
    std::vector<uint8_t> bytes = SMALL_TEMPLATE;
    const size_t firstClassByte = 39; // 25 bytes of header with caption and font, 14 fixed item bytes
    ASSERT_EQ(bytes[firstClassByte], DLGCLASS_BUTTON);
    bytes[firstClassByte] = 0x90;
    DialogTemplate dialog;
    EXPECT_EQ(ParseDialogTemplate(bytes.data(), bytes.size(), &dialog), DLGTPL_BAD_ITEM_CLASS);
    EXPECT_EQ(ParseDialogTemplate(nullptr, 10, &dialog), DLGTPL_NULL_ARGUMENT);
    EXPECT_EQ(ParseDialogTemplate(bytes.data(), bytes.size(), nullptr), DLGTPL_NULL_ARGUMENT);
}

TEST(DialogTemplateWriter, WritesWhatTheReaderReadsBack) {
    const DialogLayout layout = {WS_POPUP | DS_MODALFRAME | DS_SETFONT, 78, 28, 184, 84, "", 8, "Helv"};
    const std::vector<DialogItemLayout> items = {
        {-1, DLGCLASS_STATIC, nullptr, WS_CHILD | WS_VISIBLE | SS_CENTER, 0, 10, 184, 10, "Line"},
        {210, DLGCLASS_NONE, "slider", WS_CHILD | WS_VISIBLE, 4, 22, 80, 8, ""},
    };
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(WriteDialogTemplate(layout, items, &bytes));
    // Header 13 bytes, empty menu, class and caption, font 2 + 5; items 14 fixed + class + text + 1.
    EXPECT_EQ(bytes.size(), 13u + 3 + 7 + (14 + 1 + 5 + 1) + (14 + 7 + 1 + 1));

    DialogTemplate dialog;
    ASSERT_EQ(ParseDialogTemplate(bytes.data(), bytes.size(), &dialog), DLGTPL_OK);
    EXPECT_EQ(dialog.faceName, "Helv");
    ASSERT_EQ(dialog.items.size(), 2u);
    EXPECT_EQ(dialog.items[0].text, "Line");
    EXPECT_EQ(dialog.items[1].className, "slider");
    EXPECT_EQ(dialog.items[1].id, 210);
}

TEST(DialogTemplateWriter, RefusesMoreItemsThanTheCountByteHolds) {
    const DialogLayout layout = {WS_POPUP, 0, 0, 10, 10, "", 0, nullptr};
    std::vector<DialogItemLayout> items(256, {-1, DLGCLASS_STATIC, nullptr, 0, 0, 0, 1, 1, ""});
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(WriteDialogTemplate(layout, items, &bytes));
    items.pop_back();
    EXPECT_TRUE(WriteDialogTemplate(layout, items, &bytes));
}

} // namespace
