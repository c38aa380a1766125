// The style bits are one set whichever public header a file includes first: the window
// manager's header comes first here, and every bit the dialog templates carry must
// still be there, with the value the window manager tests.
#include "platform/user.h"
// Second on purpose: the order that would hide bits if either header kept a guarded copy.
#include "platform/dialog_template.h"
#include <bit>
#include <gtest/gtest.h>

namespace {

struct NamedStyle {
    const char* name;
    DWORD bits;
};

// Every window style that is a single bit of its own.
constexpr NamedStyle SINGLE_BIT_WINDOW_STYLES[] = {
    {"WS_POPUP", WS_POPUP},
    {"WS_CHILD", WS_CHILD},
    {"WS_MINIMIZE", WS_MINIMIZE},
    {"WS_VISIBLE", WS_VISIBLE},
    {"WS_DISABLED", WS_DISABLED},
    {"WS_CLIPSIBLINGS", WS_CLIPSIBLINGS},
    {"WS_CLIPCHILDREN", WS_CLIPCHILDREN},
    {"WS_MAXIMIZE", WS_MAXIMIZE},
    {"WS_BORDER", WS_BORDER},
    {"WS_DLGFRAME", WS_DLGFRAME},
    {"WS_VSCROLL", WS_VSCROLL},
    {"WS_HSCROLL", WS_HSCROLL},
    {"WS_SYSMENU", WS_SYSMENU},
    {"WS_THICKFRAME", WS_THICKFRAME},
    {"WS_GROUP", WS_GROUP},
    {"WS_TABSTOP", WS_TABSTOP},
};

TEST(WindowStyles, EachWindowStyleIsItsOwnBit) {
    DWORD seen = 0;
    for (const NamedStyle& style : SINGLE_BIT_WINDOW_STYLES) {
        SCOPED_TRACE(style.name);
        EXPECT_EQ(std::popcount(style.bits), 1);
        EXPECT_EQ(seen & style.bits, 0u) << "shares a bit with an earlier style";
        seen |= style.bits;
    }
}

TEST(WindowStyles, CompositeStylesAreTheirParts) {
    EXPECT_EQ(WS_CAPTION, WS_BORDER | WS_DLGFRAME);
    // The minimise and maximise boxes share their bits with WS_GROUP and WS_TABSTOP.
    EXPECT_EQ(WS_OVERLAPPEDWINDOW,
              WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_GROUP | WS_TABSTOP);
}

TEST(WindowStyles, ControlAndDialogStylesTheTemplatesCarryAreDefined) {
    // Control styles are numbered kinds in the low bits, not flags.
    constexpr DWORD BUTTON_KINDS[] = {BS_PUSHBUTTON,   BS_DEFPUSHBUTTON, BS_CHECKBOX,
                                      BS_AUTOCHECKBOX, BS_RADIOBUTTON,   BS_3STATE,
                                      BS_AUTO3STATE,   BS_GROUPBOX,      BS_AUTORADIOBUTTON};
    for (size_t i = 1; i < std::size(BUTTON_KINDS); ++i)
        EXPECT_LT(BUTTON_KINDS[i - 1], BUTTON_KINDS[i]);
    constexpr DWORD STATIC_KINDS[] = {SS_LEFT, SS_CENTER, SS_RIGHT, SS_ICON, SS_LEFTNOWORDWRAP};
    for (size_t i = 1; i < std::size(STATIC_KINDS); ++i)
        EXPECT_LT(STATIC_KINDS[i - 1], STATIC_KINDS[i]);
    EXPECT_EQ(SS_NOPREFIX & 0x0F, 0u);
    EXPECT_EQ(ES_MULTILINE & (ES_CENTER | ES_RIGHT | ES_AUTOHSCROLL), 0u);
    EXPECT_EQ(DS_NOIDLEMSG & (DS_ABSALIGN | DS_SYSMODAL | DS_LOCALEDIT | DS_SETFONT | DS_MODALFRAME), 0u);
}

} // namespace
