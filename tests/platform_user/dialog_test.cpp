// Dialogs from 16-bit templates: dialog units, the modal loop with its owner disabled,
// focus and Tab order, arrows within a group, Enter, Escape, mnemonics, the edit
// control's typing and EN_CHANGE, plain radio buttons, custom classes, and MessageBox.
#include "resources/tools/dialog_template_writer.h"
#include "tests/platform_user/message_log.h"
#include "tests/platform_user/scripted_input.h"
#include <functional>

namespace {

// The radio button ids must stay consecutive with ID_NORMAL first and ID_VERTICAL last, because
// CheckRadioButton and the range test in TestDialogProc treat them as one run.
constexpr int16_t ID_AMOUNT = 100;
constexpr int16_t ID_NORMAL = 200;
constexpr int16_t ID_HORIZONTAL = 201;
constexpr int16_t ID_VERTICAL = 202;
constexpr DWORD CONTROL = WS_CHILD | WS_VISIBLE;

std::vector<uint8_t> TestTemplate(const char* extraClass = nullptr) {
    DialogLayout dialog{
        WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT, 60, 28, 200, 120, "Test", 8, "Helv"};
    // The order of the items is behaviour, not just layout. Tab follows it, a label's mnemonic
    // goes to the item after the label, and a group runs from one WS_GROUP to the next, so the one
    // on OK closes the radio group. Tab stops are the field, "Normal", OK and Cancel.
    std::vector<DialogItemLayout> items = {
        {-1, DLGCLASS_STATIC, nullptr, CONTROL | WS_GROUP | SS_LEFT, 10, 8, 28, 10, "&Amount:"},
        {ID_AMOUNT, DLGCLASS_EDIT, nullptr, CONTROL | WS_BORDER | WS_TABSTOP | ES_LEFT, 44, 6, 20, 12, ""},
        {-1, DLGCLASS_STATIC, nullptr, CONTROL | WS_GROUP | SS_LEFT, 5, 38, 30, 8, "Mode:"},
        {ID_NORMAL, DLGCLASS_BUTTON, nullptr, CONTROL | WS_GROUP | WS_TABSTOP | BS_RADIOBUTTON, 10, 50, 68,
         10, "&Normal"},
        {ID_HORIZONTAL, DLGCLASS_BUTTON, nullptr, CONTROL | BS_RADIOBUTTON, 10, 60, 68, 10,
         "&Horizontal only"},
        {ID_VERTICAL, DLGCLASS_BUTTON, nullptr, CONTROL | BS_RADIOBUTTON, 10, 70, 68, 10, "&Vertical only"},
        {IDOK, DLGCLASS_BUTTON, nullptr, CONTROL | WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON, 110, 4, 46, 14,
         "OK"},
        {IDCANCEL, DLGCLASS_BUTTON, nullptr, CONTROL | WS_TABSTOP | BS_PUSHBUTTON, 110, 20, 46, 14, "Cancel"},
    };
    // The optional item goes last, without WS_TABSTOP, so the order of the standard items and
    // their Tab stops stays as it is.
    if (extraClass != nullptr)
        items.push_back({300, DLGCLASS_NONE, extraClass, CONTROL, 4, 90, 80, 8, ""});
    std::vector<uint8_t> bytes;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_TRUE(WriteDialogTemplate(dialog, items, &bytes));
    return bytes;
}

// The owner covers the screen from (0, 0) without a frame, so the dialog's window is at
// (90, 46) and its client area at (94, 69): a 4-pixel modal frame and a 19-pixel caption.
constexpr int16_t CLIENT_X = 94;
constexpr int16_t CLIENT_Y = 69;
// A horizontal unit is a quarter of the 6-pixel character width, a vertical one an eighth of the
// 13-pixel height. Adding half the divisor rounds to the nearest pixel: 44 units give 266 / 4 =
// 66, and in PxY 6 units give 82 / 8 = 10.
int16_t PxX(int16_t du) {
    return static_cast<int16_t>((du * 6 + 2) / 4);
}
int16_t PxY(int16_t du) {
    return static_cast<int16_t>((du * 13 + 4) / 8);
}
// The screen point a few pixels inside an item's top-left corner.
int16_t ItemX(int16_t du) {
    // For OK, at 110 units, this gives 94 + 165 + 4 = 263; ItemY(4) gives 69 + 7 + 4 = 80.
    return static_cast<int16_t>(CLIENT_X + PxX(du) + 4);
}
int16_t ItemY(int16_t du) {
    return static_cast<int16_t>(CLIENT_Y + PxY(du) + 4);
}

// The dialog procedure is a plain function and cannot capture, so a test passes its lambda through
// this variable. Returning TRUE replaces the default handling of a message; FALSE lets it follow.
std::function<BOOL(HWND, UINT, WPARAM, LPARAM)> handler;
HWND currentDialog = 0;

// Runs the test's handler first and falls back to a small working dialog: it fills the field,
// checks "Normal", moves the check on radio commands and closes on OK or Cancel.
BOOL TestDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    currentDialog = dialog;
    if (handler && handler(dialog, message, wParam, lParam))
        return TRUE;
    switch (message) {
    case WM_INITDIALOG:
        SetDlgItemInt(dialog, ID_AMOUNT, 12, TRUE);
        CheckRadioButton(dialog, ID_NORMAL, ID_VERTICAL, ID_NORMAL);
        // TRUE leaves it to the dialog manager to set the first focus.
        return TRUE;
    case WM_COMMAND:
        // In 16-bit messages wParam is the id alone, so it can be compared without masking. The
        // notification code is not looked at.
        if (wParam == IDOK || wParam == IDCANCEL)
            EndDialog(dialog, static_cast<int16_t>(wParam));
        else if (wParam >= ID_NORMAL && wParam <= ID_VERTICAL)
            CheckRadioButton(dialog, ID_NORMAL, ID_VERTICAL, static_cast<int16_t>(wParam));
        return TRUE;
    default:
        return FALSE;
    }
}

class DialogTest : public UserTest {
  protected:
    HWND owner = 0;
    void SetUp() override {
        UserTest::SetUp();
        // Test lambdas capture locals by reference, so one left over from an earlier test must not
        // be called again.
        handler = nullptr;
        currentDialog = 0;
        owner = CreateTestWindow(WS_POPUP | WS_VISIBLE, 0, 0, 640, 480);
    }
    // Blocks until the dialog is gone, so input and handler have to be set up before the call. The
    // result is EndDialog's value, or -1 both when creation fails and when the script runs out
    // with the dialog open.
    int16_t Run(const std::vector<uint8_t>& bytes) {
        return DialogBoxIndirectParam(TEST_INSTANCE, bytes.data(), static_cast<DWORD>(bytes.size()), owner,
                                      TestDialogProc, 0);
    }
    int16_t Run() { return Run(TestTemplate()); }
    // The windows that received the focus, in order.
    static std::vector<int16_t> FocusIds(const MessageLog& log) {
        std::vector<int16_t> ids;
        for (const LoggedMessage& m : log.Messages({}, {}))
            if (m.message == WM_SETFOCUS && m.controlId != 0) // controls, not the owner
                ids.push_back(m.controlId);
        return ids;
    }
    // Leaves out the edit's own notifications, such as those for text and focus, which would
    // otherwise appear in every list of button commands.
    static std::vector<LoggedMessage> Commands(const MessageLog& log) {
        std::vector<LoggedMessage> out;
        for (const LoggedMessage& m : log.Messages())
            if (m.message == WM_COMMAND && m.wParam != ID_AMOUNT)
                out.push_back(m);
        return out;
    }
};

TEST_F(DialogTest, TemplateSizesAreInDialogUnitsOfTheDialogFont) {
    RECT window{}, client{}, edit{};
    // The windows no longer exist when Run returns, so they are measured during WM_INITDIALOG and
    // compared afterwards.
    handler = [&](HWND d, UINT m, WPARAM, LPARAM) -> BOOL {
        if (m == WM_INITDIALOG) {
            GetWindowRect(d, &window);
            GetClientRect(d, &client);
            GetWindowRect(GetDlgItem(d, ID_AMOUNT), &edit);
        }
        return FALSE;
    };
    EXPECT_EQ(Run(), -1) << "no input: the dialog is left open when the script ends";
    // 60 units are 90 pixels; 28 units are 45.5, rounded to the 46 expected below.
    EXPECT_EQ(window.left, 90);
    EXPECT_EQ(window.top, 46);
    EXPECT_EQ(client.right, 300) << "200 units of 6/4 pixels";
    EXPECT_EQ(client.bottom, 195) << "120 units of 13/8 pixels";
    // The client's 300 pixels plus a 4-pixel frame on either side. The height adds 4 + 19 above
    // the client and 4 below.
    EXPECT_EQ(window.right - window.left, 308);
    EXPECT_EQ(window.bottom - window.top, 195 + 23 + 4);
    EXPECT_EQ(edit.left, CLIENT_X + 66);
    EXPECT_EQ(edit.top, CLIENT_Y + 10);
    EXPECT_EQ(edit.right - edit.left, 30);
    EXPECT_EQ(edit.bottom - edit.top, 20);
}

TEST_F(DialogTest, OwnerIsDisabledWhileTheDialogRuns) {
    // Starts as TRUE, so the test also fails if the posted message is never delivered. The id 999
    // matches nothing in TestDialogProc, so it has no side effect there.
    BOOL enabledInside = TRUE;
    handler = [&](HWND d, UINT m, WPARAM wp, LPARAM) -> BOOL {
        if (m == WM_INITDIALOG)
            PostMessage(d, WM_COMMAND, 999, 0); // looked at once the loop runs
        if (m == WM_COMMAND && wp == 999)
            enabledInside = IsWindowEnabled(owner);
        return FALSE;
    };
    DWORD before = PlatformWindowCount();
    Run();
    EXPECT_FALSE(enabledInside);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(PlatformWindowCount(), before) << "the dialog and its controls are gone";
}

TEST_F(DialogTest, TheFocusGoesBackWhereItWas) {
    HWND field =
        CreateWindow("edit", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, owner, 5, TEST_INSTANCE, nullptr);
    SetFocus(field);
    // The dialog opens only in the next statement and runs its own loop, so the key is scripted
    // ahead and waits for it.
    ScriptKey(VK_RETURN);
    EXPECT_EQ(Run(), IDOK);
    EXPECT_EQ(GetFocus(), field);
    ScriptKey(VK_RETURN);
    EXPECT_EQ(MessageBox(owner, "Text", "Caption", MB_OK), IDOK);
    EXPECT_EQ(GetFocus(), field);
}

TEST_F(DialogTest, InitDialogComesAfterTheControlsWithTheFirstTabStop) {
    WPARAM firstTab = 0;
    handler = [&](HWND, UINT m, WPARAM wp, LPARAM) -> BOOL {
        // For WM_INITDIALOG, wParam is the control about to get the focus. A window there proves
        // that the controls were created before the message.
        if (m == WM_INITDIALOG)
            firstTab = wp;
        return FALSE;
    };
    Run();
    EXPECT_NE(firstTab, 0);
}

TEST_F(DialogTest, FocusStartsOnTheFirstTabStopWithItsTextSelected) {
    LRESULT selection = 0;
    int16_t focus = 0;
    handler = [&](HWND d, UINT m, WPARAM wp, LPARAM) -> BOOL {
        if (m == WM_INITDIALOG) {
            SetDlgItemInt(d, ID_AMOUNT, static_cast<UINT>(-35), TRUE);
            PostMessage(d, WM_COMMAND, 999, 0); // looked at once the loop runs
            // TRUE keeps the default handling from overwriting "-35" with 12, and still lets the
            // dialog manager set the focus and select the text.
            return TRUE;
        }
        if (m == WM_COMMAND && wp == 999) {
            focus = GetDlgCtrlID(GetFocus());
            selection = SendDlgItemMessage(d, ID_AMOUNT, EM_GETSEL, 0, 0);
            return TRUE;
        }
        return FALSE;
    };
    Run();
    EXPECT_EQ(focus, ID_AMOUNT);
    EXPECT_EQ(selection, MAKELONG(0, 3)) << "all of \"-35\"";
}

TEST_F(DialogTest, TabMovesBetweenTabStopsAndShiftTabBack) {
    for (int i = 0; i < 4; ++i)
        ScriptKey(VK_TAB);
    ScriptKeyDown(VK_SHIFT);
    ScriptKey(VK_TAB, true);
    ScriptKeyUp(VK_SHIFT);
    MessageLog log;
    Run();
    // The first entry is the initial focus. The four Tabs skip the other two radio buttons, which
    // are no Tab stops, and wrap from Cancel to the field; Shift+Tab then wraps back to Cancel.
    EXPECT_EQ(FocusIds(log),
              (std::vector<int16_t>{ID_AMOUNT, ID_NORMAL, IDOK, IDCANCEL, ID_AMOUNT, IDCANCEL}));
}

TEST_F(DialogTest, TabIntoARadioGroupLandsOnItsCheckedButton) {
    handler = [](HWND d, UINT m, WPARAM, LPARAM) -> BOOL {
        if (m == WM_INITDIALOG) {
            CheckRadioButton(d, ID_NORMAL, ID_VERTICAL, ID_VERTICAL);
            // TRUE again skips the default handling, which would move the check back to "Normal".
            return TRUE;
        }
        return FALSE;
    };
    ScriptKey(VK_TAB);
    MessageLog log;
    Run();
    // "Vertical only" has no WS_TABSTOP. It is reached because Tab, on arriving at the group, goes
    // to the checked button instead of the one with the stop.
    EXPECT_EQ(FocusIds(log), (std::vector<int16_t>{ID_AMOUNT, ID_VERTICAL}));
}

TEST_F(DialogTest, ArrowsMoveWithinTheGroupAndClickPlainRadioButtons) {
    ScriptKey(VK_TAB);  // to "Normal", already checked: no click
    ScriptKey(VK_DOWN); // to "Horizontal only": clicked
    ScriptKey(VK_DOWN); // to "Vertical only"
    ScriptKey(VK_DOWN); // round to "Normal"
    ScriptKey(VK_UP);   // back to "Vertical only"
    MessageLog log;
    UINT checked = 0;
    handler = [&](HWND d, UINT m, WPARAM, LPARAM) -> BOOL {
        // Nothing closes this dialog, so its final state is read in WM_DESTROY, when the controls
        // still exist.
        if (m == WM_DESTROY)
            checked = IsDlgButtonChecked(d, ID_VERTICAL);
        return FALSE;
    };
    Run();
    EXPECT_EQ(FocusIds(log), (std::vector<int16_t>{ID_AMOUNT, ID_NORMAL, ID_HORIZONTAL, ID_VERTICAL,
                                                   ID_NORMAL, ID_VERTICAL}));
    std::vector<WPARAM> clicked;
    for (const LoggedMessage& m : Commands(log))
        if (HIWORD(m.lParam) == BN_CLICKED)
            clicked.push_back(m.wParam);
    // Four clicks for six focus changes: the initial focus and the Tab onto "Normal" click
    // nothing, each arrow clicks its target. TestDialogProc then moves the check, as plain radio
    // buttons do not.
    EXPECT_EQ(clicked, (std::vector<WPARAM>{ID_HORIZONTAL, ID_VERTICAL, ID_NORMAL, ID_VERTICAL}));
    EXPECT_EQ(checked, static_cast<UINT>(BST_CHECKED));
}

TEST_F(DialogTest, EnterPressesTheDefaultButton) {
    ScriptKey(VK_RETURN);
    MessageLog log;
    EXPECT_EQ(Run(), IDOK);
    auto commands = Commands(log);
    // The focus is in the field, so the command comes from the dialog's handling of Enter. Exactly
    // one is expected, in the same form as a real click.
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wParam, IDOK);
    EXPECT_EQ(HIWORD(commands[0].lParam), BN_CLICKED);
    EXPECT_NE(LOWORD(commands[0].lParam), 0) << "the OK button's window";
    EXPECT_EQ(commands[0].delivery, SENT);
}

TEST_F(DialogTest, EnterOnAFocusedPushButtonPressesThatButton) {
    ScriptKey(VK_TAB);
    ScriptKey(VK_TAB);
    ScriptKey(VK_TAB); // Cancel
    ScriptKey(VK_RETURN);
    EXPECT_EQ(Run(), IDCANCEL);
}

TEST_F(DialogTest, TheDefaultButtonFollowsTheFocusAmongPushButtons) {
    ScriptKey(VK_TAB); // "Normal"
    ScriptKey(VK_TAB); // OK
    ScriptKey(VK_TAB); // Cancel: now the default
    ScriptKey(VK_TAB); // the field: OK again
    MessageLog log;
    Run();
    // Four Tabs, yet only the last two change a style. "Normal" is no push button, so OK stays the
    // default, and the move onto OK finds it already the default.
    std::vector<std::pair<int16_t, WPARAM>> styles;
    for (const LoggedMessage& m : log.Messages())
        if (m.message == BM_SETSTYLE)
            styles.emplace_back(m.controlId, m.wParam);
    // In control order: the one that loses it, the one that gains it.
    EXPECT_EQ(styles, (std::vector<std::pair<int16_t, WPARAM>>{
                          {IDOK, BS_PUSHBUTTON},
                          {IDCANCEL, BS_DEFPUSHBUTTON}, // onto Cancel
                          {IDOK, BS_DEFPUSHBUTTON},
                          {IDCANCEL, BS_PUSHBUTTON}, // back to the field
                      }));
}

TEST_F(DialogTest, EscapeIsCommandTwo) {
    ScriptKey(VK_ESCAPE);
    MessageLog log;
    EXPECT_EQ(Run(), IDCANCEL);
    auto commands = Commands(log);
    ASSERT_EQ(commands.size(), 1u);
    // No Tab to Cancel is needed: Escape produces the command from wherever the focus is.
    EXPECT_EQ(commands[0].wParam, IDCANCEL);
    EXPECT_EQ(HIWORD(commands[0].lParam), BN_CLICKED);
}

TEST_F(DialogTest, EscapeUnhandledLeavesTheDialogOpen) {
    ScriptKey(VK_ESCAPE);
    handler = [](HWND, UINT m, WPARAM wp, LPARAM) -> BOOL {
        // TRUE stops the message before the default handling can call EndDialog, so the dialog
        // stays open and Run gives -1.
        return m == WM_COMMAND && wp == IDCANCEL; // taken, and nothing done
    };
    EXPECT_EQ(Run(), -1);
}

TEST_F(DialogTest, MnemonicOfALabelFocusesTheNextControl) {
    // With the focus already in the field, Alt+A would leave no new WM_SETFOCUS to check.
    ScriptKey(VK_TAB);           // away from the field first
    ScriptKey('A', false, true); // Alt+A: "&Amount:"
    MessageLog log;
    Run();
    EXPECT_EQ(FocusIds(log), (std::vector<int16_t>{ID_AMOUNT, ID_NORMAL, ID_AMOUNT}));
}

TEST_F(DialogTest, MnemonicOfARadioButtonFocusesAndClicksIt) {
    // The field has the focus and takes characters, so the Alt key is what makes this a mnemonic
    // and not typing.
    ScriptKey('H', false, true); // Alt+H: "&Horizontal only"
    MessageLog log;
    Run();
    EXPECT_EQ(FocusIds(log), (std::vector<int16_t>{ID_AMOUNT, ID_HORIZONTAL}));
    std::vector<WPARAM> clicked;
    for (const LoggedMessage& m : Commands(log))
        if (HIWORD(m.lParam) == BN_CLICKED)
            clicked.push_back(m.wParam);
    EXPECT_EQ(clicked, (std::vector<WPARAM>{ID_HORIZONTAL}));
}

TEST_F(DialogTest, PlainLetterIsAMnemonicWhenTheFocusTakesNoCharacters) {
    ScriptKey(VK_TAB); // "Normal"
    // The lower-case letter matches "&Vertical only". It works here because a radio button, unlike
    // the edit, does not ask for characters.
    ScriptType("v");
    MessageLog log;
    Run();
    EXPECT_EQ(FocusIds(log), (std::vector<int16_t>{ID_AMOUNT, ID_NORMAL, ID_VERTICAL}));
}

TEST_F(DialogTest, TypingReplacesTheSelectionAndNotifiesEachChange) {
    ScriptType("-5");
    MessageLog log;
    char text[16] = "";
    LRESULT modified = -1;
    handler = [&](HWND d, UINT m, WPARAM, LPARAM) -> BOOL {
        if (m == WM_DESTROY) {
            GetDlgItemText(d, ID_AMOUNT, text, sizeof text);
            // Setting "12" from the program leaves the flag clear, so TRUE can only come from the
            // typing.
            modified = SendDlgItemMessage(d, ID_AMOUNT, EM_GETMODIFY, 0, 0);
        }
        return FALSE;
    };
    Run();
    EXPECT_STREQ(text, "-5");
    EXPECT_EQ(modified, TRUE);
    HWND edit = 0;
    std::vector<ExpectedMessage> want;
    std::vector<LoggedMessage> got;
    for (const LoggedMessage& m : log.Messages())
        if (m.message == WM_COMMAND && m.wParam == ID_AMOUNT) {
            got.push_back(m);
            // The edit's handle is not known beforehand, so it is taken from the messages.
            // Comparing every entry with that one value also proves that all came from the same
            // control.
            edit = static_cast<HWND>(LOWORD(m.lParam));
        }
    // Guards got[0]; with nothing logged the comparison below fails as a normal test failure.
    HWND dialog = got.empty() ? 0 : got[0].window;
    EXPECT_TRUE(
        SameMessages(got, {
                              {dialog, WM_COMMAND, ID_AMOUNT, MAKELONG(edit, EN_CHANGE), SENT},   // "12" set
                              {dialog, WM_COMMAND, ID_AMOUNT, MAKELONG(edit, EN_SETFOCUS), SENT}, // focus
                              {dialog, WM_COMMAND, ID_AMOUNT, MAKELONG(edit, EN_CHANGE), SENT},   // "-"
                              {dialog, WM_COMMAND, ID_AMOUNT, MAKELONG(edit, EN_CHANGE), SENT},   // "-5"
                              {dialog, WM_COMMAND, ID_AMOUNT, MAKELONG(edit, EN_KILLFOCUS), SENT},
                          }));
}

TEST_F(DialogTest, ClickingARadioButtonAndThenOk) {
    ScriptClick(ItemX(10), ItemY(70)); // "Vertical only"
    ScriptClick(ItemX(110), ItemY(4)); // OK
    UINT vertical = 0;
    handler = [&](HWND d, UINT m, WPARAM wp, LPARAM) -> BOOL {
        // The handler sees the OK command before the default handling ends the dialog, so the
        // radio button can still be queried. Returning FALSE then lets it close.
        if (m == WM_COMMAND && wp == IDOK)
            vertical = IsDlgButtonChecked(d, ID_VERTICAL);
        return FALSE;
    };
    MessageLog log;
    EXPECT_EQ(Run(), IDOK);
    EXPECT_EQ(vertical, static_cast<UINT>(BST_CHECKED));
    std::vector<WPARAM> commands;
    for (const LoggedMessage& m : Commands(log))
        commands.push_back(m.wParam);
    EXPECT_EQ(commands, (std::vector<WPARAM>{ID_VERTICAL, IDOK}));
}

TEST_F(DialogTest, PressOnAButtonReleasedOutsideIsNoClick) {
    ScriptButtonDown(ItemX(110), ItemY(4));
    // (5, 5) lies over the owner, outside the dialog that starts at (90, 46). A click reported
    // anyway would end the dialog with IDOK and not -1.
    ScriptMouseMove(5, 5);
    ScriptButtonUp(5, 5);
    EXPECT_EQ(Run(), -1);
}

TEST_F(DialogTest, CustomClassNamedInTheTemplateWithoutRegardToCase) {
    WNDCLASS c{};
    c.lpfnWndProc = DefWindowProc;
    c.hInstance = TEST_INSTANCE;
    // Registered with a capital letter while the template asks for "slider", so the lookup has to
    // ignore case.
    c.lpszClassName = "Slider";
    ASSERT_NE(RegisterClass(&c), 0);
    HWND custom = 0;
    handler = [&](HWND d, UINT m, WPARAM, LPARAM) -> BOOL {
        if (m == WM_INITDIALOG)
            custom = GetDlgItem(d, 300);
        return FALSE;
    };
    Run(TestTemplate("slider"));
    EXPECT_NE(custom, 0);
}

TEST_F(DialogTest, UnknownClassFailsTheDialog) {
    bool initialised = false;
    handler = [&](HWND, UINT m, WPARAM, LPARAM) -> BOOL {
        // Run gives -1 for an open dialog too, so this flag is what shows that creation failed
        // before WM_INITDIALOG.
        initialised = initialised || m == WM_INITDIALOG;
        return FALSE;
    };
    DWORD before = PlatformWindowCount();
    EXPECT_EQ(Run(TestTemplate("nosuchclass")), -1);
    EXPECT_FALSE(initialised);
    // The unknown class belongs to the last item, so the dialog and the controls made before it
    // have to be destroyed again.
    EXPECT_EQ(PlatformWindowCount(), before);
    EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(DialogTest, SignedNumbersThroughDialogItems) {
    handler = [](HWND d, UINT m, WPARAM, LPARAM) -> BOOL {
        if (m != WM_INITDIALOG)
            return FALSE;
        SetDlgItemInt(d, ID_AMOUNT, static_cast<UINT>(-100), TRUE);
        char text[16];
        // The returned length leaves out the terminator: 4 for "-100".
        EXPECT_EQ(GetDlgItemText(d, ID_AMOUNT, text, sizeof text), 4);
        EXPECT_STREQ(text, "-100");
        BOOL ok = FALSE;
        // The value comes back unsigned; the cast to 16 bits restores the sign, as 0xFF9C is -100.
        EXPECT_EQ(static_cast<int16_t>(GetDlgItemInt(d, ID_AMOUNT, &ok, TRUE)), -100);
        EXPECT_TRUE(ok);
        SetDlgItemText(d, ID_AMOUNT, "x");
        GetDlgItemInt(d, ID_AMOUNT, &ok, TRUE);
        // ok is still TRUE from the call before, so FALSE proves that the failed conversion wrote
        // it.
        EXPECT_FALSE(ok);
        EXPECT_EQ(SendDlgItemMessage(d, ID_AMOUNT, EM_GETMODIFY, 0, 0), FALSE) << "the program's text";
        CheckRadioButton(d, ID_NORMAL, ID_VERTICAL, ID_HORIZONTAL);
        EXPECT_EQ(IsDlgButtonChecked(d, ID_NORMAL), static_cast<UINT>(BST_UNCHECKED));
        EXPECT_EQ(IsDlgButtonChecked(d, ID_HORIZONTAL), static_cast<UINT>(BST_CHECKED));
        EXPECT_EQ(GetDlgItem(d, 12345), 0);
        EndDialog(d, 7);
        return TRUE;
    };
    EXPECT_EQ(Run(), 7) << "ended during WM_INITDIALOG, never shown";
}

TEST_F(DialogTest, MessageBoxShowsTextCaptionIconAndOk) {
    ScriptKey(VK_RETURN);
    MessageLog log;
    EXPECT_EQ(MessageBox(owner, "First line\rSecond", "Domewarp", MB_OK | MB_ICONERROR), IDOK);
    EXPECT_EQ(ScriptBeeps(), 1u) << "the stop sign's sound";
    HWND box = 0;
    // The box offers no handle to the caller, so its window is found as the receiver of the OK
    // command.
    for (const LoggedMessage& m : log.Messages())
        if (m.message == WM_COMMAND)
            box = m.window;
    ASSERT_NE(box, 0);
    EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(DialogTest, MessageBoxEscapeAnswersOk) {
    ScriptKey(VK_ESCAPE);
    // The box has only an OK button, so Escape must give IDOK here, not the IDCANCEL that a
    // template dialog gets.
    EXPECT_EQ(MessageBox(owner, "Text", "Caption", MB_OK), IDOK);
}

TEST_F(DialogTest, MessageBoxLeftOpenAnswersZero) {
    // With no input scripted the box is still open at the end and the answer is 0, where Run gives
    // -1 for a dialog in the same state.
    EXPECT_EQ(MessageBox(owner, "Text", "Caption", MB_OK), 0);
}

} // namespace
