// The about box end to end: ENTRYPOINT1 with the about selector and an AboutRecord in
// far memory, the module's template 16000, a host window on the screen, scripted input
// and the screen as drawn. Also the message box of string 16008.
#include "host/entry_point.h"
#include "host/filter_param_block.h"
#include "host/host_services.h"
#include "host/plugin_codes.h"
#include "host/plugin_state.h"
#include "platform/kernel.h"
#include "platform/module.h"
#include "platform/user.h"
#include "tests/platform_user/message_log.h"
#include "tests/platform_user/scripted_input.h"
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint32_t WHITE = 0xFFFFFF;

// The host window: (40, 30), 560 x 400, so that the 284 x 145 box centres at (178, 157).
constexpr int16_t HOST_X = 40, HOST_Y = 30, HOST_W = 560, HOST_H = 400;
constexpr int16_t BOX_X = 178, BOX_Y = 157, BOX_W = 284, BOX_H = 145;
constexpr int16_t FRAME = 4;

const char* const ABOUT_LINES[5] = {
    "Domewarp V 2.5",       "Built on its own fixed-point library", "A gimmicky plug-in filter module",
    "for Orvex Lumograph.", "Made by the Domewarp developers",
};
// Tops of the five lines in the box's client area: 10, 24, 38, 52 and 66 dialog units.
constexpr int16_t LINE_TOPS[5] = {16, 39, 62, 85, 107};

FARPTR FarBlock(DWORD bytes) {
    HGLOBAL h = GlobalAlloc(GHND, bytes);
    return h == 0 ? 0 : GlobalLock(h);
}

template <typename T> T* Native(FARPTR p) {
    return static_cast<T*>(FarToNative(p, sizeof(T)));
}

class AboutBoxTest : public UserTest {
  protected:
    HINSTANCE module = 0;
    HWND host = 0;
    FARPTR about = 0, windowInfo = 0, result = 0;
    std::vector<uint32_t> shot;

    void SetUp() override {
        UserTest::SetUp();
        module = LoadLibrary(DOMEWARP_PLUGIN_FILE);
        ASSERT_GE(module, HINSTANCE_ERROR) << DOMEWARP_PLUGIN_FILE;
        pluginState = PluginState{};
        pluginState.instanceHandle = module;
        WNDCLASS c{};
        c.lpfnWndProc = DefWindowProc;
        c.hInstance = TEST_INSTANCE;
        c.hbrBackground = (HBRUSH)(COLOR_APPWORKSPACE + 1);
        c.lpszClassName = "HostMain";
        RegisterClass(&c);
        host = CreateWindow("HostMain", "Lumograph", WS_POPUP | WS_CAPTION | WS_BORDER | WS_VISIBLE, HOST_X,
                            HOST_Y, HOST_W, HOST_H, 0, 0, TEST_INSTANCE, nullptr);
        ASSERT_NE(host, 0);
        windowInfo = FarBlock(sizeof(HostWindowInfo));
        about = FarBlock(sizeof(AboutRecord));
        result = FarBlock(2);
        ASSERT_NE(windowInfo, 0u);
        ASSERT_NE(about, 0u);
        Native<HostWindowInfo>(windowInfo)->parentWindow.set(host);
        Native<AboutRecord>(about)->hostWindowInfo.set(windowInfo);
        Native<le16>(result)->set(0x5555);
    }
    void TearDown() override {
        UserTest::TearDown();
        if (module >= HINSTANCE_ERROR)
            FreeLibrary(module);
    }
    void RunAbout() { ENTRYPOINT1(SEL_ABOUT, about, 0, result); }
    int16_t Result() { return Native<le16>(result)->get(); }
    void TakeShotWhenInputEnds() {
        ScriptOnExhausted([this] { shot.assign(ScriptScreen(), ScriptScreen() + 640 * 480); });
    }
    uint32_t Shot(int x, int y) const { return shot[(size_t)y * 640 + (size_t)x]; }
    static HWND TopWindow() { return GetWindow(GetDesktopWindow(), GW_CHILD); }
};

TEST_F(AboutBoxTest, CentredOnTheHostWindowWithFiveCentredLines) {
    TakeShotWhenInputEnds();
    RunAbout();
    ASSERT_FALSE(shot.empty()) << "the box waited for input";
    EXPECT_EQ(Result(), 0);
    // The frame: black outside, the caption-coloured band, black inside; none beyond.
    for (int x = BOX_X; x < BOX_X + BOX_W; ++x) {
        EXPECT_EQ(Shot(x, BOX_Y), 0x000000u) << x;
        EXPECT_EQ(Shot(x, BOX_Y + BOX_H - 1), 0x000000u) << x;
    }
    for (int y = BOX_Y; y < BOX_Y + BOX_H; ++y) {
        EXPECT_EQ(Shot(BOX_X, y), 0x000000u) << y;
        EXPECT_EQ(Shot(BOX_X + BOX_W - 1, y), 0x000000u) << y;
        if (y > BOX_Y && y < BOX_Y + BOX_H - 1) {
            EXPECT_EQ(Shot(BOX_X + 1, y), 0x000080u) << y;
            EXPECT_EQ(Shot(BOX_X + 2, y), 0x000080u) << y;
        }
        if (y > BOX_Y + 2 && y < BOX_Y + BOX_H - 3) {
            EXPECT_EQ(Shot(BOX_X + 3, y), 0x000000u) << y;
        }
    }
    // Every pixel of the client area is white but for the five lines of text, each
    // inside its own centred cell row and reaching into its first and last cells.
    int cx = BOX_X + FRAME, cy = BOX_Y + FRAME, cw = BOX_W - 2 * FRAME, ch = BOX_H - 2 * FRAME;
    std::vector<int> left(5, 10000), right(5, -1);
    for (int y = 0; y < ch; ++y)
        for (int x = 0; x < cw; ++x) {
            uint32_t p = Shot(cx + x, cy + y);
            int line = -1;
            for (int i = 0; i < 5; ++i) {
                int width = (int)std::strlen(ABOUT_LINES[i]) * 6;
                int x0 = (cw - width) / 2;
                if (y >= LINE_TOPS[i] && y < LINE_TOPS[i] + 13 && x >= x0 && x < x0 + width)
                    line = i;
            }
            if (line < 0) {
                ASSERT_EQ(p, WHITE) << "client pixel " << x << "," << y;
                continue;
            }
            EXPECT_TRUE(p == WHITE || p == 0x000000) << x << "," << y;
            if (p == 0x000000) {
                left[line] = std::min(left[line], x);
                right[line] = std::max(right[line], x);
            }
        }
    for (int i = 0; i < 5; ++i) {
        int width = (int)std::strlen(ABOUT_LINES[i]) * 6;
        int x0 = (cw - width) / 2;
        EXPECT_LT(left[i], x0 + 6) << ABOUT_LINES[i];
        EXPECT_GE(right[i], x0 + width - 6) << ABOUT_LINES[i];
        EXPECT_LE(std::abs((left[i] - 0) - (cw - 1 - right[i])), 7) << "centred: " << ABOUT_LINES[i];
    }
    // Outside the box the host's client area shows its background.
    EXPECT_EQ(Shot(BOX_X - 5, BOX_Y + 10), (uint32_t)((GetSysColor(COLOR_APPWORKSPACE) & 0xFF) << 16 |
                                                      (GetSysColor(COLOR_APPWORKSPACE) & 0xFF00) |
                                                      (GetSysColor(COLOR_APPWORKSPACE) >> 16 & 0xFF)));
}

TEST_F(AboutBoxTest, TheTemplatesLinesAreTheNoticeAndCredit) {
    std::vector<std::string> texts;
    ScriptOnExhausted([&] {
        HWND box = TopWindow();
        for (HWND c = GetWindow(box, GW_CHILD); c != 0; c = GetWindow(c, GW_HWNDNEXT)) {
            char text[64];
            GetWindowText(c, text, sizeof text);
            texts.push_back(text);
        }
    });
    RunAbout();
    ASSERT_EQ(texts.size(), 6u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(texts[(size_t)i], ABOUT_LINES[i]);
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
    for (const LoggedMessage& m : log.Messages())
        okSeen = okSeen || (m.message == WM_COMMAND && m.wParam == IDOK && HIWORD(m.lParam) == BN_CLICKED);
    EXPECT_TRUE(okSeen);
}

TEST_F(AboutBoxTest, ALeftClickOnATextLineClosesIt) {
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
    ScriptClick(BOX_X + 10, BOX_Y + BOX_H - 10);
    ScriptMouseMove(5, 5, 1000);
    RunAbout();
    EXPECT_EQ(ScriptEventsLeft(), 2u) << "the release and the move were never needed";
    EXPECT_EQ(TopWindow(), host);
}

TEST_F(AboutBoxTest, AClickOnTheHostBeepsAndLeavesItOpen) {
    ScriptClick(HOST_X + 20, HOST_Y + 40);
    bool open = false;
    ScriptOnExhausted([&] { open = TopWindow() != host; });
    RunAbout();
    EXPECT_TRUE(open);
    EXPECT_EQ(ScriptBeeps(), 1u);
}

class HostFeaturesMessageTest : public AboutBoxTest {
  protected:
    FARPTR block = 0;
    void SetUp() override {
        AboutBoxTest::SetUp();
        block = FarBlock(sizeof(FilterParamBlock));
        ASSERT_NE(block, 0u);
        Native<FilterParamBlock>(block)->hostWindowInfo.set(windowInfo);
        pluginState.paramBlock = block;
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
    bool first = false, second = false;
    for (int y = text.top; y < text.top + 13; ++y)
        first = first || inkInRow(y);
    for (int y = text.top + 13; y < text.bottom; ++y)
        second = second || inkInRow(y);
    EXPECT_TRUE(first);
    EXPECT_TRUE(second);
}

TEST_F(HostFeaturesMessageTest, EnterClosesTheBox) {
    ScriptKey(VK_RETURN);
    ScriptMouseMove(5, 5, 1000);
    ShowErrorMessage(IDS_NEEDS_HOST_FEATURES);
    EXPECT_EQ(ScriptEventsLeft(), 2u) << "the release and the move were never needed";
    EXPECT_EQ(TopWindow(), host);
}

} // namespace
