// Painting: update rectangles, WM_PAINT with its frame and erase messages, UpdateWindow,
// class backgrounds, overlapping windows and window device contexts, pixel by pixel.
#include "platform/gdi.h"
#include "tests/platform_user/message_log.h"
#include <vector>

namespace {

// Checks painting both by the messages a window gets and by the pixels left on the test screen. A
// test creates or changes windows, lets PaintAll dispatch until no paint request is left, then
// compares the log or scans the pixels. The desktop is painted by the same queue, so logs are
// filtered to the window under test, and a pixel nobody painted still has the screen's starting
// value and fails. Window rectangles leave out their right and bottom edges: x = 2 with width 4
// covers 2 to 5.
constexpr uint32_t WHITE = 0xFFFFFF;
constexpr uint32_t DESKTOP = 0x008080; // the desktop colour as the screen holds it
// Screen pixels hold red in the high byte, whereas RGB(255, 0, 0) is 0x0000FF, so the two forms
// cannot be swapped.
constexpr uint32_t RED = 0xFF0000;

// An erase handler that paints an 8 x 8 client area red.
LRESULT EraseInRed(HWND, UINT, WPARAM wParam, LPARAM) {
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT all{0, 0, 8, 8};
    FillRect(static_cast<HDC>(wParam), &all, red);
    DeleteObject(red);
    // Nonzero says that the background is erased. As a hook, this runs instead of the default
    // procedure, so the class brush is not used.
    return 1;
}

// An erase handler that paints the whole client area red.
LRESULT EraseClientInRed(HWND window, UINT, WPARAM wParam, LPARAM) {
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT all;
    // The client rectangle starts at (0, 0), which suits the device context passed in wParam.
    GetClientRect(window, &all);
    FillRect(static_cast<HDC>(wParam), &all, red);
    DeleteObject(red);
    return 1;
}

class PaintTest : public UserScreenTest {
  protected:
    void PaintAll() {
        MSG m;
        // Ends when nothing is left to paint. A WM_PAINT hook must therefore call BeginPaint and
        // EndPaint, or its request would come back for ever.
        while (PeekMessage(&m, 0, 0, 0, PM_REMOVE))
            DispatchMessage(&m);
    }
};

TEST_F(PaintTest, FirstPaintSendsFrameAndEraseThenValidates) {
    HWND w = CreateTestWindow(WS_POPUP | WS_VISIBLE, 10, 10, 20, 10);
    MessageLog log;
    PaintAll();
    // WM_PAINT comes from the queue, and handling it sends the frame and erase messages. The erase
    // carries a device context in wParam, whose value varies, hence ANY.
    EXPECT_TRUE(SameMessages(log.Messages({w}), {
                                                    {w, WM_PAINT, 0, 0, POSTED},
                                                    {w, WM_NCPAINT, 1, 0, SENT},
                                                    {w, WM_ERASEBKGND, ANY, 0, SENT},
                                                }));
}

TEST_F(PaintTest, InvalidateWithoutEraseSendsOnlyPaint) {
    HWND w = CreateTestWindow(WS_POPUP | WS_VISIBLE, 10, 10, 20, 10);
    PaintAll();
    MessageLog log;
    RECT r{2, 2, 5, 5};
    // FALSE asks for no erase, and the frame is already drawn, so WM_PAINT comes alone.
    InvalidateRect(w, &r, FALSE);
    RECT update;
    EXPECT_TRUE(GetUpdateRect(w, &update, FALSE));
    EXPECT_EQ(update.left, 2);
    EXPECT_EQ(update.bottom, 5);
    PaintAll();
    EXPECT_TRUE(SameMessages(log.Messages({w}), {{w, WM_PAINT, 0, 0, POSTED}}));
    // Painting has emptied the update region, so there is no rectangle to report.
    EXPECT_FALSE(GetUpdateRect(w, &update, FALSE));
}

TEST_F(PaintTest, BeginPaintReportsTheUpdateRectangle) {
    HWND w = CreateTestWindow(WS_POPUP | WS_VISIBLE, 10, 10, 20, 10);
    PaintAll();
    RECT a{1, 1, 3, 3}, b{5, 2, 8, 4};
    // The two rectangles join into the smallest one that holds both, (1, 1) to (8, 4). The erase
    // asked for here survives the second call, which asks for none.
    InvalidateRect(w, &a, TRUE);
    InvalidateRect(w, &b, FALSE);
    RECT seen{};
    // Starts as TRUE so that the FALSE expected below must have come from the hook.
    BOOL erase = TRUE;
    SetMessageHook(w, WM_PAINT, [&](HWND h, UINT, WPARAM, LPARAM) -> LRESULT {
        PAINTSTRUCT ps;
        // Sends the erase message before it fills in `ps`. The hook covers just WM_PAINT, so the
        // default procedure does the erasing.
        BeginPaint(h, &ps);
        seen = ps.rcPaint;
        erase = ps.fErase;
        EndPaint(h, &ps);
        return 0;
    });
    PaintAll();
    EXPECT_EQ(seen.left, 1);
    EXPECT_EQ(seen.top, 1);
    EXPECT_EQ(seen.right, 8);
    EXPECT_EQ(seen.bottom, 4);
    EXPECT_FALSE(erase) << "already erased by the default procedure";
}

TEST_F(PaintTest, UpdateWindowSendsPaintAtOnce) {
    HWND w = CreateTestWindow(WS_POPUP | WS_VISIBLE, 10, 10, 20, 10);
    PaintAll();
    InvalidateRect(w, nullptr, FALSE);
    MessageLog log;
    // The paint goes straight to the procedure and is logged as SENT, where one from the queue
    // would be POSTED.
    UpdateWindow(w);
    UpdateWindow(w); // nothing left to paint
    EXPECT_TRUE(SameMessages(log.Messages({w}), {{w, WM_PAINT, 0, 0, SENT}}));
}

TEST_F(PaintTest, EraseFillsWithTheClassBackgroundAndNothingElse) {
    CreateTestWindow(WS_POPUP | WS_VISIBLE, 2, 1, 4, 3);
    PaintAll();
    // The window covers x 2 to 5 and y 1 to 3; the scan goes beyond it on each side to catch a
    // fill that spills over.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            bool inside = x >= 2 && x < 6 && y >= 1 && y < 4;
            EXPECT_EQ(At(x, y), inside ? WHITE : DESKTOP) << x << "," << y;
        }
}

TEST_F(PaintTest, BorderIsOnePixelOfWindowFrame) {
    CreateTestWindow(WS_POPUP | WS_VISIBLE | WS_BORDER, 1, 1, 5, 4);
    PaintAll();
    // The window covers x 1 to 5 and y 1 to 4. Its border lies inside that size, which leaves a
    // white middle of 3 x 2.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 7; ++x) {
            bool outside = x < 1 || x >= 6 || y < 1 || y >= 5;
            bool edge = !outside && (x == 1 || x == 5 || y == 1 || y == 4);
            uint32_t want = outside ? DESKTOP : edge ? 0x000000 : WHITE;
            EXPECT_EQ(At(x, y), want) << x << "," << y;
        }
}

TEST_F(PaintTest, WindowDcIsClippedToTheParentsClientArea) {
    HWND top = CreateTestWindow(WS_POPUP | WS_VISIBLE, 0, 0, 6, 6);
    HWND child = CreateTestWindow(WS_CHILD | WS_VISIBLE, 3, 3, 10, 10, top, 1);
    PaintAll();
    HDC dc = GetDC(child);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // The fill covers the child's full 10 x 10, but the parent ends at 6, so just the 3 x 3 square
    // from (3, 3) may turn red.
    RECT all{0, 0, 10, 10};
    FillRect(dc, &all, red);
    DeleteObject(red);
    ReleaseDC(child, dc);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            uint32_t want = (x >= 3 && x < 6 && y >= 3 && y < 6) ? RED : (x < 6 && y < 6) ? WHITE : DESKTOP;
            EXPECT_EQ(At(x, y), want) << x << "," << y;
        }
}

TEST_F(PaintTest, ALowerWindowRepaintingDoesNotShowThroughOneAbove) {
    HWND lower = CreateTestWindow(WS_POPUP | WS_VISIBLE, 0, 0, 8, 8);
    HWND upper = CreateTestWindow(WS_POPUP | WS_VISIBLE | WS_BORDER, 2, 2, 4, 4);
    SetMessageHook(lower, WM_ERASEBKGND, EraseInRed);
    PaintAll();
    // Just the lower window is asked to repaint, so nothing would restore the upper one if the red
    // fill ran over it.
    InvalidateRect(lower, nullptr, TRUE);
    PaintAll();
    (void)upper;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            bool inUpper = x >= 2 && x < 6 && y >= 2 && y < 6;
            bool edge = inUpper && (x == 2 || x == 5 || y == 2 || y == 5);
            uint32_t want = !inUpper ? RED : edge ? 0x000000 : WHITE;
            EXPECT_EQ(At(x, y), want) << x << "," << y;
        }
}

TEST_F(PaintTest, HidingAWindowRepaintsWhatWasBelow) {
    HWND lower = CreateTestWindow(WS_POPUP | WS_VISIBLE, 0, 0, 8, 8);
    HWND upper = CreateTestWindow(WS_POPUP | WS_VISIBLE, 2, 2, 4, 4);
    SetMessageHook(lower, WM_ERASEBKGND, EraseInRed);
    PaintAll();
    // Makes sure the upper window was really there, so that red at this spot later proves a
    // repaint.
    EXPECT_EQ(At(3, 3), WHITE);
    // No InvalidateRect follows: removing the window must itself ask the one below to repaint the
    // gap.
    DestroyWindow(upper);
    PaintAll();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(At(x, y), RED) << x << "," << y;
}

TEST_F(PaintTest, HiddenWindowsGetNoPaint) {
    HWND w = CreateTestWindow(WS_POPUP, 0, 0, 8, 8);
    // An invalid area on a hidden window makes no paint request, as the peek below shows.
    InvalidateRect(w, nullptr, TRUE);
    MSG m;
    EXPECT_FALSE(PeekMessage(&m, 0, 0, 0, PM_REMOVE));
    MessageLog log;
    ShowWindow(w, SW_SHOW);
    PaintAll();
    // Once shown, the window gets the full first paint: frame, erase and all.
    EXPECT_TRUE(SameMessages(log.Messages({w}), {
                                                    {w, WM_SHOWWINDOW, 1, 0, SENT},
                                                    {w, WM_PAINT, 0, 0, POSTED},
                                                    {w, WM_NCPAINT, 1, 0, SENT},
                                                    {w, WM_ERASEBKGND, ANY, 0, SENT},
                                                }));
}

TEST_F(PaintTest, AWindowPaintedAtOnceKeepsItsCaptionWhenTheDesktopPaints) {
    HWND w = CreateWindow("TestWindow", "Host", WS_POPUP | WS_CAPTION | WS_BORDER | WS_VISIBLE, 0, 0, 640,
                          480, 0, 0, TEST_INSTANCE, nullptr);
    // Paints the window while the desktop still waits for its own first paint. The desktop then
    // paints in PaintAll and must leave out the window, which covers the whole 640 x 480 screen.
    UpdateWindow(w);
    PaintAll();
    constexpr uint32_t CAPTION = 0x000080;
    EXPECT_EQ(At(0, 0), 0x000000u);
    EXPECT_EQ(At(639, 479), 0x000000u);
    EXPECT_EQ(At(3, 3), CAPTION);
    // Down the screen come the border at row 0, the caption in rows 1 to 18, a black line at row
    // 19 and the client area from row 20.
    EXPECT_EQ(At(636, 17), CAPTION);
    EXPECT_EQ(At(300, 19), 0x000000u) << "the line under the caption";
    // Counting white pixels shows that text was drawn without tying the test to the shapes of the
    // letters.
    int captionText = 0;
    for (int y = 1; y < 19; ++y)
        for (int x = 1; x < 639; ++x)
            captionText += At(x, y) == WHITE ? 1 : 0;
    EXPECT_GT(captionText, 0) << "the caption's text";
    // Samples every seventh pixel each way, which is enough to find a large area painted over.
    for (int y = 20; y < 479; y += 7)
        for (int x = 1; x < 639; x += 7)
            EXPECT_EQ(At(x, y), WHITE) << x << "," << y;
}

TEST_F(PaintTest, MovingAPopupShowsTheWindowBeneathWhereItWas) {
    HWND beneath = CreateTestWindow(WS_POPUP | WS_VISIBLE, 0, 0, 100, 80);
    SetMessageHook(beneath, WM_ERASEBKGND, EraseClientInRed);
    UpdateWindow(beneath);
    HWND popup = CreateTestWindow(WS_POPUP | WS_VISIBLE | WS_BORDER, 10, 10, 30, 20, beneath);
    UpdateWindow(popup);
    // The flags make it ignore the window order and the two zero sizes, so the popup keeps its 30
    // x 20 and now covers x 50 to 79 and y 40 to 59.
    SetWindowPos(popup, 0, 50, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    PaintAll();
    // Scans ten pixels past the lower window to see that the desktop is intact too. The popup's
    // old place at (10, 10) must be red again.
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 110; ++x) {
            bool inPopup = x >= 50 && x < 80 && y >= 40 && y < 60;
            bool edge = inPopup && (x == 50 || x == 79 || y == 40 || y == 59);
            uint32_t want = inPopup ? (edge ? 0x000000 : WHITE) : (x < 100 && y < 80) ? RED : DESKTOP;
            EXPECT_EQ(At(x, y), want) << x << "," << y;
        }
    // Destroying the popup uncovers its new place as well, which must also turn red.
    DestroyWindow(popup);
    PaintAll();
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x)
            EXPECT_EQ(At(x, y), RED) << x << "," << y;
}

TEST_F(PaintTest, ALowerWindowPaintedLaterDoesNotCoverOnePaintedAtOnce) {
    HWND lower = CreateTestWindow(WS_POPUP | WS_VISIBLE, 0, 0, 8, 8);
    HWND upper = CreateTestWindow(WS_POPUP | WS_VISIBLE | WS_BORDER, 2, 2, 4, 4);
    SetMessageHook(lower, WM_ERASEBKGND, EraseInRed);
    PaintAll();
    // The lower window is still waiting when the upper one is updated, so it paints last and must
    // keep off the pixels above it.
    InvalidateRect(lower, nullptr, TRUE);
    UpdateWindow(upper);
    PaintAll();
    // The upper window covers 2 to 5 both ways: a black ring around a white middle of 2 x 2, with
    // red everywhere else.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            bool inUpper = x >= 2 && x < 6 && y >= 2 && y < 6;
            bool edge = inUpper && (x == 2 || x == 5 || y == 2 || y == 5);
            uint32_t want = !inUpper ? RED : edge ? 0x000000 : WHITE;
            EXPECT_EQ(At(x, y), want) << x << "," << y;
        }
}

} // namespace
