// The about box end to end: ENTRYPOINT1 with the about selector and an AboutRecord in
// far memory, the module's template 16000, a host window on the screen, scripted input
// and the screen as drawn. Also the message box of string 16008.
#include "host/host_services.h"
#include "host/plugin_state.h"
#include "host/protocol/entry_point.h"
#include "host/protocol/filter_param_block.h"
#include "host/protocol/plugin_codes.h"
#include "platform/kernel.h"
#include "platform/module.h"
#include "platform/user.h"
#include "tests/platform_user/message_log.h"
#include "tests/platform_user/scripted_input.h"
#include "tests/ui/about_box_screen.h"
#include "tests/ui/about_host.h"
#include <cstring>
#include <string>
#include <vector>

namespace {

// Runs the about box through its entry point under scripted input, then judges it by the screen,
// the windows and the logged messages. RunAbout blocks until the box is done, so a test queues its
// input, sets the end-of-input hook and starts its message log beforehand. Whatever needs the open
// box, such as its pixels, texts or rectangle, is gathered inside the hook. Where the input closes
// the box early, the hook does not run and the events left over show it. The last tests open the
// same host but call ShowErrorMessage.
template <typename T> T* Native(FARPTR p) {
    return static_cast<T*>(FarToNative(p, sizeof(T)));
}

// The host member repeats about.window and is valid once SetUp has opened the window. The shot
// stays empty until a hook fills it, which the tests take as proof that the box was still waiting.
class AboutBoxTest : public UserTest {
  protected:
    AboutHost about;
    HWND host = 0;
    std::vector<uint32_t> shot;

    void SetUp() override {
        UserTest::SetUp();
        ASSERT_TRUE(about.Open());
        host = about.window;
    }
    void TearDown() override {
        about.Close();
        UserTest::TearDown();
    }
    void RunAbout() { about.RunAbout(); }
    int16_t Result() { return about.Result(); }
    void TakeShotWhenInputEnds() {
        // Registers the hook and returns; the copy of 307,200 pixels happens later, while the box
        // is open. Call it before RunAbout.
        ScriptOnExhausted([this] { shot.assign(ScriptScreen(), ScriptScreen() + 640 * 480); });
    }
    uint32_t Shot(int x, int y) const { return shot[static_cast<size_t>(y) * 640 + static_cast<size_t>(x)]; }
};

TEST_F(AboutBoxTest, CentredOnTheHostWindowWithFiveCentredLines) {
    TakeShotWhenInputEnds();
    RunAbout();
    ASSERT_FALSE(shot.empty()) << "the box waited for input";
    EXPECT_EQ(Result(), 0);
    ExpectAboutBoxOnScreen(shot.data());
}

TEST_F(AboutBoxTest, TheTemplatesLinesAreTheNoticeAndCredit) {
    std::vector<std::string> texts;
    ScriptOnExhausted([&] {
        HWND box = TopWindow();
        // Siblings come in the order in which the template lists them, so the five lines arrive
        // first and the button last.
        for (HWND c = GetWindow(box, GW_CHILD); c != 0; c = GetWindow(c, GW_HWNDNEXT)) {
            char text[64];
            GetWindowText(c, text, sizeof text);
            texts.push_back(text);
        }
    });
    RunAbout();
    ASSERT_EQ(texts.size(), 6u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(texts[static_cast<size_t>(i)], ABOUT_LINES[i]);
    EXPECT_EQ(texts[5], "") << "the hidden default button";
}

TEST_F(AboutBoxTest, EscapeLeavesItOpen) {
    ScriptKey(VK_ESCAPE);
    bool openAtTheEnd = false;
    HWND box = 0;
    ScriptOnExhausted([&] {
        box = TopWindow();
        openAtTheEnd = box != host && IsWindowVisible(box);
    });
    MessageLog log;
    RunAbout();
    EXPECT_TRUE(openAtTheEnd);
    bool cancelSeen = false;
    for (const LoggedMessage& m : log.Messages({box}))
        cancelSeen = cancelSeen || (m.message == WM_COMMAND && m.wParam == IDCANCEL);
    EXPECT_TRUE(cancelSeen) << "Escape came as command 2 and was not handled";
    EXPECT_EQ(Result(), 0);
}

TEST_F(AboutBoxTest, EnterClosesIt) {
    // Press, release and the move below make three queued events. The press closes the box, so two
    // must be left.
    ScriptKey(VK_RETURN);
    ScriptMouseMove(5, 5, 1000); // still to come when the box has closed
    bool exhausted = false;
    ScriptOnExhausted([&] { exhausted = true; });
    MessageLog log;
    RunAbout();
    EXPECT_FALSE(exhausted);
    EXPECT_EQ(ScriptEventsLeft(), 2u) << "the release and the move were never needed";
    EXPECT_EQ(TopWindow(), host) << "the box is gone";
    EXPECT_TRUE(IsWindowEnabled(host));
    EXPECT_EQ(Result(), 0);
    bool okSeen = false;
    // lParam carries the button's window in its low word and the notification code in its high
    // word, so this matches a click reported by the OK button.
    for (const LoggedMessage& m : log.Messages())
        okSeen = okSeen || (m.message == WM_COMMAND && m.wParam == IDOK && HIWORD(m.lParam) == BN_CLICKED);
    EXPECT_TRUE(okSeen);
}

TEST_F(AboutBoxTest, ALeftClickOnATextLineClosesIt) {
    // Screen point (320, 229): 157 for the box, 4 for its frame, 62 for the third line and 6 to
    // the middle of its 13-pixel cells.
    ScriptClick(BOX_X + BOX_W / 2, BOX_Y + FRAME + LINE_TOPS[2] + 6);
    ScriptMouseMove(5, 5, 1000);
    MessageLog log;
    RunAbout();
    EXPECT_EQ(ScriptEventsLeft(), 2u) << "the release and the move were never needed";
    EXPECT_EQ(TopWindow(), host);
    bool clickToTheBox = false;
    for (const LoggedMessage& m : log.Messages())
        if (m.message == WM_LBUTTONDOWN)
            clickToTheBox = clickToTheBox || m.delivery == POSTED;
    EXPECT_TRUE(clickToTheBox);
}

TEST_F(AboutBoxTest, ALeftClickBetweenTheLinesClosesIt) {
    // Screen point (188, 292) is client point (6, 131): below the last line, which ends at row
    // 119, and left of the text.
    ScriptClick(BOX_X + 10, BOX_Y + BOX_H - 10);
    ScriptMouseMove(5, 5, 1000);
    RunAbout();
    EXPECT_EQ(ScriptEventsLeft(), 2u) << "the release and the move were never needed";
    EXPECT_EQ(TopWindow(), host);
}

TEST_F(AboutBoxTest, AClickOnTheHostBeepsAndLeavesItOpen) {
    // Point (60, 70) is on the host window but outside the box, whose corner is at (178, 157). The
    // host is disabled while it owns the open box, so the press earns a beep.
    ScriptClick(HOST_X + 20, HOST_Y + 40);
    bool open = false;
    ScriptOnExhausted([&] { open = TopWindow() != host; });
    RunAbout();
    EXPECT_TRUE(open);
    EXPECT_EQ(ScriptBeeps(), 1u);
}

TEST_F(AboutBoxTest, MessagesOfTheBoxFromOpeningToEnter) {
    // Escape goes first because Enter ends the box; one run then logs both.
    ScriptKey(VK_ESCAPE);
    ScriptKey(VK_RETURN);
    MessageLog log;
    RunAbout();
    HWND box = 0, button = 0;
    // The box is gone by the time the log is read, so its handle comes from the first
    // WM_INITDIALOG and the button's from the low word of the OK command.
    for (const LoggedMessage& m : log.Messages()) {
        if (m.message == WM_INITDIALOG && box == 0)
            box = m.window;
        if (m.message == WM_COMMAND && m.wParam == IDOK)
            button = static_cast<HWND>(LOWORD(m.lParam));
    }
    ASSERT_NE(box, 0);
    ASSERT_NE(button, 0) << "the hidden default button named in command 1";
    // Painting and pointer messages are left out of the comparison. In the list, 276 x 137 is the
    // box less 4 pixels of frame on each side. With 6 x 13 character cells, 78 units are 78 * 6 /
    // 4 = 117 pixels, and 28 units are 28 * 13 / 8 = 45.5, rounded to 46. The release of Escape
    // still reaches the box; that of Enter does not, as the box has closed by then.
    auto got = log.Messages({box}, {WM_PAINT, WM_NCPAINT, WM_ERASEBKGND, WM_NCHITTEST, WM_SETCURSOR});
    // Created at (78, 28) units from the host's client origin (41, 50), then centred.
    EXPECT_TRUE(SameMessages(got, {
                                      {box, WM_CREATE, 0, ANY, SENT},
                                      {box, WM_SIZE, SIZE_RESTORED, MAKELONG(276, 137), SENT},
                                      {box, WM_MOVE, 0, MAKELONG(41 + 117 + 4, 50 + 46 + 4), SENT},
                                      {box, WM_INITDIALOG, 0, 0, SENT},
                                      {box, WM_MOVE, 0, MAKELONG(BOX_X + 4, BOX_Y + 4), SENT},
                                      {box, WM_SETFOCUS, 0, 0, SENT},
                                      {box, WM_SHOWWINDOW, 1, 0, SENT},
                                      {box, WM_COMMAND, IDCANCEL, MAKELONG(0, BN_CLICKED), SENT},
                                      {box, WM_KEYUP, VK_ESCAPE, static_cast<LPARAM>(0xC0000001), POSTED},
                                      {box, DM_GETDEFID, 0, 0, SENT},
                                      {box, WM_COMMAND, IDOK, MAKELONG(button, BN_CLICKED), SENT},
                                      {box, WM_SHOWWINDOW, 0, 0, SENT},
                                      {box, WM_KILLFOCUS, 0, 0, SENT},
                                      {box, WM_DESTROY, 0, 0, SENT},
                                  }));
    EXPECT_EQ(Result(), 0);
}

TEST_F(AboutBoxTest, WithoutAHostWindowTheBoxCentresOnTheScreen) {
    Native<AboutRecord>(about.about)->hostWindowInfo.set(0);
    RECT box{};
    bool hostEnabled = false;
    ScriptOnExhausted([&] {
        GetWindowRect(TopWindow(), &box);
        hostEnabled = IsWindowEnabled(host);
    });
    RunAbout();
    // Left is 178 with or without a host window, since host and screen share the centre x = 320.
    // The top tells them apart: (480 - 145) / 2 = 167 here, but 157 over the host.
    EXPECT_EQ(box.left, (640 - BOX_W) / 2);
    EXPECT_EQ(box.top, (480 - BOX_H) / 2);
    EXPECT_EQ(box.right - box.left, BOX_W);
    EXPECT_TRUE(hostEnabled) << "the box has no owner to disable";
}

TEST_F(AboutBoxTest, MissingTemplateCannotBeShown) {
    EXPECT_EQ(DialogBox(about.module, MAKEINTRESOURCE(9999), host, nullptr), -1);
    EXPECT_EQ(DialogBox(0, MAKEINTRESOURCE(IDD_ABOUT), host, nullptr), -1);
    // A dialog that could not be made must not leave its owner disabled.
    EXPECT_TRUE(IsWindowEnabled(host));
}

// The parameters dialog's template builds with the dialog manager: every control,
// the "slider" found as "Slider", the markers hidden, the default button OK.
std::vector<std::string> parameterItems;
// Does its work in WM_INITDIALOG, when the controls exist, then ends the dialog with 1, so
// DialogBox returns without any input. The results go to a file-level vector because DialogBox
// hands the procedure no data of the caller's.
BOOL ParametersProbe(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message != WM_INITDIALOG)
        return FALSE;
    // This order fixes the order of the strings the test expects. An entry reads like 100 edit
    // 30x20, with the word hidden added when WS_VISIBLE is off.
    for (int16_t id : {100, 210, 200, 201, 202, 1, 2, 204, 101}) {
        HWND item = GetDlgItem(dialog, id);
        char cls[16] = "";
        GetClassName(item, cls, sizeof cls);
        RECT r;
        GetWindowRect(item, &r);
        parameterItems.push_back(std::to_string(id) + " " + cls + " " + std::to_string(r.right - r.left) +
                                 "x" + std::to_string(r.bottom - r.top) +
                                 ((GetWindowLong(item, GWL_STYLE) & WS_VISIBLE) != 0 ? "" : " hidden"));
    }
    char caption[32];
    GetWindowText(dialog, caption, sizeof caption);
    parameterItems.push_back(caption);
    parameterItems.push_back(std::to_string(LOWORD(SendMessage(dialog, DM_GETDEFID, 0, 0))));
    EndDialog(dialog, 1);
    return TRUE;
}

TEST_F(AboutBoxTest, ParametersTemplateBuildsWithItsControls) {
    WNDCLASS c{};
    c.lpfnWndProc = DefWindowProc;
    c.hInstance = about.module;
    c.lpszClassName = "Slider";
    ASSERT_NE(RegisterClass(&c), 0);
    parameterItems.clear();
    EXPECT_EQ(DialogBox(about.module, MAKEINTRESOURCE(IDD_PARAMETERS), host, ParametersProbe), 1);
    EXPECT_EQ(parameterItems,
              (std::vector<std::string>{"100 edit 30x20", "210 Slider 120x13", "200 button 102x16",
                                        "201 button 102x16", "202 button 102x16", "1 button 69x23",
                                        "2 button 69x23", "204 static 135x146 hidden",
                                        "101 static 135x146 hidden", "Domewarp", "1"}));
    UnregisterClass("Slider", about.module);
    EXPECT_EQ(DialogBox(about.module, MAKEINTRESOURCE(IDD_PARAMETERS), host, ParametersProbe), -1)
        << "without the slider's class the dialog cannot be made";
}

class HostFeaturesMessageTest : public AboutBoxTest {
  protected:
    void SetUp() override {
        AboutBoxTest::SetUp();
        ASSERT_TRUE(about.UseParamBlock());
    }
};

TEST_F(HostFeaturesMessageTest, BoxWithCaptionTextIconAndOk) {
    std::string caption, text, button;
    int children = 0;
    bool ownerDisabled = false;
    ScriptOnExhausted([&] {
        HWND box = TopWindow();
        char buffer[128];
        GetWindowText(box, buffer, sizeof buffer);
        caption = buffer;
        // Read inside the hook, since the owner is enabled again once the box closes.
        ownerDisabled = !IsWindowEnabled(host);
        for (HWND c = GetWindow(box, GW_CHILD); c != 0; c = GetWindow(c, GW_HWNDNEXT)) {
            ++children;
            GetWindowText(c, buffer, sizeof buffer);
            char cls[16];
            GetClassName(c, cls, sizeof cls);
            if (std::string(cls) == "static")
                text = buffer;
            if (std::string(cls) == "button")
                button = buffer;
        }
    });
    ShowErrorMessage(IDS_NEEDS_HOST_FEATURES);
    EXPECT_EQ(caption, "Domewarp");
    EXPECT_EQ(text, "Sorry, this filter requires\rLumograph 2.5 specific features.");
    EXPECT_EQ(button, "OK");
    EXPECT_EQ(children, 3) << "stop sign, text, OK";
    EXPECT_TRUE(ownerDisabled);
    EXPECT_TRUE(IsWindowEnabled(host));
}

TEST_F(HostFeaturesMessageTest, TheCarriageReturnBreaksTheLine) {
    TakeShotWhenInputEnds();
    RECT text{};
    // The screen copy and the text rectangle are taken at the same moment and both use screen
    // coordinates, so the rectangle can index the shot.
    ScriptOnExhausted([&] {
        shot.assign(ScriptScreen(), ScriptScreen() + 640 * 480);
        HWND box = TopWindow();
        for (HWND c = GetWindow(box, GW_CHILD); c != 0; c = GetWindow(c, GW_HWNDNEXT)) {
            char cls[16];
            GetClassName(c, cls, sizeof cls);
            if (std::string(cls) == "static")
                GetWindowRect(c, &text);
        }
    });
    ShowErrorMessage(IDS_NEEDS_HOST_FEATURES);
    ASSERT_FALSE(shot.empty());
    EXPECT_EQ(text.bottom - text.top, 26) << "two lines of 13 pixels";
    EXPECT_EQ(text.right - text.left, 32 * 6 + 1) << "the longer line: 32 characters";
    auto inkInRow = [&](int y) {
        for (int x = text.left; x < text.right; ++x)
            if (Shot(x, y) == 0x000000)
                return true;
        return false;
    };
    // Ink in both 13-pixel halves proves the break: text kept on one line would leave the lower
    // half blank.
    bool first = false, second = false;
    for (int y = text.top; y < text.top + 13; ++y)
        first = first || inkInRow(y);
    for (int y = text.top + 13; y < text.bottom; ++y)
        second = second || inkInRow(y);
    EXPECT_TRUE(first);
    EXPECT_TRUE(second);
}

TEST_F(HostFeaturesMessageTest, EnterClosesTheBox) {
    // Three events are queued, as for the about box: the press closes the message box and two
    // remain.
    ScriptKey(VK_RETURN);
    ScriptMouseMove(5, 5, 1000);
    ShowErrorMessage(IDS_NEEDS_HOST_FEATURES);
    EXPECT_EQ(ScriptEventsLeft(), 2u) << "the release and the move were never needed";
    EXPECT_EQ(TopWindow(), host);
}

} // namespace
