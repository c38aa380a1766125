// The parameters dialog through the real modal loop, driven by headless input scripts:
// opening and layout, the amount field, OK and Cancel, the mode buttons, the slider's
// notifications, and which preview is redrawn when (recorded by the preview spy).
#include "host/plugin_state.h"
#include "host/protocol/filter_limits.h"
#include "host/protocol/plugin_codes.h"
#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/user.h"
#include "resources/resource_ids.h"
#include "slider/slider.h"
#include "tests/ui/dialog_session.h"
#include "tests/ui/preview_spy.h"
#include "ui/parameters_dialog.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// One script line every 100 ms.
std::string Script(const std::vector<std::string>& actions) {
    // For example, {"type -", "type 5"} becomes "100 type -\n200 type 5\n". An empty list gives an
    // empty script, which leaves the dialog open.
    std::string text;
    int t = 100;
    for (const std::string& action : actions) {
        text += std::to_string(t) + " " + action + "\n";
        // Equal steps keep the actions in list order, since each line carries its own time.
        t += 100;
    }
    return text;
}

// What the opening itself records: the slider's range and value, then the first paint.
std::vector<SpyEvent> OpeningEvents(int16_t amount, int16_t mode) {
    // The order is part of the expectation, because whole event lists are compared. The slider
    // gets its range before its value, and both come before the first paint. The value carries
    // false here, while the changes caused by typing are expected with true.
    return {{SpyCall::SLIDER_RANGE, AMOUNT_MIN, AMOUNT_MAX},
            SliderValue(amount, false),
            Frame(amount, mode),
            Pump(amount, mode),
            Grid(amount, mode),
            Image(amount, mode)};
}

// The events after the opening ones.
std::vector<SpyEvent> EventsAfterOpening(const std::vector<SpyEvent>& all) {
    // The zeros are placeholders, because only the number of opening events matters here. Taking
    // it from OpeningEvents keeps the two in step when an opening event is added or removed.
    size_t opening = OpeningEvents(0, 0).size();
    // A session that recorded no more than the opening gives an empty list. Without this check a
    // dialog that never opened would push the start iterator past the end.
    return all.size() <= opening ? std::vector<SpyEvent>{}
                                 : std::vector<SpyEvent>(all.begin() + opening, all.end());
}

class ParametersDialogTest : public ::testing::Test {
  protected:
    // The event list is shared by all tests, so it is emptied before each one. Tests that call
    // DefaultLayout empty it again afterwards, so that nothing recorded while measuring the layout
    // counts as an opening event.
    void SetUp() override { SpyEvents().clear(); }
};

// The empty script gives the dialog no input, so everything recorded comes from the opening
// itself. The stored settings are checked afterwards to show that opening and cancelling leave
// them as they were.
TEST_F(ParametersDialogTest, OpensWithTheStoredSettings) {
    DialogSession session({-35, MODE_HORIZONTAL, {}});
    ASSERT_TRUE(session.ready());
    EXPECT_EQ(session.Run(""), RESULT_CANCELLED) << "left open, it ends as a cancel";
    const OpenDialogState& open = session.whenOpen();
    ASSERT_TRUE(open.open);
    EXPECT_EQ(open.fieldText, "-35");
    EXPECT_TRUE(open.fieldHasFocus);
    // The low word is the start of the selection and the high word its end, so "-35" with its
    // three characters gives 0 and 3.
    EXPECT_EQ(open.selection, static_cast<DWORD>(MAKELONG(0, 3))) << "the whole text selected";
    EXPECT_EQ(open.checkedMode, MODE_HORIZONTAL);
    EXPECT_EQ(open.beeps, 0u);
    // The lists must match exactly, so a second paint or a preview drawn twice during opening
    // fails here as well.
    EXPECT_EQ(SpyEvents(), OpeningEvents(-35, MODE_HORIZONTAL)) << Describe(SpyEvents());
    EXPECT_EQ(session.storedAmount(), -35);
    EXPECT_EQ(session.storedMode(), MODE_HORIZONTAL);
    // This has to stop the test on failure, because the next line takes the first element.
    ASSERT_EQ(TestSystemCalls().dialogBoxes.size(), 1u);
    const RecordedDialogBox& box = TestSystemCalls().dialogBoxes[0];
    EXPECT_EQ(box.templateName, static_cast<uintptr_t>(IDD_PARAMETERS));
    EXPECT_EQ(box.owner, session.hostWindow());
    EXPECT_EQ(box.instance, pluginState.instanceHandle);
}

TEST_F(ParametersDialogTest, LayoutAfterOpening) {
    DialogLayout layout;
    DialogSession session;
    ASSERT_TRUE(session.ready());
    // The rectangles have to be read while the dialog exists, so they are copied out in the
    // callback and checked after the run.
    session.whileOpen = [&](HWND dialog) { layout = LayoutOf(dialog); };
    session.Run("");
    ASSERT_TRUE(session.whenOpen().open);
    // The image preview's area: 149 pixels right of the grid area, at the template's top.
    EXPECT_EQ(layout.imageArea.left, layout.gridArea.left + 149);
    EXPECT_EQ(layout.imageArea.top, layout.gridArea.top) << "both markers are at 88 dialog units";
    EXPECT_EQ(layout.imageArea.right - layout.imageArea.left, layout.gridArea.right - layout.gridArea.left);
    // The outer size: 18 and 32 pixels beyond the area's lower right corner.
    int16_t width = layout.dialog.right - layout.dialog.left,
            height = layout.dialog.bottom - layout.dialog.top;
    // The image area is in the dialog's client coordinates and the dialog rectangle in screen
    // coordinates. Comparing a width with a right edge works because the client area starts at 0.
    // The 18 and 32 pixels therefore include the window's border and caption.
    EXPECT_EQ(width, layout.imageArea.right + 18);
    EXPECT_EQ(height, layout.imageArea.bottom + 32);
    // Centred across the host window, a third of the free height above.
    EXPECT_EQ(layout.dialog.left, SESSION_HOST_X + (SESSION_HOST_W - width) / 2);
    // Both divisions drop the remainder, so the code that places the dialog must round the same
    // way. A free height of 100 puts 33 pixels above the dialog.
    EXPECT_EQ(layout.dialog.top, SESSION_HOST_Y + (SESSION_HOST_H - height) / 3);
}

// Typing into the field: what it shows, what is heard and what is redrawn.
struct FieldCase {
    const char* name;
    std::vector<std::string> actions; // after opening with 100, all of it selected
    // Compared as text and not as a number, so that "05" and "5" are told apart.
    const char* fieldText;
    DWORD beeps;
    // True where the last keystroke was refused: the text stays but is selected, so that the next
    // key replaces it.
    bool allSelected;
    // The last valid amount, which differs from the text when that is refused. After 1, 5 and 0
    // the field shows 150 and this is still 15.
    int16_t currentAmount;
    // Everything recorded after the opening, in order. An empty list means that the keystrokes
    // must not redraw anything.
    std::vector<SpyEvent> redraws;
};

class FieldTyping : public ParametersDialogTest, public ::testing::WithParamInterface<FieldCase> {};

// Runs one row of the table: the keys are typed into a dialog opened with 100, the live amount and
// the slider are read while it is open, and the text, beeps, selection and redraws are compared
// afterwards. No row closes the dialog, so the stored amount must still be 100 at the end.
TEST_P(FieldTyping, FollowsOnlyValidNewValues) {
    const FieldCase& c = GetParam();
    DialogSession session;
    ASSERT_TRUE(session.ready());
    int16_t amountWhileOpen = 0;
    LRESULT sliderWhileOpen = 0;
    // The live amount must be read here, because it is reloaded from the stored settings once the
    // dialog has ended. Read after the run, it would be 100 in every row. The slider's window is
    // gone by then too.
    session.whileOpen = [&](HWND dialog) {
        amountWhileOpen = pluginState.currentAmount;
        sliderWhileOpen = SendMessage(GetDlgItem(dialog, IDC_SLIDER), SLM_GETVALUE, 0, 0);
    };
    session.Run(Script(c.actions));
    const OpenDialogState& open = session.whenOpen();
    ASSERT_TRUE(open.open);
    EXPECT_EQ(open.fieldText, c.fieldText);
    EXPECT_EQ(open.beeps, c.beeps);
    EXPECT_TRUE(open.fieldHasFocus);
    // For an empty field this is 0, so "all selected" and "only the caret at the start" are the
    // same there.
    DWORD all = MAKELONG(0, std::string(c.fieldText).size());
    if (c.allSelected)
        EXPECT_EQ(open.selection, all);
    else
        EXPECT_EQ(LOWORD(open.selection), HIWORD(open.selection)) << "no selection, only the caret";
    EXPECT_EQ(amountWhileOpen, c.currentAmount);
    // The slider keeps the value of the pixel its thumb is on: within one of the amount.
    EXPECT_NEAR(static_cast<int16_t>(sliderWhileOpen), c.currentAmount, 1)
        << "the slider shows the live amount";
    EXPECT_EQ(EventsAfterOpening(SpyEvents()), c.redraws) << Describe(SpyEvents());
    EXPECT_EQ(session.storedAmount(), 100) << "nothing is stored before OK";
}

// The first key replaces the selected 100. A lone minus may be the start of a number, so it
// neither beeps nor changes the amount. Typing 1, 5, 0 passes through 1 and 15, each redrawn, and
// then 150, which is out of range: one beep and no redraw. Putting 0 before 5 gives "05", the same
// value, so there is no second redraw. The pump is in none of the lists, because typing does not
// redraw it.
INSTANTIATE_TEST_SUITE_P(
    Cases, FieldTyping,
    ::testing::Values(FieldCase{"LoneMinusIsQuiet", {"type -"}, "-", 0, false, 100, {}},
                      FieldCase{"MinusThenFive",
                                {"type -", "type 5"},
                                "-5",
                                0,
                                false,
                                -5,
                                {SliderValue(-5, true), Grid(-5, 0), Image(-5, 0)}},
                      FieldCase{"OutOfRangeBeepsAndKeepsTheLastValue",
                                {"type 1", "type 5", "type 0"},
                                "150",
                                1,
                                true,
                                15,
                                {SliderValue(1, true), Grid(1, 0), Image(1, 0), SliderValue(15, true),
                                 Grid(15, 0), Image(15, 0)}},
                      FieldCase{"EmptyFieldBeeps", {"key BackSpace"}, "", 1, true, 100, {}},
                      FieldCase{"LettersBeep", {"type x"}, "x", 1, true, 100, {}},
                      FieldCase{"LeadingZeroIsTheSameValue",
                                {"type 5", "key Home", "type 0"},
                                "05",
                                0,
                                false,
                                5,
                                {SliderValue(5, true), Grid(5, 0), Image(5, 0)}}),
    [](const ::testing::TestParamInfo<FieldCase>& info) { return std::string(info.param.name); });

// OK and Cancel: what is stored, whether the dialog stays, what the step answers.
struct ConfirmCase {
    const char* name;
    std::vector<std::string> actions; // after opening with 20, normal, all selected
    // True if the dialog is still open when the script runs out. The session then ends as a
    // cancel, so these rows expect RESULT_CANCELLED and the old settings.
    bool staysOpen;
    int16_t result;
    // The stored amount after the session. The live amount must equal it as well, whatever was
    // typed before.
    int16_t amount;
    int16_t mode;
    // Compared only when the dialog stays open; the rows that close it leave this empty and the
    // beeps at 0. A 0 there does not claim that the dialog was silent.
    const char* fieldText; // while open
    DWORD beeps;           // while open
};

class Confirming : public ParametersDialogTest, public ::testing::WithParamInterface<ConfirmCase> {};

// Runs one row from amount 20 and the normal mode. The result and the settings are checked for
// every row, the field's state only if the dialog is still open at the end of the script.
TEST_P(Confirming, StoresOnlyWhatOkAccepts) {
    const ConfirmCase& c = GetParam();
    DialogSession session({20, MODE_NORMAL, {}});
    ASSERT_TRUE(session.ready());
    int16_t result = session.Run(Script(c.actions));
    const OpenDialogState& open = session.whenOpen();
    EXPECT_EQ(open.open, c.staysOpen);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(session.storedAmount(), c.amount);
    EXPECT_EQ(session.storedMode(), c.mode);
    // This holds after a cancel too: "type 55" followed by Escape makes 55 the live amount, and
    // the reload brings back 20.
    EXPECT_EQ(pluginState.currentAmount, c.amount) << "the continue step reloads it from the settings";
    EXPECT_EQ(pluginState.dialogRequested, 0);
    EXPECT_NE(CurrentSettings().profileTable.get(), 0u) << "the table is built after the dialog";
    if (c.staysOpen) {
        EXPECT_EQ(open.fieldText, c.fieldText);
        // OK selects what it refuses, so that the user can type over it. For the empty field both
        // ends are 0.
        EXPECT_EQ(open.selection, static_cast<DWORD>(MAKELONG(0, std::string(c.fieldText).size())))
            << "selected";
        EXPECT_EQ(open.beeps, c.beeps);
        EXPECT_TRUE(open.fieldHasFocus);
    }
    EXPECT_EQ(OpenParametersDialog(), 0) << "the dialog has gone";
}

// The beeps add up from typing and from OK. "type 150" beeps once when the third digit goes out of
// range and once more at Return, which puts 100 in the field and keeps the dialog open. Only a
// second Return stores that 100. A lone minus is silent while typed, so it has just the one beep
// from OK. In the same way -250 becomes -100, while an empty field or "x" has no number to clamp
// and stays unchanged.
INSTANTIATE_TEST_SUITE_P(Cases, Confirming,
                         ::testing::Values(ConfirmCase{"TypedAmountAndVerticalByMnemonic",
                                                       {"type -35", "key Alt+V", "key Return"},
                                                       false,
                                                       RESULT_OK,
                                                       -35,
                                                       MODE_VERTICAL,
                                                       "",
                                                       0},
                                           ConfirmCase{"TooLargeIsClampedAndSelected",
                                                       {"type 150", "key Return"},
                                                       true,
                                                       RESULT_CANCELLED,
                                                       20,
                                                       MODE_NORMAL,
                                                       "100",
                                                       2},
                                           ConfirmCase{"SecondOkTakesTheClampedNumber",
                                                       {"type 150", "key Return", "key Return"},
                                                       false,
                                                       RESULT_OK,
                                                       100,
                                                       MODE_NORMAL,
                                                       "",
                                                       0},
                                           ConfirmCase{"TooSmallIsClampedToo",
                                                       {"type -250", "key Return"},
                                                       true,
                                                       RESULT_CANCELLED,
                                                       20,
                                                       MODE_NORMAL,
                                                       "-100",
                                                       2},
                                           ConfirmCase{"EmptyFieldKeepsTheDialog",
                                                       {"key BackSpace", "key Return"},
                                                       true,
                                                       RESULT_CANCELLED,
                                                       20,
                                                       MODE_NORMAL,
                                                       "",
                                                       2},
                                           ConfirmCase{"LoneMinusKeepsTheDialog",
                                                       {"type -", "key Return"},
                                                       true,
                                                       RESULT_CANCELLED,
                                                       20,
                                                       MODE_NORMAL,
                                                       "-",
                                                       1},
                                           ConfirmCase{"LettersKeepTheDialog",
                                                       {"type x", "key Return"},
                                                       true,
                                                       RESULT_CANCELLED,
                                                       20,
                                                       MODE_NORMAL,
                                                       "x",
                                                       2},
                                           ConfirmCase{"EscapeCancels",
                                                       {"type 55", "key Alt+H", "key Escape"},
                                                       false,
                                                       RESULT_CANCELLED,
                                                       20,
                                                       MODE_NORMAL,
                                                       "",
                                                       0}),
                         [](const ::testing::TestParamInfo<ConfirmCase>& info) {
                             // GoogleTest needs these names to be unique within the table and free
                             // of spaces and punctuation, so a new row must follow that too.
                             return std::string(info.param.name);
                         });

TEST_F(ParametersDialogTest, ClicksOnVerticalAndOk) {
    // The click positions are needed before the script can be written, so the layout is measured
    // first, then the events are cleared, and only then does the session start. The clicks hit
    // their buttons only if the dialog opens in the same place again.
    const DialogLayout& layout = DefaultLayout();
    SpyEvents().clear();
    DialogSession session({20, MODE_NORMAL, {}});
    ASSERT_TRUE(session.ready());
    int16_t result = session.Run(
        Script({"type -35", "click " + CentreOf(layout.vertical), "click " + CentreOf(layout.ok)}));
    // The click on OK must have closed the dialog before the script ran out; otherwise the result
    // would come from the forced cancel.
    EXPECT_FALSE(session.whenOpen().open);
    EXPECT_EQ(result, RESULT_OK);
    EXPECT_EQ(session.storedAmount(), -35);
    EXPECT_EQ(session.storedMode(), MODE_VERTICAL);
}

// Shows how amount and mode differ after a cancel. Both stored settings stay as they were, and the
// live amount goes back to the stored one, but the live mode keeps the button clicked last.
TEST_F(ParametersDialogTest, CancelLeavesTheSettingsAndKeepsTheClickedMode) {
    const DialogLayout& layout = DefaultLayout();
    SpyEvents().clear();
    DialogSession session({20, MODE_NORMAL, {}});
    ASSERT_TRUE(session.ready());
    int16_t result = session.Run(
        Script({"type 70", "click " + CentreOf(layout.horizontal), "click " + CentreOf(layout.cancel)}));
    EXPECT_FALSE(session.whenOpen().open);
    EXPECT_EQ(result, RESULT_CANCELLED);
    EXPECT_EQ(session.storedAmount(), 20);
    EXPECT_EQ(session.storedMode(), MODE_NORMAL);
    // The stored mode is still normal at this point, so code that reads the live mode after a
    // cancel does not see the stored setting.
    EXPECT_EQ(pluginState.currentMode, MODE_HORIZONTAL);
    EXPECT_EQ(pluginState.currentAmount, 20) << "reloaded from the settings";
}

// Separates the dialog call from the filtering. Confirming the dialog may change the settings but
// not the host's record, and no rows are resampled until the host makes its next continue call.
TEST_F(ParametersDialogTest, TheDialogCallTouchesNoField) {
    DialogSession session({20, MODE_NORMAL, {}});
    ASSERT_TRUE(session.ready());
    EXPECT_EQ(session.Run(Script({"type 35", "key Return"})), RESULT_OK);
    EXPECT_TRUE(session.host().ChangedOffsets().empty())
        << "no rectangle or other field of the record changed";
    EXPECT_EQ(session.host().CountServiceCalls(HOSTSVC_RESAMPLE_ROWS), 0);
    // The next continue call filters the first tile with the confirmed amount.
    EXPECT_EQ(session.host().Call(SEL_CONTINUE), RESULT_OK);
    EXPECT_EQ(pluginState.currentAmount, 35);
}

TEST_F(ParametersDialogTest, ModeButtonsRedrawBothPreviewsEvenWhenAlreadyOn) {
    const DialogLayout& layout = DefaultLayout();
    SpyEvents().clear();
    DialogSession session({20, MODE_NORMAL, {}});
    ASSERT_TRUE(session.ready());
    // No mode has this value, so the check fails if the callback never ran.
    int16_t modeWhileOpen = -1;
    session.whileOpen = [&](HWND) { modeWhileOpen = pluginState.currentMode; };
    session.Run(
        Script({"click " + CentreOf(layout.normal), "click " + CentreOf(layout.horizontal), "key Alt+V"}));
    ASSERT_TRUE(session.whenOpen().open);
    EXPECT_EQ(session.whenOpen().checkedMode, MODE_VERTICAL);
    EXPECT_EQ(modeWhileOpen, MODE_VERTICAL);
    // Three actions with two redraws each. The first pair comes from clicking the normal button,
    // which was already on. The pump is not redrawn for a change of mode.
    std::vector<SpyEvent> want = {Grid(20, 0),  Image(20, 0), Grid(20, 1),
                                  Image(20, 1), Grid(20, 2),  Image(20, 2)};
    EXPECT_EQ(EventsAfterOpening(SpyEvents()), want) << Describe(SpyEvents());
}

TEST_F(ParametersDialogTest, AnyNotificationOfAModeButtonCounts) {
    DialogSession session({20, MODE_NORMAL, {}});
    ASSERT_TRUE(session.ready());
    std::vector<SpyEvent> events;
    int16_t checked = -1;
    session.whileOpen = [&](HWND dialog) {
        // Drops the opening events, so that the list copied below holds only what the one message
        // caused.
        SpyEvents().clear();
        HWND button = GetDlgItem(dialog, IDC_MODE_HORIZONTAL);
        // The notification code of a double click. The dialog must treat it like a plain click, as
        // it goes by the button's identifier and not by the code.
        constexpr WORD BN_DOUBLE = 5;
        // In this message layout wParam holds the control's identifier, and lParam holds its
        // window in the low word and the notification code in the high word.
        EXPECT_EQ(SendMessage(dialog, WM_COMMAND, IDC_MODE_HORIZONTAL, MAKELONG(button, BN_DOUBLE)), TRUE);
        events = SpyEvents();
        checked = IsDlgButtonChecked(dialog, IDC_MODE_HORIZONTAL) ? 1 : 0;
    };
    session.Run("");
    EXPECT_EQ(events, (std::vector<SpyEvent>{Grid(20, 1), Image(20, 1)})) << Describe(events);
    EXPECT_EQ(checked, 1);
}

// The slider's notifications, sent as the slider sends them, one at a time.
TEST_F(ParametersDialogTest, SliderNotificationsFollowTheRedrawTable) {
    DialogSession session({20, MODE_NORMAL, {}});
    ASSERT_TRUE(session.ready());
    // One notification and what must be true right after it. The steps share one dialog, so each
    // starts from the amount that the step before it left.
    struct Step {
        int16_t value;
        WORD code;
        const char* fieldText;
        int16_t currentAmount;
        std::vector<SpyEvent> events;
    };
    // Every code writes its value into the field, but only a track or a release makes it the live
    // amount. So the hold with 41 shows "41" while the amount stays 40, and the unknown code shows
    // "7" while it stays -60. A track redraws the grid alone; the release adds the pump and the
    // image.
    const std::vector<Step> steps = {
        {40, SLN_TRACK, "40", 40, {Grid(40, 0)}},
        {40, SLN_HOLD_FIRST, "40", 40, {}},
        {41, SLN_HOLD_AGAIN, "41", 40, {}},
        {30, SLN_TRACK, "30", 30, {Grid(30, 0)}},
        {-60, SLN_RELEASE, "-60", -60, {Grid(-60, 0), Pump(-60, 0), Image(-60, 0)}},
        {7, 0x1234, "7", -60, {}},
    };
    session.whileOpen = [&](HWND dialog) {
        HWND slider = GetDlgItem(dialog, IDC_SLIDER);
        for (const Step& step : steps) {
            SpyEvents().clear();
            // The slider's value travels in the low word, where -60 is passed as 65476. The dialog
            // must read it back as signed to show "-60".
            EXPECT_EQ(SendMessage(dialog, WM_COMMAND, IDC_SLIDER,
                                  MAKELONG(static_cast<WORD>(step.value), step.code)),
                      TRUE);
            char text[16] = "";
            GetDlgItemText(dialog, IDC_AMOUNT, text, sizeof text);
            EXPECT_STREQ(text, step.fieldText) << "code " << step.code;
            EXPECT_EQ(pluginState.currentAmount, step.currentAmount) << "code " << step.code;
            EXPECT_EQ(SpyEvents(), step.events) << "code " << step.code << "\n" << Describe(SpyEvents());
        }
        (void)slider;
    };
    session.Run("");
    EXPECT_EQ(session.whenOpen().beeps, 0u) << "the program's own writes are not checked as typing";
}

TEST_F(ParametersDialogTest, OkConfirmsTheFieldNotTheLastValidValue) {
    DialogSession session({20, MODE_NORMAL, {}});
    ASSERT_TRUE(session.ready());
    // 15 was the last valid value typed; OK reads the field's 150 and clamps it.
    session.Run(Script({"type 15", "type 0", "key Return", "key Return"}));
    // The field holds 150 at the first Return, which becomes 100, and the second Return stores
    // that. Confirming the last valid value instead would have stored 15.
    EXPECT_EQ(session.storedAmount(), 100);
}

TEST_F(ParametersDialogTest, OtherCommandsAreHandledAndIgnored) {
    DialogSession session({20, MODE_NORMAL, {}});
    ASSERT_TRUE(session.ready());
    // The starting value is neither TRUE nor FALSE, so an answer that was never filled in fails
    // the checks below.
    LRESULT answer = -1, paint = -1, other = -1;
    session.whileOpen = [&](HWND dialog) {
        SpyEvents().clear();
        answer = SendMessage(dialog, WM_COMMAND, 999, 0);
        // Called directly to get the procedure's own answer. Through SendMessage the dialog's
        // default handling would come between when the procedure returns FALSE.
        other = DOMEWARPDLGPROC(dialog, WM_TIMER, 0, 0);
        // Checked before the paint message, because drawing done for that one is not in question
        // here.
        EXPECT_TRUE(SpyEvents().empty());
        paint = DOMEWARPDLGPROC(dialog, WM_PAINT, 0, 0);
    };
    session.Run("");
    EXPECT_EQ(answer, TRUE);
    EXPECT_EQ(other, FALSE);
    EXPECT_EQ(paint, FALSE);
}

} // namespace

namespace {
// The slider class, the grid's bitmap and its memory context live only while the
// dialog runs, whether it ends with OK or as a cancel.
TEST_F(ParametersDialogTest, WhatTheDialogNeedsLivesOnlyWhileItRuns) {
    // The three ways a dialog can end: with OK, with Escape, and left open until the session ends
    // it.
    for (const char* script : {"100 key Return\n", "100 key Escape\n", ""}) {
        DialogSession session;
        ASSERT_TRUE(session.ready());
        // Counted once the session is ready, so that what the session itself holds is part of the
        // baseline.
        int32_t gdiBefore = GdiLiveObjectCount();
        bool classWhileOpen = false;
        HDC memoryWhileOpen = 0;
        HBITMAP bitmapWhileOpen = 0;
        // The frame is the first thing painted, so by then the class, the bitmap and its memory
        // context must exist. Later spy calls are ignored.
        SpyHook() = [&](SpyCall call) {
            if (call != SpyCall::FRAME)
                return;
            WNDCLASS c;
            classWhileOpen = GetClassInfo(pluginState.instanceHandle, "Slider", &c) != 0;
            memoryWhileOpen = pluginState.gridMemoryDC;
            bitmapWhileOpen = pluginState.gridBitmap;
        };
        session.Run(script);
        // The hook refers to variables of this loop pass, so it must be removed before they go out
        // of scope.
        SpyHook() = nullptr;
        EXPECT_TRUE(classWhileOpen) << script;
        EXPECT_NE(memoryWhileOpen, 0) << script;
        EXPECT_NE(bitmapWhileOpen, 0) << script;
        WNDCLASS c;
        // The same lookup as during the paint must now fail, which shows that the class was
        // unregistered and not merely left unused.
        EXPECT_FALSE(GetClassInfo(pluginState.instanceHandle, "Slider", &c)) << script;
        EXPECT_EQ(pluginState.gridMemoryDC, 0) << script;
        EXPECT_EQ(pluginState.gridBitmap, 0) << script;
        EXPECT_EQ(GdiLiveObjectCount(), gdiBefore) << script;
    }
}
} // namespace

namespace {
// What reached the dialog and its field during a drag, in order: the slider's
// notifications and the texts written into the field.
struct DragRecord {
    // Both stay 0 until the dialog is recognised by its slider. Messages are then matched against
    // these two windows.
    HWND dialog = 0, field = 0;
    std::vector<WORD> notifications;
    std::vector<std::string> fieldTexts;
    std::vector<size_t> spyCountAtNotification; // SpyEvents().size() as each arrived
};
// The spy is a plain function without a context argument, so it finds its record here. Null means
// that nothing is being recorded.
DragRecord* dragRecord = nullptr;

// Sees the messages of all windows and keeps two kinds: the slider's notifications to the dialog,
// and the texts set in the amount field once the first notification has arrived. It only records
// and changes nothing.
void RecordDrag(HWND window, UINT message, WPARAM wParam, LPARAM lParam, BOOL) {
    DragRecord* r = dragRecord;
    if (r == nullptr)
        return;
    // The first window that has a slider as its child is taken for the dialog. This works only
    // once the slider has been created, so earlier messages are passed over.
    if (r->dialog == 0 && window != 0 && GetDlgItem(window, IDC_SLIDER) != 0) {
        r->dialog = window;
        r->field = GetDlgItem(window, IDC_AMOUNT);
    }
    if (window == r->dialog && message == WM_COMMAND && wParam == static_cast<WPARAM>(IDC_SLIDER)) {
        // The high word is the notification code; the low word holds the slider's value, which is
        // not needed here.
        r->notifications.push_back(HIWORD(lParam));
        r->spyCountAtNotification.push_back(SpyEvents().size());
    }
    // The texts written since the drag began (the opening writes the field too).
    if (window == r->field && window != 0 && message == WM_SETTEXT && !r->notifications.empty())
        r->fieldTexts.push_back(static_cast<const char*>(PlatformParamToPointer(lParam)));
}

// Drags the thumb with real mouse input and checks the whole chain: the slider's notifications,
// the field texts they cause and the previews redrawn. The test above sends the notifications by
// hand, so only this one shows that the slider produces them.
TEST_F(ParametersDialogTest, ADragUpdatesTheFieldAlwaysTheGridOnMovesAndTheImageOnceAtRelease) {
    const DialogLayout& layout = DefaultLayout();
    SpyEvents().clear();
    DialogSession session({20, MODE_NORMAL, {}});
    ASSERT_TRUE(session.ready());
    int y = (layout.slider.top + layout.slider.bottom) / 2;
    // Three different positions, each further left, so that both moves change the slider's value.
    int x0 = layout.slider.left + 70, x1 = layout.slider.left + 40, x2 = layout.slider.left + 20;
    auto at = [&](int x) { return std::to_string(x) + " " + std::to_string(y); };
    // Moves, a pause of more than a quarter second (the hold notifications), the release.
    std::string script = "100 press " + at(x0) + "\n200 move " + at(x1) + "\n300 move " + at(x2) +
                         "\n1000 release " + at(x2) + "\n";
    DragRecord record;
    dragRecord = &record;
    // The spy that was set before is kept and put back after the run, so that other tests are not
    // affected.
    MessageSpy before = PlatformSetMessageSpy(RecordDrag);
    std::string fieldWhileOpen;
    int16_t amountWhileOpen = 0;
    session.whileOpen = [&](HWND) {
        // The session has already filled in its open state when it calls this, so the text and the
        // live amount are from the same moment.
        fieldWhileOpen = session.whenOpen().fieldText;
        amountWhileOpen = pluginState.currentAmount;
    };
    session.Run(script);
    PlatformSetMessageSpy(before);
    // Cleared because the record is a local variable of this test and the pointer would outlive
    // it.
    dragRecord = nullptr;

    ASSERT_FALSE(record.notifications.empty());
    EXPECT_EQ(record.notifications.back(), SLN_RELEASE);
    int tracks = 0, holds = 0;
    for (WORD code : record.notifications) {
        // Each comparison adds 1 or 0. The release is in neither count, so it can be added
        // separately below.
        tracks += code == SLN_TRACK;
        holds += code == SLN_HOLD_FIRST || code == SLN_HOLD_AGAIN;
    }
    EXPECT_EQ(tracks, 3) << "the press and two moves";
    EXPECT_GT(holds, 0) << "the pause";
    // Every notification writes the field, the program's own write, never taken as typing.
    EXPECT_EQ(record.fieldTexts.size(), record.notifications.size());
    EXPECT_EQ(session.whenOpen().beeps, 0u);
    EXPECT_EQ(fieldWhileOpen, record.fieldTexts.back());
    // The drag ends with a release, which makes the value live. After a hold alone the two could
    // differ.
    EXPECT_EQ(std::to_string(amountWhileOpen), fieldWhileOpen);
    // The grid once for every move and at the release; the image only at the release,
    // after the pump.
    std::vector<SpyEvent> after = EventsAfterOpening(SpyEvents());
    int grids = 0, images = 0;
    for (const SpyEvent& e : after) {
        grids += e.call == SpyCall::GRID;
        images += e.call == SpyCall::IMAGE;
    }
    // Three tracks and the release give four grids. The holds during the pause must not add one,
    // however many there were.
    EXPECT_EQ(grids, tracks + 1) << Describe(after);
    EXPECT_EQ(images, 1) << Describe(after);
    // The last three events are cut out below, so a shorter list has to stop the test here.
    ASSERT_GE(after.size(), 3u);
    std::vector<SpyEvent> tail(after.end() - 3, after.end());
    EXPECT_EQ(tail, (std::vector<SpyEvent>{Grid(amountWhileOpen, 0), Pump(amountWhileOpen, 0),
                                           Image(amountWhileOpen, 0)}))
        << Describe(after);
}
} // namespace
