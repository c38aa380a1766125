// The dialog utilities on real windows of the stand-in: number fields, the answer to a
// bad entry, user edits, centring, input polling, the message pump and rectangles.
#include "platform/display.h"
#include "platform/user.h"
#include "tests/platform_user/message_log.h"
#include "tests/platform_user/scripted_input.h"
#include "ui/dialog_utils.h"

namespace {

constexpr int16_t FIELD = 100;

// A window of the system's dialog class with a single edit control, enough for the functions that
// take a dialog and a control id. Both are created anew for each test.
class DialogUtilsTest : public UserTest {
  protected:
    HWND dialog = 0, field = 0;
    void SetUp() override {
        UserTest::SetUp();
        dialog = CreateWindow("#32770", "", WS_POPUP | WS_VISIBLE, 100, 100, 200, 100, 0, 0, TEST_INSTANCE,
                              nullptr);
        field = CreateWindow("edit", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 60, 20, dialog, FIELD,
                             TEST_INSTANCE, nullptr);
        ASSERT_NE(field, 0);
    }
    std::string Text() {
        char text[64];
        GetDlgItemText(dialog, FIELD, text, sizeof text);
        return text;
    }
    // The start is in the low word and the end in the high word, so it compares directly with
    // MAKELONG(start, end).
    LRESULT Selection() { return SendMessage(field, EM_GETSEL, 0, 0); }
};

// One text and its expected outcome. There are three kinds: accepted (ok and written), out of
// range (not ok, but the clamped number is written) and unparsable (not ok, nothing written, so
// `value` is not looked at).
struct NumberCase {
    const char* text;
    BOOL ok;
    bool written;
    int32_t value;
};

TEST_F(DialogUtilsTest, ReadNumberFieldAcceptsOnlyWholeNumbersInRange) {
    // Blanks, tabs and line feeds are skipped before the number, but a blank after it spoils the
    // text. One sign is allowed and needs a digit after it. Leading zeros do not make the number
    // octal.
    const NumberCase cases[] = {
        {" 42", TRUE, true, 42},
        {"\t\n42", TRUE, true, 42},
        {"+7", TRUE, true, 7},
        {"-100", TRUE, true, -100},
        {"100", TRUE, true, 100},
        {"42 ", FALSE, false, 0},
        {"4x", FALSE, false, 0},
        {"-", FALSE, false, 0},
        {"", FALSE, false, 0},
        {"+", FALSE, false, 0},
        {"--5", FALSE, false, 0},
        {"150", FALSE, true, 100},
        {"-250", FALSE, true, -100},
        {"99999999999", FALSE, true, 100},
        {"-99999999999", FALSE, true, -100},
        {"101", FALSE, true, 100},
        {"-101", FALSE, true, -100},
        {"007", TRUE, true, 7},
    };
    for (const NumberCase& c : cases) {
        SetDlgItemText(dialog, FIELD, c.text);
        // Outside -100..100, so no number the function could write is mistaken for an untouched
        // variable.
        int32_t value = 12345;
        EXPECT_EQ(ReadNumberField(dialog, FIELD, -100, 100, &value, FALSE), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(value, c.written ? c.value : 12345) << '"' << c.text << '"';
        EXPECT_EQ(Text(), c.text) << "without rewrite the field keeps its text";
    }
}

// The text is too large for 32 bits, so parsing stops at INT32_MAX or INT32_MIN instead of
// wrapping. Only the bounds then decide the answer: the widest ones accept the saturated number,
// while -100..100 clamps it and answers FALSE.
TEST_F(DialogUtilsTest, ReadNumberFieldSaturatesBeforeClamping) {
    SetDlgItemText(dialog, FIELD, "99999999999");
    int32_t value = 0;
    EXPECT_TRUE(ReadNumberField(dialog, FIELD, INT32_MIN, INT32_MAX, &value, FALSE));
    EXPECT_EQ(value, INT32_MAX) << "saturated, and then within the widest bounds";
    SetDlgItemText(dialog, FIELD, "-99999999999");
    EXPECT_TRUE(ReadNumberField(dialog, FIELD, INT32_MIN, INT32_MAX, &value, FALSE));
    EXPECT_EQ(value, INT32_MIN);
    SetDlgItemText(dialog, FIELD, "99999999999");
    EXPECT_FALSE(ReadNumberField(dialog, FIELD, -100, 100, &value, FALSE));
    EXPECT_EQ(value, 100) << "saturated, then clamped to the maximum";
    // The minimum itself must parse exactly, although its magnitude, 2147483648, is one more than
    // INT32_MAX.
    SetDlgItemText(dialog, FIELD, "-2147483648");
    EXPECT_TRUE(ReadNumberField(dialog, FIELD, INT32_MIN, INT32_MAX, &value, FALSE));
    EXPECT_EQ(value, INT32_MIN);
}

// With the last argument TRUE a clamped number also replaces the field's text. The answer is still
// FALSE, so the caller learns that the entry was out of range.
TEST_F(DialogUtilsTest, ReadNumberFieldRewritesTheClampedNumber) {
    int32_t value = 0;
    SetDlgItemText(dialog, FIELD, "150");
    EXPECT_FALSE(ReadNumberField(dialog, FIELD, -100, 100, &value, TRUE));
    EXPECT_EQ(value, 100);
    EXPECT_EQ(Text(), "100");
    SetDlgItemText(dialog, FIELD, "-250");
    EXPECT_FALSE(ReadNumberField(dialog, FIELD, -100, 100, &value, TRUE));
    EXPECT_EQ(value, -100);
    EXPECT_EQ(Text(), "-100");
    SetDlgItemText(dialog, FIELD, "4x");
    EXPECT_FALSE(ReadNumberField(dialog, FIELD, -100, 100, &value, TRUE));
    EXPECT_EQ(Text(), "4x") << "an unparsable text is never rewritten";
    SetDlgItemText(dialog, FIELD, "55");
    EXPECT_TRUE(ReadNumberField(dialog, FIELD, -100, 100, &value, TRUE));
    EXPECT_EQ(Text(), "55");
}

// EN_CHANGE comes for the program's own changes as well as for typing, so the edit control's
// modify flag has to tell them apart. Setting the text leaves the flag clear, a typed character
// sets it, and EM_SETMODIFY with 0 clears it again.
TEST_F(DialogUtilsTest, IsUserEditAsksTheModifyFlagOnlyForChanges) {
    MessageLog log;
    EXPECT_FALSE(IsUserEdit(dialog, FIELD, field, EN_SETFOCUS));
    EXPECT_TRUE(SameMessages(log.Messages({field}), {})) << "nothing is sent for other notifications";
    SetDlgItemText(dialog, FIELD, "5");
    EXPECT_FALSE(IsUserEdit(dialog, FIELD, field, EN_CHANGE)) << "the program's own text";
    SendMessage(field, WM_CHAR, '3', 1);
    EXPECT_TRUE(IsUserEdit(dialog, FIELD, field, EN_CHANGE)) << "typed by the user";
    SendMessage(field, EM_SETMODIFY, 0, 0);
    EXPECT_FALSE(IsUserEdit(dialog, FIELD, field, EN_CHANGE));
}

TEST_F(DialogUtilsTest, RejectFieldEntryLetsALoneMinusPass) {
    SetDlgItemText(dialog, FIELD, "-");
    // The caret is put after the minus first, so that a select-all would show as 0..1 instead of
    // 1..1.
    SendMessage(field, EM_SETSEL, 0, MAKELONG(1, 1));
    RejectFieldEntry(dialog, FIELD, TRUE, TRUE);
    EXPECT_EQ(GetFocus(), field);
    EXPECT_EQ(Selection(), MAKELONG(1, 1)) << "no selection";
    EXPECT_EQ(ScriptBeeps(), 0u) << "no beep";
}

// Each rejection must focus the field, select its whole text and beep exactly once; `beeps`
// carries the running total from one rejection to the next.
TEST_F(DialogUtilsTest, RejectFieldEntrySelectsAndBeeps) {
    const char* texts[] = {"", "-5x", "150"};
    DWORD beeps = 0;
    for (const char* text : texts) {
        SetDlgItemText(dialog, FIELD, text);
        // Focus is taken away so that the field can only get it back from RejectFieldEntry.
        SetFocus(0);
        RejectFieldEntry(dialog, FIELD, TRUE, TRUE);
        EXPECT_EQ(GetFocus(), field);
        EXPECT_EQ(Selection(), MAKELONG(0, std::string(text).size())) << text;
        EXPECT_EQ(ScriptBeeps(), ++beeps) << text;
    }
    SetDlgItemText(dialog, FIELD, "-");
    RejectFieldEntry(dialog, FIELD, TRUE, FALSE);
    EXPECT_EQ(Selection(), MAKELONG(0, 1));
    EXPECT_EQ(ScriptBeeps(), ++beeps) << "a lone minus beeps when not allowed";
    // The field still holds the lone minus and the last argument would let it pass, but with the
    // third argument FALSE the text is not looked at, so it beeps.
    RejectFieldEntry(dialog, FIELD, FALSE, TRUE);
    EXPECT_EQ(ScriptBeeps(), ++beeps) << "without examining the text";
}

TEST_F(DialogUtilsTest, FocusFieldSelectAllSelectsWithoutBeep) {
    SetDlgItemText(dialog, FIELD, "-35");
    // Opened after the text is set, so the log holds just what FocusFieldSelectAll causes.
    MessageLog log;
    FocusFieldSelectAll(dialog, FIELD);
    auto got = log.Messages({field}, {WM_PAINT, WM_NCPAINT, WM_ERASEBKGND});
    EXPECT_EQ(GetFocus(), field);
    // The message asks for an end of 0x7FFF, and the control cuts it to the text's length, 3 for
    // "-35".
    EXPECT_EQ(Selection(), MAKELONG(0, 3));
    EXPECT_EQ(ScriptBeeps(), 0u);
    EXPECT_TRUE(SameMessages(got, {
                                      {field, WM_SETFOCUS, 0, 0, SENT},
                                      {field, EM_SETSEL, 0, MAKELONG(0, 0x7FFF), SENT},
                                  }));
}

// Places windows on the 640 x 480 screen and reads back their screen rectangles. The owner given
// to a popup is the window it is centred on.
class CenterTest : public UserTest {
  protected:
    HWND Popup(int16_t x, int16_t y, int16_t w, int16_t h, HWND owner = 0) {
        return CreateTestWindow(WS_POPUP, x, y, w, h, owner);
    }
    RECT RectOf(HWND w) {
        RECT r;
        GetWindowRect(w, &r);
        return r;
    }
};

// Half of the free space goes before the window: 100 + (300 - 100) / 2 = 200 across and 50 + (200
// - 60) / 2 = 120 down.
TEST_F(CenterTest, CentresOnTheParent) {
    HWND parent = Popup(100, 50, 300, 200);
    HWND w = Popup(0, 0, 100, 60, parent);
    CenterOnParent(w, CENTER_HORZ | CENTER_VERT);
    EXPECT_EQ(RectOf(w).left, 200);
    EXPECT_EQ(RectOf(w).top, 120);
    EXPECT_EQ(RectOf(w).right, 300) << "the size is kept";
}

TEST_F(CenterTest, UpperThirdAndFlagsOneAtATime) {
    HWND parent = Popup(0, 100, 400, 300);
    HWND w = Popup(5, 7, 100, 120, parent);
    // The upper-third flag puts a third of the free height above the window instead of half; plain
    // centring would give 100 + 180 / 2 = 190.
    CenterOnParent(w, CENTER_VERT | CENTER_UPPER_THIRD);
    EXPECT_EQ(RectOf(w).top, 160) << "100 + 180 / 3";
    EXPECT_EQ(RectOf(w).left, 5) << "horizontal left alone";
    CenterOnParent(w, CENTER_HORZ | 0x0C);
    EXPECT_EQ(RectOf(w).left, 150);
    EXPECT_EQ(RectOf(w).top, 160);
    CenterOnParent(w, CENTER_UPPER_THIRD);
    EXPECT_EQ(RectOf(w).top, 160) << "the third alone does nothing";
}

// The free space is negative here and counts as none. Halving it would give 100 + (80 - 200) / 2 =
// 40 for the left edge, outside the parent.
TEST_F(CenterTest, LargerThanTheParentStartsAtItsEdge) {
    HWND parent = Popup(100, 50, 80, 40);
    HWND w = Popup(0, 0, 200, 100, parent);
    CenterOnParent(w, CENTER_HORZ | CENTER_VERT);
    EXPECT_EQ(RectOf(w).left, 100);
    EXPECT_EQ(RectOf(w).top, 50);
}

// Centring alone puts the left edge at 560 + 25 = 585 and the right at 735, so the window is
// pulled back to 490..640; likewise 470..570 becomes 380..480 down the screen. For the 700 x 500
// window the pull would end at -60 and -20, so both stop at 0 and the far edges stay off the
// screen.
TEST_F(CenterTest, KeptFromTheRightAndBottomScreenEdges) {
    HWND parent = Popup(560, 420, 200, 200);
    HWND w = Popup(0, 0, 150, 100, parent);
    CenterOnParent(w, CENTER_HORZ | CENTER_VERT);
    EXPECT_EQ(RectOf(w).right, 640);
    EXPECT_EQ(RectOf(w).bottom, 480);
    HWND huge = Popup(0, 0, 700, 500, parent);
    CenterOnParent(huge, CENTER_HORZ | CENTER_VERT);
    EXPECT_EQ(RectOf(huge).left, 0) << "raised to 0";
    EXPECT_EQ(RectOf(huge).top, 0);
}

// Centring gives -200 + 50 = -150 and -100 + 25 = -75, and these stand: a window that does not
// pass the right or bottom edge is not moved.
TEST_F(CenterTest, LeftAndTopOverflowIsNotCorrected) {
    HWND parent = Popup(-200, -100, 200, 100);
    HWND w = Popup(0, 0, 100, 50, parent);
    CenterOnParent(w, CENTER_HORZ | CENTER_VERT);
    EXPECT_EQ(RectOf(w).left, -150);
    EXPECT_EQ(RectOf(w).top, -75);
}

// The desktop's size takes the parent's place: (640 - 100) / 2 = 270 and (480 - 80) / 2 = 200.
TEST_F(CenterTest, WithoutParentTheDesktop) {
    HWND w = Popup(0, 0, 100, 80);
    CenterOnParent(w, CENTER_HORZ | CENTER_VERT);
    EXPECT_EQ(RectOf(w).left, 270);
    EXPECT_EQ(RectOf(w).top, 200);
}

// A child is moved to (75, 75) in its parent's client area, which reads back as 175 on the screen.
// Moving it with screen coordinates would add the parent's 100 twice and give 275.
TEST_F(CenterTest, ChildWindowsMoveInTheirParentsClientCoordinates) {
    HWND parent = Popup(100, 100, 200, 200);
    HWND child = CreateTestWindow(WS_CHILD, 0, 0, 50, 50, parent, 1);
    CenterOnParent(child, CENTER_HORZ | CENTER_VERT);
    EXPECT_EQ(RectOf(child).left, 175);
    EXPECT_EQ(RectOf(child).top, 175);
}

// A visible window with the focus, so that scripted keys have somewhere to go. Its first paint is
// pumped out beforehand, leaving the queue to what each test puts in.
class PendingTest : public UserTest {
  protected:
    HWND w = 0;
    void SetUp() override {
        UserTest::SetUp();
        w = CreateTestWindow(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
        SetFocus(w);
        PumpPendingMessages(FALSE); // the first paint
    }
};

TEST_F(PendingTest, NothingWaiting) {
    EXPECT_FALSE(IsInputPending(QS_KEY | QS_MOUSEBUTTON, FALSE));
}

TEST_F(PendingTest, AKeyPressCounts) {
    ScriptKeyDown('A');
    DisplayWaitForInput();
    EXPECT_TRUE(IsInputPending(QS_KEY | QS_MOUSEBUTTON, FALSE));
    // The key press must still be the first message, since asking about input may not consume it.
    MSG m;
    EXPECT_TRUE(PeekMessage(&m, 0, 0, 0, PM_NOREMOVE)) << "nothing was removed";
    EXPECT_EQ(m.message, static_cast<UINT>(WM_KEYDOWN));
}

// QS_KEY covers releases as well as presses, so the queue's status bits alone cannot give this
// answer; the message itself has to be examined.
TEST_F(PendingTest, AKeyReleaseAloneDoesNot) {
    ScriptKeyUp('A');
    DisplayWaitForInput();
    EXPECT_FALSE(IsInputPending(QS_KEY | QS_MOUSEBUTTON, FALSE));
}

// The release comes first in the queue and decides the answer, so the button press behind it goes
// unreported until the release has been taken out.
TEST_F(PendingTest, AKeyReleaseHidesAButtonBehindIt) {
    ScriptKeyUp('A');
    ScriptButtonDown(10, 10, false, 0);
    DisplayWaitForInput();
    EXPECT_FALSE(IsInputPending(QS_KEY | QS_MOUSEBUTTON, FALSE));
}

TEST_F(PendingTest, AMouseButtonCounts) {
    ScriptButtonDown(10, 10);
    DisplayWaitForInput();
    EXPECT_TRUE(IsInputPending(QS_KEY | QS_MOUSEBUTTON, FALSE));
    EXPECT_FALSE(IsInputPending(QS_KEY, FALSE)) << "not a kind asked for";
}

// The first look uses up the "new" mark but leaves the message queued. The second look therefore
// finds nothing new, while asking with FALSE still finds the press.
TEST_F(PendingTest, NewOnlySeesWhatCameSinceTheLastLook) {
    ScriptButtonDown(10, 10);
    DisplayWaitForInput();
    EXPECT_TRUE(IsInputPending(QS_MOUSEBUTTON, TRUE));
    EXPECT_FALSE(IsInputPending(QS_MOUSEBUTTON, TRUE));
    EXPECT_TRUE(IsInputPending(QS_MOUSEBUTTON, FALSE));
}

// With FALSE, Tab is not taken as dialog navigation: the window gets the key press and then the
// character 9 translated from it. The posted message, queued first, is dispatched first.
TEST_F(PendingTest, PumpDispatchesEverythingWithoutTheDialogKeys) {
    PostMessage(w, WM_USER, 1, 2);
    ScriptKeyDown(VK_TAB);
    DisplayWaitForInput();
    MessageLog log;
    PumpPendingMessages(FALSE);
    EXPECT_TRUE(SameMessages(log.Messages({w}), {
                                                    {w, WM_USER, 1, 2, POSTED},
                                                    {w, WM_KEYDOWN, VK_TAB, 1, POSTED},
                                                    {w, WM_CHAR, 9, 1, POSTED},
                                                }));
    MSG m;
    EXPECT_FALSE(PeekMessage(&m, 0, 0, 0, PM_NOREMOVE));
}

class RectTest : public UserTest {};

// The one-pixel border puts a's client area at (101, 51), while b has none and starts at (10, 20).
// The left edge goes 1 + 101 = 102 on the screen, then 102 - 10 = 92 in b.
TEST_F(RectTest, MapsBetweenClientAreasAndTheScreen) {
    HWND a = CreateTestWindow(WS_POPUP | WS_BORDER, 100, 50, 200, 100);
    HWND b = CreateTestWindow(WS_POPUP, 10, 20, 200, 100);
    RECT r{1, 2, 3, 4};
    MapRectBetweenWindows(&r, a, b);
    EXPECT_EQ(r.left, 1 + 101 - 10);
    EXPECT_EQ(r.top, 2 + 51 - 20);
    EXPECT_EQ(r.right, 3 + 101 - 10);
    EXPECT_EQ(r.bottom, 4 + 51 - 20);
    RECT s{1, 2, 3, 4};
    MapRectBetweenWindows(&s, 0, 0);
    EXPECT_EQ(s.left, 1) << "no windows: nothing changes";
    // Only the target's client origin is subtracted here, as for a null from-window.
    MapRectBetweenWindows(&s, static_cast<HWND>(0x7FFE), a);
    EXPECT_EQ(s.left, 1 - 101) << "an invalid from-window: already screen coordinates";
}

// The caption and border set the client area in from the window's corner, so measuring from that
// corner would give other numbers. The result matches the position the control was created with,
// its far edges being 6 + 135 = 141 and 143 + 146 = 289.
TEST_F(RectTest, ItemRectangleInTheDialogsClientArea) {
    HWND dialog = CreateWindow("#32770", "", WS_POPUP | WS_CAPTION | WS_BORDER, 60, 40, 300, 200, 0, 0,
                               TEST_INSTANCE, nullptr);
    CreateTestWindow(WS_CHILD, 6, 143, 135, 146, dialog, 204);
    RECT r;
    GetItemRectInDialog(dialog, 204, &r);
    EXPECT_EQ(r.left, 6);
    EXPECT_EQ(r.top, 143);
    EXPECT_EQ(r.right, 141);
    EXPECT_EQ(r.bottom, 289);
}

} // namespace
