/*
 * Runs a modal dialog with one slider in it against a script of timed input and records each
 * notification the slider sends. SetUp plays an empty script first to learn where the slider lies
 * on the screen, Line turns slider positions into script lines, and Run plays a script and returns
 * what was recorded. The dialog procedure is a plain function, so settings and results pass
 * through the variables at the top; they must be filled before the dialog opens, and only one run
 * can use them at a time. Nothing here closes the dialog: it ends with -1 when the script runs
 * out.
 */
#include "tests/slider/slider_dialog.h"
#include "platform/display.h"
#include "platform/gdi.h"
#include "platform/user.h"
#include "resources/tools/dialog_template_writer.h"
#include "slider/slider.h"
#include "slider/slider_track.h"
#include <sstream>

namespace {

// A copy of the fixture's setup. The dialog procedure clears holdScreenshot in it, which leaves
// the fixture's own setup intact for the next run.
SliderDialogSetup current;
std::vector<Notification> notifications;
HWND sliderWindow = 0;
RECT sliderRect{}, dialogRect{};
int16_t exhaustedValue = 0, exhaustedThumbPos = 0;

// The item names its class as text because "slider" is not one of the predefined classes. Sizes
// are in dialog units, quarters of the font's base width and eighths of its height: with a base of
// 6 x 13 pixels, 80 x 8 units make the 120 x 13 pixels that SetUp checks.
std::vector<uint8_t> SliderTemplate() {
    DialogLayout dialog{
        WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT, 60, 28, 88, 16, "Slider", 8, "Helv"};
    std::vector<DialogItemLayout> items = {
        {SLIDER_TEST_ID, DLGCLASS_NONE, "slider", WS_CHILD | WS_VISIBLE, 4, 4, 80, 8, ""},
    };
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(WriteDialogTemplate(dialog, items, &bytes));
    return bytes;
}

// Sends WM_ERASEBKGND with a context painted in a marker colour: the answer, and
// whether the marker was painted over.
std::pair<LRESULT, bool> TryErase(HWND slider) {
    constexpr COLORREF MARKER = RGB(255, 0, 0);
    HDC memory = CreateCompatibleDC(0);
    HBITMAP bitmap = CreateCompatibleBitmap(0, 120, 13);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    HBRUSH marker = CreateSolidBrush(MARKER);
    RECT all{0, 0, 120, 13};
    FillRect(memory, &all, marker);
    DeleteObject(marker);
    LRESULT answer = SendMessage(slider, WM_ERASEBKGND, static_cast<WPARAM>(memory), 0);
    // One pixel in the middle of the 120 x 13 bitmap stands for the whole area.
    bool erased = GetPixel(memory, 60, 6) != MARKER;
    // The bitmap has to leave the context before it can be deleted.
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    return {answer, erased};
}

BOOL SliderDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        sliderWindow = GetDlgItem(dialog, SLIDER_TEST_ID);
        SliderSetRange(sliderWindow, current.rangeMin, current.rangeMax);
        SliderSetValue(sliderWindow, current.initialValue, FALSE);
        GetWindowRect(sliderWindow, &sliderRect);
        GetWindowRect(dialog, &dialogRect);
        return TRUE;
    case WM_COMMAND:
        // The control's id fills wParam; the code is in the high word of lParam and the value in
        // the low word. The value is cast to 16 signed bits, so 0xFFFB reads as -5.
        if (wParam == SLIDER_TEST_ID) {
            Notification n{};
            n.code = HIWORD(lParam);
            n.value = static_cast<int16_t>(LOWORD(lParam));
            // SLM_GETVALUE answers the stored value for wParam 0 and the thumb position for 1.
            // Both are read inside the notification, to show what the slider has already updated
            // when it reports.
            n.storedValue = static_cast<int16_t>(SendMessage(sliderWindow, SLM_GETVALUE, 0, 0));
            n.thumbPos = static_cast<int16_t>(SendMessage(sliderWindow, SLM_GETVALUE, 1, 0));
            n.tracking = sliderTracking;
            RECT pending;
            // FALSE asks without erasing, so the query does not change what is pending.
            n.paintPending = GetUpdateRect(sliderWindow, &pending, FALSE) != 0;
            auto [answer, erased] = TryErase(sliderWindow);
            n.eraseAnswer = answer;
            n.erased = erased;
            if (n.code == SLN_HOLD_FIRST && !current.holdScreenshot.empty()) {
                char error[256];
                EXPECT_TRUE(DisplayScreenshot(current.holdScreenshot.c_str(), error, sizeof error)) << error;
                // Later hold notifications of the same run must not take the picture again.
                current.holdScreenshot.clear();
            }
            notifications.push_back(n);
        }
        return TRUE;
    default:
        return FALSE;
    }
}

// Reads the slider while the dialog is still open; once DialogBoxIndirectParam has returned, the
// window is gone.
void OnExhausted() {
    exhaustedValue = static_cast<int16_t>(SendMessage(sliderWindow, SLM_GETVALUE, 0, 0));
    exhaustedThumbPos = static_cast<int16_t>(SendMessage(sliderWindow, SLM_GETVALUE, 1, 0));
}

int16_t RunDialog(HWND owner) {
    // The call below is modal, so this local buffer outlives the dialog that is built from it.
    std::vector<uint8_t> bytes = SliderTemplate();
    return DialogBoxIndirectParam(SLIDER_TEST_INSTANCE, bytes.data(), static_cast<DWORD>(bytes.size()), owner,
                                  SliderDialogProc, 0);
}

} // namespace

void SliderDialogTest::SetUp() {
    SliderTest::SetUp();
    // A first run without input finds where the dialog puts its slider.
    char error[256];
    ASSERT_TRUE(DisplayUseScriptText("", "probe", error, sizeof error)) << error;
    // WM_INITDIALOG reads this copy, so it has to be set before the dialog runs.
    current = setup;
    ASSERT_EQ(RunDialog(parent), -1);
    sliderOnScreen = POINT{sliderRect.left, sliderRect.top};
    dialogOnScreen = dialogRect;
    // Line and TryErase rely on this size for the middle row and the test bitmap.
    ASSERT_EQ(sliderRect.right - sliderRect.left, 120);
    ASSERT_EQ(sliderRect.bottom - sliderRect.top, 13);
}

// Here x counts from the slider's left edge, and the row is the middle one of its 13. With the
// slider at (200, 150), time 10 and x 30 give "10 verb 230 156".
std::string SliderDialogTest::Line(int time, const char* verb, int x) const {
    std::ostringstream line;
    line << time << " " << verb << " " << sliderOnScreen.x + x << " " << sliderOnScreen.y + 6 << "\n";
    return line.str();
}

// Plays one script in a fresh display. It returns a value, so it uses EXPECT macros; the ASSERT
// ones need a void function.
std::vector<Notification> SliderDialogTest::Run(const std::string& script) {
    PlatformResetDisplay();
    char error[256];
    EXPECT_TRUE(DisplayUseScriptText(script.c_str(), "slider", error, sizeof error)) << error;
    DisplaySetExhaustedHandler(OnExhausted);
    current = setup;
    notifications.clear();
    EXPECT_EQ(RunDialog(parent), -1) << "left open when the script ran out";
    finalValue = exhaustedValue;
    finalThumbPos = exhaustedThumbPos;
    return notifications;
}

// Only the code is written in hexadecimal. SameNotifications compares these texts, so a field left
// out here would not be compared at all.
std::string Describe(const Notification& n) {
    std::ostringstream s;
    s << "code 0x" << std::hex << n.code << std::dec << " value " << n.value << " stored " << n.storedValue
      << " tip " << n.thumbPos << " erase " << n.eraseAnswer << (n.erased ? " erased" : " kept")
      << " tracking " << n.tracking << (n.paintPending ? " paint pending" : " painted");
    return s.str();
}

::testing::AssertionResult SameNotifications(const std::vector<Notification>& got,
                                             const std::vector<Notification>& want) {
    bool same = got.size() == want.size();
    // The size check comes first and stops the loop at once, which keeps want[i] in range.
    for (size_t i = 0; same && i < got.size(); ++i)
        same = Describe(got[i]) == Describe(want[i]);
    if (same)
        return ::testing::AssertionSuccess();
    auto result = ::testing::AssertionFailure();
    result << "got:\n";
    for (const Notification& n : got)
        result << "  " << Describe(n) << "\n";
    result << "want:\n";
    for (const Notification& n : want)
        result << "  " << Describe(n) << "\n";
    return result;
}
