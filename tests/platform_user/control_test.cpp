// The built-in controls: the edit control's typing, selection, limits and notifications,
// buttons and their clicks, and static text, with pixel checks of tiny controls.
#include "platform/gdi.h"
#include "tests/platform_user/message_log.h"
#include "tests/platform_user/scripted_input.h"

namespace {

// Control gives each window it makes this one id, and Notifications filters by it. With two such
// controls in one test, their codes would come back mixed in a single list.
constexpr int16_t ID = 100;
constexpr uint32_t WHITE = 0xFFFFFF, BLACK = 0x000000, NAVY = 0x000080;

class ControlTest : public UserScreenTest {
  protected:
    HWND parent = 0;
    // The base fixture is set up first. The parent is a frameless popup at (0, 0), so its client
    // coordinates are also screen coordinates: a control's position can be used directly for
    // scripted clicks and for pixel reads.
    void SetUp() override {
        UserScreenTest::SetUp();
        parent = CreateTestWindow(WS_POPUP | WS_VISIBLE, 0, 0, 400, 300);
    }
    HWND Control(const char* cls, const char* text, DWORD style, int16_t x, int16_t y, int16_t w, int16_t h) {
        return CreateWindow(cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent, ID, TEST_INSTANCE,
                            nullptr);
    }
    // Reads at most 63 characters and the terminator; a longer text comes back cut off.
    std::string Text(HWND w) {
        char text[64];
        GetWindowText(w, text, sizeof text);
        return text;
    }
    // The notifications the parent got from the control.
    std::vector<WORD> Notifications(const MessageLog& log) {
        // A 16-bit WM_COMMAND carries the control's id in wParam, its window in the low word of
        // lParam and the notification code in the high word. Only the code is kept, in the order
        // of arrival.
        std::vector<WORD> codes;
        for (const LoggedMessage& m : log.Messages({parent}))
            if (m.message == WM_COMMAND && m.wParam == ID)
                codes.push_back(HIWORD(m.lParam));
        return codes;
    }
};

TEST_F(ControlTest, EditTypesAtTheCaretAndNotifiesEachChange) {
    HWND edit = Control("edit", "", WS_BORDER | ES_AUTOHSCROLL, 10, 10, 100, 20);
    MessageLog log;
    // The characters are sent straight to the window, so neither the focus nor RunQueue is needed.
    // The text goes "4", "42", "4", "47": four changes, and so four EN_CHANGE codes, the Backspace
    // included.
    SendMessage(edit, WM_CHAR, '4', 1);
    SendMessage(edit, WM_CHAR, '2', 1);
    SendMessage(edit, WM_CHAR, 8, 1); // Backspace
    SendMessage(edit, WM_CHAR, '7', 1);
    EXPECT_EQ(Text(edit), "47");
    EXPECT_EQ(Notifications(log), (std::vector<WORD>{EN_CHANGE, EN_CHANGE, EN_CHANGE, EN_CHANGE}));
    auto got = log.Messages({parent});
    ASSERT_FALSE(got.empty());
    // The first message the parent receives must already be the notification, and it must be sent,
    // not posted, so that the parent hears of the change before WM_CHAR returns.
    EXPECT_TRUE(SameMessages({got[0]}, {{parent, WM_COMMAND, ID, MAKELONG(edit, EN_CHANGE), SENT}}));
    EXPECT_EQ(SendMessage(edit, EM_GETMODIFY, 0, 0), TRUE);
}

TEST_F(ControlTest, EditBackspaceAtTheStartChangesNothing) {
    HWND edit = Control("edit", "", WS_BORDER, 10, 10, 100, 20);
    // Setting the text raises EN_CHANGE itself, so it has to come before the log is made. It also
    // leaves the caret at 0, which is what gives Backspace nothing to delete.
    SetWindowText(edit, "5");
    MessageLog log;
    SendMessage(edit, WM_CHAR, 8, 1);
    EXPECT_EQ(Text(edit), "5");
    EXPECT_TRUE(Notifications(log).empty());
}

TEST_F(ControlTest, EditSetTextIsNotAUserChange) {
    HWND edit = Control("edit", "", WS_BORDER, 10, 10, 100, 20);
    // Typing sets the modified flag and moves the caret to 1. Without this step the FALSE and the
    // (0, 0) expected below would hold even if SetWindowText reset nothing.
    SendMessage(edit, WM_CHAR, '1', 1);
    MessageLog log;
    SetWindowText(edit, "-35");
    EXPECT_EQ(Notifications(log), (std::vector<WORD>{EN_CHANGE}));
    EXPECT_EQ(SendMessage(edit, EM_GETMODIFY, 0, 0), FALSE);
    EXPECT_EQ(SendMessage(edit, EM_GETSEL, 0, 0), MAKELONG(0, 0)) << "the caret at the start";
    SendMessage(edit, EM_SETMODIFY, 1, 0);
    EXPECT_EQ(SendMessage(edit, EM_GETMODIFY, 0, 0), TRUE);
}

TEST_F(ControlTest, EditSelectionBySetSel) {
    HWND edit = Control("edit", "12345", WS_BORDER, 10, 10, 100, 20);
    // The 16-bit form of EM_SETSEL packs both ends into lParam, the start in the low word and the
    // end in the high word. EM_GETSEL returns them packed the same way.
    SendMessage(edit, EM_SETSEL, 0, MAKELONG(1, 3));
    EXPECT_EQ(SendMessage(edit, EM_GETSEL, 0, 0), MAKELONG(1, 3));
    SendMessage(edit, EM_SETSEL, 0, MAKELONG(0, 0x7FFF));
    EXPECT_EQ(SendMessage(edit, EM_GETSEL, 0, 0), MAKELONG(0, 5)) << "clamped to the text";
    SendMessage(edit, EM_SETSEL, 0, MAKELONG(4, 2));
    EXPECT_EQ(SendMessage(edit, EM_GETSEL, 0, 0), MAKELONG(2, 4)) << "start and end in order";
    // The call before gave 4 and then 2, so the caret stands at 2, the second value, although it
    // is the smaller. Dropping the selection must therefore leave (2, 2) and not (4, 4).
    SendMessage(edit, EM_SETSEL, 0, MAKELONG(-1, 0));
    EXPECT_EQ(SendMessage(edit, EM_GETSEL, 0, 0), MAKELONG(2, 2)) << "-1: no selection, caret kept";
    SendMessage(edit, EM_SETSEL, 0, MAKELONG(0, 0x7FFF));
    SendMessage(edit, WM_CHAR, '9', 1);
    EXPECT_EQ(Text(edit), "9") << "typing replaces the selection";
}

TEST_F(ControlTest, EditArrowsHomeEndDeleteAndShiftSelection) {
    HWND edit = Control("edit", "abcd", WS_BORDER, 10, 10, 100, 20);
    SetFocus(edit);
    // End puts the caret at 4 and Left at 3. The two shifted Lefts hold the anchor at 3 and take
    // the caret to 1, which selects "bc".
    ScriptKey(VK_END);
    ScriptKey(VK_LEFT);
    ScriptKeyDown(VK_SHIFT);
    ScriptKey(VK_LEFT, true);
    ScriptKey(VK_LEFT, true);
    ScriptKeyUp(VK_SHIFT);
    RunQueue();
    EXPECT_EQ(SendMessage(edit, EM_GETSEL, 0, 0), MAKELONG(1, 3));
    // With a selection, Delete removes just the selection and not the character after it as well:
    // "abcd" becomes "ad". Without one, after Home, it removes the character to the right of the
    // caret.
    ScriptKey(VK_DELETE);
    RunQueue();
    EXPECT_EQ(Text(edit), "ad");
    ScriptKey(VK_HOME);
    ScriptKey(VK_DELETE);
    RunQueue();
    EXPECT_EQ(Text(edit), "d");
    ScriptKey(VK_END);
    ScriptKey(VK_DELETE); // nothing after the caret
    ScriptKey(VK_RIGHT);
    RunQueue();
    EXPECT_EQ(Text(edit), "d");
    EXPECT_EQ(SendMessage(edit, EM_GETSEL, 0, 0), MAKELONG(1, 1));
}

TEST_F(ControlTest, EditArrowWithoutShiftEndsTheSelection) {
    HWND edit = Control("edit", "abcd", WS_BORDER, 10, 10, 100, 20);
    SetFocus(edit);
    SendMessage(edit, EM_SETSEL, 0, MAKELONG(1, 3));
    // The selection collapses to its near edge instead of the caret moving one character: Left
    // from (1, 3) gives 1, not 2, and Right below gives 3, not 4.
    ScriptKey(VK_LEFT);
    RunQueue();
    EXPECT_EQ(SendMessage(edit, EM_GETSEL, 0, 0), MAKELONG(1, 1));
    SendMessage(edit, EM_SETSEL, 0, MAKELONG(1, 3));
    ScriptKey(VK_RIGHT);
    RunQueue();
    EXPECT_EQ(SendMessage(edit, EM_GETSEL, 0, 0), MAKELONG(3, 3));
}

TEST_F(ControlTest, EditWithoutAutoScrollHoldsOnlyWhatItShows) {
    // 30 pixels with a border: 28 of client, 26 for text, four 6-pixel characters.
    HWND edit = Control("edit", "", WS_BORDER, 10, 10, 30, 20);
    // Four characters take 24 of the 26 pixels; a fifth would need 30, so the last '5' is the one
    // refused.
    for (char c : std::string("-1005"))
        SendMessage(edit, WM_CHAR, static_cast<WPARAM>(c), 1);
    EXPECT_EQ(Text(edit), "-100");
    EXPECT_EQ(ScriptBeeps(), 1u) << "the fifth character is refused with a beep";
}

TEST_F(ControlTest, EditWithAutoScrollIsLimitedByTheTextLimit) {
    HWND edit = Control("edit", "", WS_BORDER | ES_AUTOHSCROLL, 10, 10, 30, 20);
    // Six characters need 36 pixels in the same narrow control, so with ES_AUTOHSCROLL the width
    // no longer sets the limit. The single beep counted at the end also shows that none of these
    // six was refused.
    for (char c : std::string("123456"))
        SendMessage(edit, WM_CHAR, static_cast<WPARAM>(c), 1);
    EXPECT_EQ(Text(edit), "123456");
    // The limit counts the whole text, not further typing: with six characters present, a limit of
    // 7 lets in the '7' and refuses the '8'.
    SendMessage(edit, EM_LIMITTEXT, 7, 0);
    SendMessage(edit, WM_CHAR, '7', 1);
    SendMessage(edit, WM_CHAR, '8', 1);
    EXPECT_EQ(Text(edit), "1234567");
    EXPECT_EQ(ScriptBeeps(), 1u);
}

TEST_F(ControlTest, EditClickPlacesTheCaretAndDragSelects) {
    HWND edit = Control("edit", "abcdef", WS_BORDER, 10, 10, 100, 20);
    // Client origin (11, 11); text from x = 1; a click at 2.5 characters lands after "ab" or "abc".
    ScriptButtonDown(11 + 1 + 13, 20);
    // Character cells are 6 pixels wide. The press 13 pixels into the text falls just past the
    // second cell, giving position 2; 30 pixels is exactly five cells, so the drag ends at 5.
    ScriptMouseMove(11 + 1 + 30, 20);
    ScriptButtonUp(11 + 1 + 30, 20);
    RunQueue();
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_EQ(SendMessage(edit, EM_GETSEL, 0, 0), MAKELONG(2, 5));
    // The edit captures the mouse during a drag and must let go on release, or later mouse input
    // would keep going to it.
    EXPECT_EQ(GetCapture(), 0);
}

TEST_F(ControlTest, EditFocusNotifications) {
    HWND edit = Control("edit", "", WS_BORDER, 10, 10, 100, 20);
    MessageLog log;
    SetFocus(edit);
    SetFocus(parent);
    EXPECT_EQ(Notifications(log), (std::vector<WORD>{EN_SETFOCUS, EN_KILLFOCUS}));
    // A dialog asks for these codes to decide which keys to leave to the control and whether to
    // select its text when Tab brings the focus there.
    EXPECT_EQ(SendMessage(edit, WM_GETDLGCODE, 0, 0), DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS);
}

TEST_F(ControlTest, EditPaintsTextSelectionAndCaret) {
    // 14 x 15 without a border: text at (1, 1), two characters "ab" selected.
    HWND edit = Control("edit", "ab", 0, 0, 0, 14, 15);
    RunQueue();
    SetFocus(edit);
    SendMessage(edit, EM_SETSEL, 0, MAKELONG(0, 2));
    RunQueue();
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 14; ++x) {
            uint32_t p = At(x, y);
            // Two cells of 6 by 13 pixels from (1, 1) cover x 1 to 12 and y 1 to 13. The caret
            // after them takes column 13, the last one of the 14-pixel control.
            bool band = x >= 1 && x < 13 && y >= 1 && y < 14;
            bool caret = x == 13 && y >= 1 && y < 14;
            if (caret) {
                EXPECT_EQ(p, BLACK) << x << "," << y;
            } else if (band) {
                EXPECT_TRUE(p == NAVY || p == WHITE) << x << "," << y;
            } else {
                EXPECT_EQ(p, WHITE) << x << "," << y;
            }
        }
    // The loop above would accept a solid navy band, so the white pixels are counted to prove that
    // letters were drawn in it.
    int ink = 0;
    for (int y = 1; y < 14; ++y)
        for (int x = 1; x < 13; ++x)
            ink += At(x, y) == WHITE;
    EXPECT_GT(ink, 10) << "the letters show white on the band";
    SetFocus(parent);
    RunQueue();
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 14; ++x)
            EXPECT_TRUE(At(x, y) == WHITE || (At(x, y) == BLACK && x >= 1 && x < 13 && y >= 1 && y < 14))
                << "without the focus: black text on white, no band, no caret " << x << "," << y;
}

TEST_F(ControlTest, PushButtonClickAndReleaseOutside) {
    HWND button = Control("button", "OK", BS_PUSHBUTTON, 10, 10, 60, 20);
    MessageLog log;
    // The button covers x 10 to 69 and y 10 to 29. The second release, at (200, 200), still
    // reaches it through the mouse capture, which lets it come up without reporting a click.
    ScriptClick(30, 20);
    ScriptButtonDown(30, 20);
    ScriptMouseMove(200, 200);
    ScriptButtonUp(200, 200);
    RunQueue();
    EXPECT_EQ(Notifications(log), (std::vector<WORD>{BN_CLICKED})) << "only the first press and release";
    EXPECT_EQ(GetCapture(), 0);
    EXPECT_EQ(GetFocus(), button);
}

TEST_F(ControlTest, PushButtonSpaceBar) {
    HWND button = Control("button", "OK", BS_PUSHBUTTON, 10, 10, 60, 20);
    SetFocus(button);
    ScriptKey(VK_SPACE);
    // Scripted keys wait until RunQueue, so a log made after ScriptKey still sees the click.
    MessageLog log;
    RunQueue();
    EXPECT_EQ(Notifications(log), (std::vector<WORD>{BN_CLICKED}));
}

TEST_F(ControlTest, ButtonStatesAndCodes) {
    HWND push = Control("button", "OK", BS_PUSHBUTTON, 10, 10, 60, 20);
    HWND def = Control("button", "OK", BS_DEFPUSHBUTTON, 10, 40, 60, 20);
    HWND radio = Control("button", "R", BS_RADIOBUTTON, 10, 70, 60, 20);
    EXPECT_EQ(SendMessage(push, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
    EXPECT_EQ(SendMessage(def, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
    EXPECT_EQ(SendMessage(radio, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_RADIOBUTTON);
    EXPECT_EQ(SendMessage(radio, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    SendMessage(radio, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_EQ(SendMessage(radio, BM_GETCHECK, 0, 0), BST_CHECKED);
    // Changing the style must change the dialog code too, since that code tells a dialog which
    // button is the default.
    SendMessage(push, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    EXPECT_EQ(SendMessage(push, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
    SendMessage(push, BM_SETSTATE, TRUE, 0);
    // BM_GETSTATE can return check and focus bits as well, hence the mask.
    EXPECT_EQ(SendMessage(push, BM_GETSTATE, 0, 0) & BST_PUSHED, BST_PUSHED);
}

TEST_F(ControlTest, PlainRadioButtonLeavesItsCheckToTheParent) {
    HWND radio = Control("button", "R", BS_RADIOBUTTON, 10, 10, 60, 20);
    MessageLog log;
    ScriptClick(20, 20);
    RunQueue();
    EXPECT_EQ(Notifications(log), (std::vector<WORD>{BN_CLICKED}));
    // BS_RADIOBUTTON only reports the click; the parent has to set the check. The automatic style
    // tested further down does it by itself.
    EXPECT_EQ(SendMessage(radio, BM_GETCHECK, 0, 0), BST_UNCHECKED);
}

TEST_F(ControlTest, RadioDoubleClickNotifies) {
    Control("button", "R", BS_RADIOBUTTON, 10, 10, 60, 20);
    MessageLog log;
    ScriptClick(20, 20);
    ScriptClick(20, 20, 50);
    RunQueue();
    // The second press arrives as a double click and gives BN_DOUBLECLICKED in place of a second
    // BN_CLICKED.
    EXPECT_EQ(Notifications(log), (std::vector<WORD>{BN_CLICKED, BN_DOUBLECLICKED}));
}

TEST_F(ControlTest, AutomaticRadioButtonsKeepOneOfTheirGroupOn) {
    // WS_GROUP on A alone starts a group that B belongs to as the next sibling. Turning B on must
    // therefore clear A with no help from the parent.
    HWND a = CreateWindow("button", "A", WS_CHILD | WS_VISIBLE | WS_GROUP | BS_AUTORADIOBUTTON, 10, 10, 60,
                          20, parent, 1, TEST_INSTANCE, nullptr);
    HWND b = CreateWindow("button", "B", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, 10, 30, 60, 20, parent,
                          2, TEST_INSTANCE, nullptr);
    ScriptClick(20, 15);
    RunQueue();
    EXPECT_EQ(SendMessage(a, BM_GETCHECK, 0, 0), BST_CHECKED);
    ScriptClick(20, 35);
    RunQueue();
    EXPECT_EQ(SendMessage(a, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), BST_CHECKED);
}

TEST_F(ControlTest, StaticTextIsAlignedAndTransparentToTheMouse) {
    HWND left = Control("static", "A", SS_LEFT, 0, 0, 18, 13);
    Control("static", "A", SS_CENTER, 0, 20, 18, 13);
    Control("static", "A", SS_RIGHT, 0, 40, 18, 13);
    RunQueue();
    for (int row = 0; row < 3; ++row) {
        // Each control is 18 pixels wide, three 6-pixel cells, so a single letter starts at 0, at
        // (18 - 6) / 2 = 6 or at 18 - 6 = 12. The row number therefore doubles as the cell number.
        int cell = row; // the letter's cell: left, middle, right
        int ink = 0;
        for (int y = 0; y < 13; ++y)
            for (int x = 0; x < 18; ++x) {
                uint32_t p = At(x, row * 20 + y);
                bool inCell = x >= cell * 6 && x < cell * 6 + 6;
                if (!inCell) {
                    EXPECT_EQ(p, WHITE) << row << ": " << x << "," << y;
                }
                ink += p == BLACK;
            }
        EXPECT_GT(ink, 5) << row;
    }
    // HTTRANSPARENT passes the mouse on to the window beneath, so a label never takes a click.
    EXPECT_EQ(SendMessage(left, WM_NCHITTEST, 0, MAKELONG(2, 2)), HTTRANSPARENT);
    EXPECT_EQ(SendMessage(left, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
}

TEST_F(ControlTest, StaticMnemonicIsUnderlinedAndNotShown) {
    // The control is two cells wide, so an '&' drawn as a character would push ink into the second
    // cell, which the last loop requires to be white.
    Control("static", "&A", SS_LEFT, 0, 0, 12, 13);
    RunQueue();
    for (int x = 0; x < 12; ++x) {
        EXPECT_EQ(At(x, 11), x < 6 ? BLACK : WHITE) << "underline under the A only, " << x;
    }
    for (int y = 0; y < 13; ++y)
        for (int x = 6; x < 12; ++x)
            EXPECT_EQ(At(x, y), WHITE) << "no '&' drawn " << x << "," << y;
}

TEST_F(ControlTest, StaticTextChangesRepaint) {
    HWND s = Control("static", "A", SS_LEFT, 0, 0, 12, 13);
    RunQueue();
    // An empty text draws nothing, so the old "A" goes away only if the change also erases the
    // background.
    SetWindowText(s, "");
    RunQueue();
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 12; ++x)
            EXPECT_EQ(At(x, y), WHITE) << x << "," << y;
}

} // namespace
