// Windows and classes: creation and destruction messages, the parent/owner tree, styles,
// window words, properties, geometry, metrics, colours and cursors.
#include "tests/platform_user/message_log.h"

namespace {

// Adds nothing to UserTest; it only gives these tests a suite name of their own.
class WindowTest : public UserTest {};

// Passes every message to DefWindowProc, so a class registered with it gets default behaviour and
// its WM_CREATE never refuses the window.
LRESULT ProcA(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return DefWindowProc(w, m, wp, lp);
}

// One registration must serve both spellings. GetClassName answers 6, the length without the
// terminator, and hands back "Slider" as it was registered, not as either CreateWindow call
// spelled it.
TEST_F(WindowTest, ClassNamesMatchWithoutRegardToCase) {
    WNDCLASS c{};
    c.lpfnWndProc = ProcA;
    c.hInstance = 0x0500;
    c.lpszClassName = "Slider";
    ASSERT_NE(RegisterClass(&c), 0);
    HWND w = CreateWindow("slider", "", WS_POPUP, 0, 0, 10, 10, 0, 0, 0x0500, nullptr);
    EXPECT_NE(w, 0);
    HWND v = CreateWindow("SLIDER", "", WS_POPUP, 0, 0, 10, 10, 0, 0, 0x0500, nullptr);
    EXPECT_NE(v, 0);
    char name[16];
    EXPECT_EQ(GetClassName(w, name, sizeof name), 6);
    EXPECT_STREQ(name, "Slider");
}

// A class is found by its name together with its instance. The steps build on each other: 0x0600
// fails until it registers its own "Slider", and that class must outlive the removal of the one
// held by 0x0500.
TEST_F(WindowTest, ClassesBelongToTheirInstance) {
    WNDCLASS c{};
    c.lpfnWndProc = ProcA;
    c.hInstance = 0x0500;
    c.lpszClassName = "Slider";
    ASSERT_NE(RegisterClass(&c), 0);
    EXPECT_EQ(RegisterClass(&c), 0) << "a second registration by the same instance fails";
    EXPECT_EQ(CreateWindow("Slider", "", WS_POPUP, 0, 0, 10, 10, 0, 0, 0x0600, nullptr), 0);
    c.hInstance = 0x0600;
    EXPECT_NE(RegisterClass(&c), 0) << "another instance has its own class of that name";
    // Removal ignores case as creation does. The second call finds nothing left for 0x0500 and
    // answers FALSE, whatever 0x0600 still has registered.
    EXPECT_TRUE(UnregisterClass("SLIDER", 0x0500));
    EXPECT_FALSE(UnregisterClass("Slider", 0x0500));
    EXPECT_EQ(CreateWindow("Slider", "", WS_POPUP, 0, 0, 10, 10, 0, 0, 0x0500, nullptr), 0);
    EXPECT_NE(CreateWindow("Slider", "", WS_POPUP, 0, 0, 10, 10, 0, 0, 0x0600, nullptr), 0);
}

// Instance 0x0999 registers nothing here, so the three names can only come from the system
// classes. The unknown name shows that the lookup does not simply accept any string.
TEST_F(WindowTest, SystemClassesServeEveryInstance) {
    EXPECT_NE(CreateWindow("BUTTON", "x", WS_POPUP, 0, 0, 10, 10, 0, 0, 0x0999, nullptr), 0);
    EXPECT_NE(CreateWindow("Static", "x", WS_POPUP, 0, 0, 10, 10, 0, 0, 0x0999, nullptr), 0);
    EXPECT_NE(CreateWindow("edit", "x", WS_POPUP, 0, 0, 10, 10, 0, 0, 0x0999, nullptr), 0);
    EXPECT_EQ(CreateWindow("nosuchclass", "x", WS_POPUP, 0, 0, 10, 10, 0, 0, 0x0999, nullptr), 0);
}

// The size and position sent are those of the client area. The top window has no border, so its
// 100 x 50 at (10, 20) comes through unchanged. The child's border takes one pixel on each side:
// 30 x 20 becomes 28 x 18, and (5, 6) becomes (6, 7), still measured from the parent's client
// origin. The lParam of WM_CREATE is a reference to a structure, so the value is not compared.
TEST_F(WindowTest, CreateSendsCreateSizeAndMove) {
    MessageLog log;
    HWND top = CreateTestWindow(WS_POPUP, 10, 20, 100, 50);
    ASSERT_NE(top, 0);
    HWND child = CreateTestWindow(WS_CHILD | WS_BORDER, 5, 6, 30, 20, top, 7);
    ASSERT_NE(child, 0);
    EXPECT_TRUE(SameMessages(log.Messages(), {
                                                 {top, WM_CREATE, 0, ANY, SENT},
                                                 {top, WM_SIZE, SIZE_RESTORED, MAKELONG(100, 50), SENT},
                                                 {top, WM_MOVE, 0, MAKELONG(10, 20), SENT},
                                                 {child, WM_CREATE, 0, ANY, SENT},
                                                 {child, WM_SIZE, SIZE_RESTORED, MAKELONG(28, 18), SENT},
                                                 {child, WM_MOVE, 0, MAKELONG(6, 7), SENT},
                                             }));
}

TEST_F(WindowTest, CreateStructDescribesTheWindow) {
    HWND seen = 0;
    int16_t cx = 0, cy = 0;
    std::string name;
    int marker = 0;
    void* param = nullptr;
    // The hook has to be on before the window exists: set it for the next handle.
    RegisterTestWindowClass();
    WNDCLASS c{};
    // A window procedure is a plain function pointer, so the lambda below can capture nothing; it
    // reaches this hook because the hook is static. The hook itself refers to locals of this test,
    // so it may run only while they are alive, which here means during the CreateWindow call.
    static std::function<void(const CREATESTRUCT*)> onCreate;
    onCreate = [&](const CREATESTRUCT* cs) {
        cx = cs->cx;
        cy = cs->cy;
        name = cs->lpszName;
        param = cs->lpCreateParams;
    };
    c.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_CREATE)
            onCreate(static_cast<const CREATESTRUCT*>(PlatformParamToPointer(lp)));
        return DefWindowProc(w, m, wp, lp);
    };
    c.hInstance = TEST_INSTANCE;
    c.lpszClassName = "CreateProbe";
    ASSERT_NE(RegisterClass(&c), 0);
    // Each number differs from the others, so a mixed-up field would show. The address of marker
    // must arrive unchanged as lpCreateParams.
    seen = CreateWindow("CreateProbe", "Named", WS_POPUP, 1, 2, 33, 44, 0, 0, TEST_INSTANCE, &marker);
    ASSERT_NE(seen, 0);
    EXPECT_EQ(cx, 33);
    EXPECT_EQ(cy, 44);
    EXPECT_EQ(name, "Named");
    EXPECT_EQ(param, &marker);
    char text[16];
    EXPECT_EQ(GetWindowText(seen, text, sizeof text), 5);
    EXPECT_STREQ(text, "Named");
}

// An answer of -1 to WM_CREATE makes CreateWindow return 0. The window already exists when the
// message arrives, so the count is compared to show that the half-made window is taken away again.
TEST_F(WindowTest, CreateFailsWhenCreateAnswersMinusOne) {
    WNDCLASS c{};
    c.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        return m == WM_CREATE ? -1 : DefWindowProc(w, m, wp, lp);
    };
    c.hInstance = TEST_INSTANCE;
    c.lpszClassName = "Refuses";
    ASSERT_NE(RegisterClass(&c), 0);
    DWORD before = PlatformWindowCount();
    EXPECT_EQ(CreateWindow("Refuses", "", WS_POPUP, 0, 0, 10, 10, 0, 0, TEST_INSTANCE, nullptr), 0);
    EXPECT_EQ(PlatformWindowCount(), before);
}

TEST_F(WindowTest, DestroySendsDestroyToTheWindowThenItsChildren) {
    HWND top = CreateTestWindow(WS_POPUP, 0, 0, 100, 100);
    HWND a = CreateTestWindow(WS_CHILD, 0, 0, 10, 10, top, 1);
    HWND b = CreateTestWindow(WS_CHILD, 10, 0, 10, 10, top, 2);
    HWND owned = CreateTestWindow(WS_POPUP, 0, 0, 10, 10, top);
    // The log starts after the four windows are made, which keeps their creation messages out of
    // the expected list.
    MessageLog log;
    EXPECT_TRUE(DestroyWindow(top));
    // Owned windows go first, then the window itself, then its children in the order they were
    // created.
    EXPECT_TRUE(SameMessages(log.Messages(), {
                                                 {owned, WM_DESTROY, 0, 0, SENT},
                                                 {top, WM_DESTROY, 0, 0, SENT},
                                                 {a, WM_DESTROY, 0, 0, SENT},
                                                 {b, WM_DESTROY, 0, 0, SENT},
                                             }));
    EXPECT_FALSE(IsWindow(top));
    EXPECT_FALSE(IsWindow(a));
    EXPECT_FALSE(IsWindow(owned));
    // The zero also covers b, which has no IsWindow check of its own.
    EXPECT_EQ(PlatformWindowCount(), 0u);
}

TEST_F(WindowTest, ParentOwnerAndDesktop) {
    HWND top = CreateTestWindow(WS_POPUP, 0, 0, 100, 100);
    HWND child = CreateTestWindow(WS_CHILD, 0, 0, 10, 10, top, 3);
    // A popup cannot be a child, so the window passed here becomes its owner, and ownership climbs
    // from the child to top. GetParent answers the parent of a child but the owner of a popup,
    // while IsChild follows parent links only and so denies the popup.
    HWND popup = CreateTestWindow(WS_POPUP, 0, 0, 10, 10, child);
    EXPECT_EQ(GetParent(child), top);
    EXPECT_EQ(GetParent(popup), top) << "the owner is the child's top-level window";
    EXPECT_EQ(GetParent(top), 0);
    EXPECT_TRUE(IsChild(top, child));
    EXPECT_FALSE(IsChild(top, popup));
    EXPECT_NE(GetDesktopWindow(), 0);
    EXPECT_TRUE(IsWindow(GetDesktopWindow()));
    RECT d;
    GetWindowRect(GetDesktopWindow(), &d);
    EXPECT_EQ(d.right, 640);
    EXPECT_EQ(d.bottom, 480);
    EXPECT_EQ(GetDlgCtrlID(child), 3);
    EXPECT_EQ(GetWindow(top, GW_CHILD), child);
}

// Two windows alive at the same time must have different handles. Zero stands for no window, so it
// is neither given out nor accepted by IsWindow.
TEST_F(WindowTest, HandlesAreSixteenBitAndNeverReusedWhileAlive) {
    HWND a = CreateTestWindow(WS_POPUP, 0, 0, 10, 10);
    HWND b = CreateTestWindow(WS_POPUP, 0, 0, 10, 10);
    EXPECT_NE(a, b);
    EXPECT_NE(a, 0);
    EXPECT_FALSE(IsWindow(0));
    EXPECT_FALSE(IsWindow(static_cast<HWND>(0xFFFE)));
}

TEST_F(WindowTest, StylesAndWindowWords) {
    HWND top = CreateTestWindow(WS_POPUP | WS_BORDER, 0, 0, 100, 100);
    HWND child = CreateTestWindow(WS_CHILD | WS_TABSTOP, 0, 0, 10, 10, top, 42);
    // GetWindowLong answers a signed value and WS_POPUP is the top bit, so both sides are cast to
    // DWORD. Plain equality means that creation adds no style bits of its own.
    EXPECT_EQ(static_cast<DWORD>(GetWindowLong(top, GWL_STYLE)), static_cast<DWORD>(WS_POPUP | WS_BORDER));
    // WS_CHILD is 0x40000000, which is 0x4000 in the high word; the mask drops WS_TABSTOP, which
    // lies in the same word.
    EXPECT_EQ(HIWORD(GetWindowLong(child, GWL_STYLE)) & 0x4000, 0x4000);
    EXPECT_EQ(GetWindowWord(child, GWW_ID), 42);
    EXPECT_EQ(GetWindowWord(child, GWW_HINSTANCE), TEST_INSTANCE);
    // This replaces the whole style, so WS_TABSTOP is gone afterwards. IsWindowEnabled must follow
    // the WS_DISABLED bit even when it was set without EnableWindow.
    SetWindowLong(child, GWL_STYLE, static_cast<LONG>(WS_CHILD | WS_DISABLED));
    EXPECT_FALSE(IsWindowEnabled(child));
}

// The answer tells whether the window was disabled before the call: FALSE, then TRUE, then TRUE.
// WM_ENABLE goes out only on a real change, with the new state in wParam, so three calls send two
// messages.
TEST_F(WindowTest, EnableWindowSendsEnable) {
    HWND top = CreateTestWindow(WS_POPUP, 0, 0, 100, 100);
    MessageLog log;
    EXPECT_FALSE(EnableWindow(top, FALSE));
    EXPECT_TRUE(EnableWindow(top, FALSE)) << "already disabled: nothing sent";
    EXPECT_TRUE(EnableWindow(top, TRUE));
    EXPECT_TRUE(SameMessages(log.Messages(), {
                                                 {top, WM_ENABLE, 0, 0, SENT},
                                                 {top, WM_ENABLE, 1, 0, SENT},
                                             }));
}

// Setting an existing name replaces its value, and removing it answers the value it had. Zero is
// the answer for a missing property, so a stored zero could not be told apart from none.
TEST_F(WindowTest, PropertiesByNameWithoutRegardToCase) {
    HWND w = CreateTestWindow(WS_POPUP, 0, 0, 10, 10);
    EXPECT_EQ(GetProp(w, "SLDATA"), 0);
    EXPECT_TRUE(SetProp(w, "SLDATA", 0x1234));
    EXPECT_EQ(GetProp(w, "sldata"), 0x1234);
    EXPECT_TRUE(SetProp(w, "SLDATA", 0x4321));
    EXPECT_EQ(GetProp(w, "SLDATA"), 0x4321);
    EXPECT_EQ(RemoveProp(w, "SlData"), 0x4321);
    EXPECT_EQ(GetProp(w, "SLDATA"), 0);
    EXPECT_EQ(RemoveProp(w, "SLDATA"), 0);
}

TEST_F(WindowTest, WindowAndClientRectangles) {
    // Right and bottom are one past the last pixel: 100 + 200 = 300 and 50 + 120 = 170. The border
    // takes a pixel on each side, leaving a client area of 198 x 118.
    HWND top = CreateTestWindow(WS_POPUP | WS_BORDER, 100, 50, 200, 120);
    HWND child = CreateTestWindow(WS_CHILD | WS_BORDER, 10, 20, 30, 40, top, 1);
    RECT r;
    GetWindowRect(top, &r);
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.top, 50);
    EXPECT_EQ(r.right, 300);
    EXPECT_EQ(r.bottom, 170);
    GetClientRect(top, &r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, 198);
    EXPECT_EQ(r.bottom, 118);
    GetWindowRect(child, &r);
    EXPECT_EQ(r.left, 111) << "client origin of the parent (101, 51) plus (10, 20)";
    EXPECT_EQ(r.top, 71);
    // The child's window starts at (111, 71) and its own border moves the client origin to (112,
    // 72). Taking off the parent's client origin (101, 51) gives (11, 21).
    POINT p{0, 0};
    ClientToScreen(child, &p);
    EXPECT_EQ(p.x, 112);
    EXPECT_EQ(p.y, 72);
    ScreenToClient(top, &p);
    EXPECT_EQ(p.x, 11);
    EXPECT_EQ(p.y, 21);
}

TEST_F(WindowTest, SetWindowPosMovesAndSizes) {
    HWND top = CreateTestWindow(WS_POPUP, 100, 50, 200, 120);
    MessageLog log;
    // SWP_NOSIZE makes the two zero sizes ignored, and SWP_NOMOVE in the next call does the same
    // for the position. The window ends at (10, 20) with 50 x 60, so its far corner is (60, 80).
    SetWindowPos(top, 0, 10, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    SetWindowPos(top, 0, 0, 0, 50, 60, SWP_NOMOVE | SWP_NOZORDER);
    SetWindowPos(top, 0, 10, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER); // no change, no message
    EXPECT_TRUE(SameMessages(log.Messages({top}), {
                                                      {top, WM_MOVE, 0, MAKELONG(10, 20), SENT},
                                                      {top, WM_SIZE, SIZE_RESTORED, MAKELONG(50, 60), SENT},
                                                  }));
    RECT r;
    GetWindowRect(top, &r);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.right, 60);
    EXPECT_EQ(r.bottom, 80);
}

TEST_F(WindowTest, MetricsColoursAndCursors) {
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 480);
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), 0x00FFFFFFu);
    EXPECT_EQ(GetSysColor(COLOR_WINDOWTEXT), 0x00000000u);
    HCURSOR arrow = LoadCursor(0, IDC_ARROW);
    EXPECT_NE(arrow, 0);
    EXPECT_NE(LoadCursor(0, IDC_IBEAM), arrow);
    // SetCursor answers the cursor it replaces, so putting the earlier one back must answer the
    // arrow. It also leaves the cursor as the test found it.
    HCURSOR before = SetCursor(arrow);
    EXPECT_EQ(SetCursor(before), arrow);
}

TEST_F(WindowTest, TextThroughMessages) {
    HWND w = CreateTestWindow(WS_POPUP, 0, 0, 10, 10);
    SetWindowText(w, "Hello");
    EXPECT_EQ(GetWindowTextLength(w), 5);
    // Four bytes hold three characters and the terminator, so "Hello" is cut to "Hel" and the
    // answer is 3, while GetWindowTextLength still counts all 5.
    char small[4];
    EXPECT_EQ(GetWindowText(w, small, sizeof small), 3);
    EXPECT_STREQ(small, "Hel");
}

} // namespace
