// Input through scripted events: mouse messages to the window under the cursor, capture
// during a drag, double clicks, disabled windows, keyboard focus, key messages, key
// state, cursor position, the clock and the beep.
#include "platform/display.h"
#include "tests/platform_user/message_log.h"
#include "tests/platform_user/scripted_input.h"

namespace {

// Checks how scripted mouse and key events turn into window messages: a test fills the script,
// runs the queue and compares the log with a table. The fixture builds a popup with two children
// and drains their first paint, so that a test starts from a settled window tree. The script uses
// screen coordinates while button and move messages carry client ones: screen (115, 120) is (5,
// 10) in the left child, whose corner is at (110, 110). Tests about the clock step it with
// DisplayWaitForInput instead of running the queue.
class InputTest : public UserTest {
  protected:
    HWND top = 0, left = 0, right = 0;
    void SetUp() override {
        // The base comes first: it resets the window system and registers the class that
        // CreateTestWindow uses.
        UserTest::SetUp();
        // A 200 x 100 window at (100, 100) with two 50 x 50 children.
        top = CreateTestWindow(WS_POPUP | WS_VISIBLE, 100, 100, 200, 100);
        left = CreateTestWindow(WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, top, 1);
        right = CreateTestWindow(WS_CHILD | WS_VISIBLE, 100, 10, 50, 50, top, 2);
        RunQueue(); // the first paint
    }
    std::vector<LoggedMessage> Input(const MessageLog& log) {
        // Paint messages are left out so that a repaint cannot disturb a table about input.
        return log.Messages({}, {WM_PAINT, WM_NCPAINT, WM_ERASEBKGND});
    }
};

TEST_F(InputTest, ClickGoesToTheChildUnderTheCursor) {
    ScriptClick(115, 120); // (5, 10) in the left child
    MessageLog log;
    RunQueue();
    // Hit tests carry the screen position, unlike the button messages, which have (5, 10).
    LPARAM at = MAKELONG(115, 120);
    // Press and release each take the same path: hit test, cursor, then the message itself.
    // WM_SETCURSOR reaches the parent as well, because the default procedure offers it there, and
    // its wParam still names the child under the cursor.
    EXPECT_TRUE(
        SameMessages(Input(log), {
                                     {left, WM_NCHITTEST, 0, at, SENT},
                                     {left, WM_SETCURSOR, left, MAKELONG(HTCLIENT, WM_LBUTTONDOWN), SENT},
                                     {top, WM_SETCURSOR, left, MAKELONG(HTCLIENT, WM_LBUTTONDOWN), SENT},
                                     {left, WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(5, 10), POSTED},
                                     {left, WM_NCHITTEST, 0, at, SENT},
                                     {left, WM_SETCURSOR, left, MAKELONG(HTCLIENT, WM_LBUTTONUP), SENT},
                                     {top, WM_SETCURSOR, left, MAKELONG(HTCLIENT, WM_LBUTTONUP), SENT},
                                     {left, WM_LBUTTONUP, 0, MAKELONG(5, 10), POSTED},
                                 }));
    EXPECT_EQ(GetCursor(), LoadCursor(0, IDC_ARROW)) << "the class cursor is set";
}

TEST_F(InputTest, ClickBesideTheChildrenGoesToTheParent) {
    ScriptClick(170, 180); // (70, 80) of the top window
    MessageLog log;
    RunQueue();
    // x = 70 falls between the children, which span 10 to 59 and 100 to 149, and y = 80 is below
    // both.
    auto got = log.Messages({top}, {WM_NCHITTEST, WM_SETCURSOR});
    EXPECT_TRUE(SameMessages(got, {
                                      {top, WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(70, 80), POSTED},
                                      {top, WM_LBUTTONUP, 0, MAKELONG(70, 80), POSTED},
                                  }));
}

TEST_F(InputTest, CaptureKeepsTheMouseDuringADrag) {
    // The hooks stand in for DefWindowProc on these two messages: the press takes the capture and
    // the release gives it up.
    SetMessageHook(left, WM_LBUTTONDOWN, [](HWND w, UINT, WPARAM, LPARAM) -> LRESULT {
        SetCapture(w);
        return 0;
    });
    SetMessageHook(left, WM_LBUTTONUP, [](HWND, UINT, WPARAM, LPARAM) -> LRESULT {
        ReleaseCapture();
        return 0;
    });
    ScriptButtonDown(115, 120);
    ScriptMouseMove(215, 120); // over the right child
    ScriptButtonUp(215, 130);
    ScriptMouseMove(216, 130); // after the release: the right child again
    MessageLog log;
    RunQueue();
    // Under capture there are no hit test or cursor rows, and positions stay relative to the left
    // child even outside it: 215 - 110 = 105 in a child 50 wide. After the release the hit test is
    // back and finds the right child, whose corner is at (200, 110), so (216, 130) becomes (16,
    // 20).
    EXPECT_TRUE(
        SameMessages(Input(log), {
                                     {left, WM_NCHITTEST, 0, MAKELONG(115, 120), SENT},
                                     {left, WM_SETCURSOR, left, MAKELONG(HTCLIENT, WM_LBUTTONDOWN), SENT},
                                     {top, WM_SETCURSOR, left, MAKELONG(HTCLIENT, WM_LBUTTONDOWN), SENT},
                                     {left, WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(5, 10), POSTED},
                                     {left, WM_MOUSEMOVE, MK_LBUTTON, MAKELONG(105, 10), POSTED},
                                     {left, WM_LBUTTONUP, 0, MAKELONG(105, 20), POSTED},
                                     {right, WM_NCHITTEST, 0, MAKELONG(216, 130), SENT},
                                     {right, WM_SETCURSOR, right, MAKELONG(HTCLIENT, WM_MOUSEMOVE), SENT},
                                     {top, WM_SETCURSOR, right, MAKELONG(HTCLIENT, WM_MOUSEMOVE), SENT},
                                     {right, WM_MOUSEMOVE, 0, MAKELONG(16, 20), POSTED},
                                 }));
    EXPECT_EQ(GetCapture(), 0);
}

TEST_F(InputTest, QuickSecondPressIsADoubleClick) {
    ScriptClick(115, 120);
    // The gap runs from the first release, so this press comes 110 ms after the first one. Moving
    // by one pixel each way still counts as the same place.
    ScriptClick(116, 121, 100);
    // This press comes 610 ms after the double click's press, so it starts afresh as
    // WM_LBUTTONDOWN.
    ScriptClick(116, 121, 600); // too late: a press again
    MessageLog log;
    RunQueue();
    auto got = log.Messages({left}, {WM_NCHITTEST, WM_SETCURSOR});
    EXPECT_TRUE(SameMessages(got, {
                                      {left, WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(5, 10), POSTED},
                                      {left, WM_LBUTTONUP, 0, MAKELONG(5, 10), POSTED},
                                      {left, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELONG(6, 11), POSTED},
                                      {left, WM_LBUTTONUP, 0, MAKELONG(6, 11), POSTED},
                                      {left, WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(6, 11), POSTED},
                                      {left, WM_LBUTTONUP, 0, MAKELONG(6, 11), POSTED},
                                  }));
}

TEST_F(InputTest, DisabledChildPassesTheClickToItsParent) {
    // The click falls through to the parent in the parent's own coordinates: (115 - 100, 120 -
    // 100) = (15, 20).
    EnableWindow(left, FALSE);
    ScriptButtonDown(115, 120);
    MessageLog log;
    RunQueue();
    auto got = log.Messages({left, top}, {WM_NCHITTEST, WM_SETCURSOR});
    EXPECT_TRUE(SameMessages(got, {{top, WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(15, 20), POSTED}}));
}

TEST_F(InputTest, DisabledTopLevelWindowBeepsAndGetsNothing) {
    // The left child itself stays enabled; its disabled parent is enough to block the click.
    EnableWindow(top, FALSE);
    ScriptClick(115, 120);
    MessageLog log;
    RunQueue();
    // Hit tests are not filtered out here, so the empty table shows that neither window gets even
    // those.
    EXPECT_TRUE(SameMessages(log.Messages({left, top}, {WM_SETCURSOR}), {}));
    // The press beeps and the release does not, hence one beep for the click.
    EXPECT_EQ(ScriptBeeps(), 1u);
}

TEST_F(InputTest, FocusMovesWithKillAndSetFocus) {
    MessageLog log;
    // SetFocus answers with the window that had the focus before, or 0 if there was none.
    EXPECT_EQ(SetFocus(left), 0);
    EXPECT_EQ(SetFocus(right), left);
    // Setting the focus where it already is answers with the same window and adds no rows to the
    // table below.
    EXPECT_EQ(SetFocus(right), right);
    EXPECT_EQ(GetFocus(), right);
    // The old window is told first, with the new one in wParam; then the new window is told, with
    // the old one in wParam.
    EXPECT_TRUE(SameMessages(log.Messages(), {
                                                 {left, WM_SETFOCUS, 0, 0, SENT},
                                                 {left, WM_KILLFOCUS, right, 0, SENT},
                                                 {right, WM_SETFOCUS, left, 0, SENT},
                                             }));
}

TEST_F(InputTest, DestroyingTheFocusWindowLeavesNoFocus) {
    SetFocus(left);
    // Without clearing the focus here, GetFocus would answer with the handle of a dead window.
    DestroyWindow(left);
    EXPECT_EQ(GetFocus(), 0);
}

TEST_F(InputTest, KeysGoToTheFocusWindowAndTranslateToCharacters) {
    SetFocus(right);
    ScriptKey('Q', true, false);
    MessageLog log;
    RunQueue();
    // The character comes between the key's two messages because RunQueue translates the press
    // before it takes the next message. Shift makes it 'Q'. In the release, the top two bits of
    // 0xC0000001 say that the key was down and is now going up; the low 1 is the repeat count.
    EXPECT_TRUE(
        SameMessages(log.Messages(), {
                                         {right, WM_KEYDOWN, 'Q', 1, POSTED},
                                         {right, WM_CHAR, 'Q', 1, POSTED},
                                         {right, WM_KEYUP, 'Q', static_cast<LPARAM>(0xC0000001), POSTED},
                                     }));
}

TEST_F(InputTest, AltKeysAreSystemKeys) {
    SetFocus(right);
    ScriptKeyDown('N', false, true);
    MessageLog log;
    RunQueue();
    // Bit 29, 0x20000000, marks Alt as held. Without shift the character is the small 'n', and as
    // no release is scripted there is no third row.
    EXPECT_TRUE(
        SameMessages(log.Messages(), {
                                         {right, WM_SYSKEYDOWN, 'N', static_cast<LPARAM>(0x20000001), POSTED},
                                         {right, WM_SYSCHAR, 'n', static_cast<LPARAM>(0x20000001), POSTED},
                                     }));
}

TEST_F(InputTest, QueueStatusSeesScriptedInput) {
    SetFocus(left);
    ScriptKeyDown('A');
    ScriptButtonDown(115, 120, false, 5);
    EXPECT_EQ(GetQueueStatus(QS_ALLINPUT), 0u) << "nothing is due before the clock reaches it";
    // Moves the clock to the key press. The low word then shows what is new, the high word what is
    // queued.
    ASSERT_TRUE(DisplayWaitForInput());
    EXPECT_EQ(GetQueueStatus(QS_KEY | QS_MOUSEBUTTON), static_cast<DWORD>(MAKELONG(QS_KEY, QS_KEY)));
    // The status query has already taken the key from the display, so this wait moves on to the
    // button, 5 ms later.
    ASSERT_TRUE(DisplayWaitForInput());
    // The key was reported once and is no longer new, but it is still queued beside the button.
    EXPECT_EQ(GetQueueStatus(QS_KEY | QS_MOUSEBUTTON),
              static_cast<DWORD>(MAKELONG(QS_MOUSEBUTTON, QS_KEY | QS_MOUSEBUTTON)));
    MSG m;
    // PM_NOREMOVE leaves the key queued, which is why QS_KEY stays in the high word below.
    EXPECT_TRUE(PeekMessage(&m, 0, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE | PM_NOYIELD));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_EQ(GetQueueStatus(QS_KEY | QS_MOUSEBUTTON),
              static_cast<DWORD>(MAKELONG(0, QS_KEY | QS_MOUSEBUTTON)));
}

TEST_F(InputTest, MovesCoalesce) {
    ScriptMouseMove(115, 120);
    // A gap of 0 gives the moves one time, so they are due together and merge into the last: 117 -
    // 110 = 7.
    ScriptMouseMove(116, 120, 0);
    ScriptMouseMove(117, 120, 0);
    MessageLog log;
    RunQueue();
    auto got = log.Messages({left}, {WM_NCHITTEST, WM_SETCURSOR});
    EXPECT_TRUE(SameMessages(got, {{left, WM_MOUSEMOVE, 0, MAKELONG(7, 10), POSTED}}));
}

TEST_F(InputTest, AsyncKeyStateAndCursorFollowTheClock) {
    ScriptButtonDown(115, 120);
    ScriptMouseMove(130, 125, 50);
    ScriptButtonUp(130, 125, false, 50);
    // The clock has not reached the press yet, so the button still counts as up.
    EXPECT_EQ(GetAsyncKeyState(VK_LBUTTON), 0);
    ASSERT_TRUE(DisplayWaitForInput());
    // The high bit means the key is down, which makes the signed result negative.
    EXPECT_LT(GetAsyncKeyState(VK_LBUTTON), 0);
    POINT p;
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 115);
    // Polling without taking messages still moves on with the clock, which every
    // reading of the tick count advances.
    while ((GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0) {
        GetCursorPos(&p);
        // Moves the clock towards the release, which is 100 ms after the press; without it the
        // loop could run for ever. The move is due halfway, at 50 ms, so the loop is certain to
        // read the new position before it ends.
        GetTickCount();
    }
    EXPECT_EQ(p.x, 130);
    EXPECT_EQ(p.y, 125);
}

TEST_F(InputTest, TickCountAdvancesAndBeepsAreCounted) {
    DWORD a = GetTickCount();
    DWORD b = GetTickCount();
    // Strictly greater, because the fake clock steps forward on each reading.
    EXPECT_GT(b, a);
    MessageBeep(0);
    MessageBeep(MB_ICONHAND);
    EXPECT_EQ(ScriptBeeps(), 2u);
}

} // namespace
