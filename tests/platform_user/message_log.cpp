// The message recorder, the expectation tables and the test window class.
#include <gtest/gtest.h>

#include "platform/display.h"
#include "platform/gdi.h"
#include "tests/platform_user/message_log.h"
#include "tests/platform_user/scripted_input.h"
#include <cstdio>
#include <sstream>

namespace {

// Records the messages that window procedures receive and judges them against expected tables.
// While a MessageLog is alive, the platform calls Spy, which appends to one shared list;
// SameMessages then compares a filtered copy of it with the table. Test windows run
// TestWindowProc, which prefers a hook set for the window and message over DefWindowProc. The
// fixtures clear windows, hooks and script between tests, and RunQueue drives a test by draining
// messages and then moving the script's clock.
std::vector<LoggedMessage> logged;
// Counts the live MessageLog objects. Nested ones share the list, so Clear on one empties it for
// the others too.
int logDepth = 0;
std::map<std::pair<HWND, UINT>, MessageHook> hooks;

void Spy(HWND window, UINT message, WPARAM wParam, LPARAM lParam, BOOL posted) {
    // The control id is read now, because the window may be gone by the time the log is examined.
    logged.push_back(
        LoggedMessage{window, message, wParam, lParam, posted ? POSTED : SENT, GetDlgCtrlID(window)});
}

const char* NameOf(UINT message) {
    switch (message) {
// Each use becomes a case that returns the message's own spelling. A message without an entry
// below WM_USER gives an empty name, and Row still prints its number.
#define NAME(m)                                                                                              \
    case m:                                                                                                  \
        return #m;
        NAME(WM_CREATE)
        NAME(WM_DESTROY)
        NAME(WM_MOVE)
        NAME(WM_SIZE)
        NAME(WM_SETFOCUS)
                NAME(WM_KILLFOCUS) NAME(WM_ENABLE) NAME(WM_SETTEXT) NAME(WM_GETTEXT) NAME(WM_GETTEXTLENGTH)
                    NAME(WM_PAINT) NAME(WM_CLOSE) NAME(WM_QUIT) NAME(WM_ERASEBKGND) NAME(WM_SHOWWINDOW)
                        NAME(WM_SETCURSOR) NAME(WM_MOUSEACTIVATE) NAME(WM_NCHITTEST) NAME(WM_NCPAINT)
                            NAME(WM_GETDLGCODE) NAME(WM_KEYDOWN) NAME(WM_KEYUP) NAME(WM_CHAR)
                                NAME(WM_SYSKEYDOWN) NAME(WM_SYSCHAR) NAME(WM_INITDIALOG) NAME(WM_COMMAND)
                                    NAME(WM_MOUSEMOVE) NAME(WM_LBUTTONDOWN) NAME(WM_LBUTTONUP)
                                        NAME(WM_LBUTTONDBLCLK) NAME(WM_RBUTTONDOWN) NAME(WM_RBUTTONUP)
                                            NAME(WM_NCLBUTTONDOWN)
#undef NAME
                                                default : return message >= WM_USER
            ? "(WM_USER+n)"
            : "";
    }
}

std::string Param(int64_t v) {
    // ANY lies outside the 32-bit range, so no real parameter can be mistaken for it.
    if (v == ANY)
        return "*";
    char b[24];
    // Cut to 32 bits so that sign extension does not show: -1 prints as 0xFFFFFFFF, the same as
    // its unsigned form.
    std::snprintf(b, sizeof b, "0x%llX", static_cast<unsigned long long>(static_cast<uint32_t>(v)));
    return b;
}

std::string Row(HWND w, UINT m, int64_t wp, int64_t lp, Delivery d) {
    char b[160];
    // The name is padded to 18 characters to line the rows up, and a row too long for the buffer
    // is cut short.
    std::snprintf(b, sizeof b, "0x%04X %-18s w=%s l=%s %s to 0x%04X", m, NameOf(m), Param(wp).c_str(),
                  Param(lp).c_str(), d == SENT ? "sent" : "posted", w);
    return b;
}

LRESULT TestWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto it = hooks.find({window, message});
    if (it != hooks.end()) {
        MessageHook hook = it->second; // the hook may replace itself
        return hook(window, message, wParam, lParam);
    }
    return DefWindowProc(window, message, wParam, lParam);
}

} // namespace

MessageLog::MessageLog() {
    // Just the outermost log clears the list and installs the spy, so an inner log also sees what
    // came before it.
    if (logDepth++ == 0) {
        logged.clear();
        PlatformSetMessageSpy(Spy);
    }
}

MessageLog::~MessageLog() {
    // The entries outlive the last log; the next outermost one clears them.
    if (--logDepth == 0)
        PlatformSetMessageSpy(nullptr);
}

void MessageLog::Clear() {
    logged.clear();
}

const std::vector<LoggedMessage>& MessageLog::All() {
    return logged;
}

std::vector<LoggedMessage> MessageLog::Messages(std::vector<HWND> windows, std::vector<UINT> ignore) const {
    std::vector<LoggedMessage> out;
    for (const LoggedMessage& m : logged) {
        // An empty window list starts as true and so accepts any window. A message in `ignore` is
        // dropped even if its window was asked for.
        bool windowWanted = windows.empty();
        for (HWND w : windows)
            windowWanted = windowWanted || w == m.window;
        bool ignored = false;
        for (UINT i : ignore)
            ignored = ignored || i == m.message;
        if (windowWanted && !ignored)
            out.push_back(m);
    }
    return out;
}

std::string Describe(const LoggedMessage& m) {
    return Row(m.window, m.message, m.wParam, m.lParam, m.delivery);
}

std::string Describe(const ExpectedMessage& m) {
    return Row(m.window, m.message, m.wParam, m.lParam, m.delivery);
}

::testing::AssertionResult SameMessages(const std::vector<LoggedMessage>& got,
                                        const std::vector<ExpectedMessage>& want) {
    // Tables of different length fail without comparing rows, which also keeps want[i] in range
    // below.
    bool same = got.size() == want.size();
    for (size_t i = 0; same && i < got.size(); ++i) {
        const LoggedMessage& g = got[i];
        const ExpectedMessage& w = want[i];
        // lParam is compared on its low 32 bits, so 0xC0000001 matches whether a table holds it as
        // signed or unsigned. wParam is compared in full.
        same = g.window == w.window && g.message == w.message &&
               (w.wParam == ANY || static_cast<int64_t>(g.wParam) == w.wParam) &&
               (w.lParam == ANY || static_cast<uint32_t>(g.lParam) == static_cast<uint32_t>(w.lParam)) &&
               g.delivery == w.delivery;
    }
    if (same)
        return ::testing::AssertionSuccess();
    std::ostringstream s;
    s << "\nexpected " << want.size() << " messages:\n";
    for (const auto& w : want)
        s << "  " << Describe(w) << "\n";
    s << "got " << got.size() << ":\n";
    for (const auto& g : got)
        s << "  " << Describe(g) << "\n";
    return ::testing::AssertionFailure() << s.str();
}

void RegisterTestWindowClass() {
    WNDCLASS c{};
    // Without this style a quick second press would arrive as a plain WM_LBUTTONDOWN.
    c.style = CS_DBLCLKS;
    c.lpfnWndProc = TestWindowProc;
    c.hInstance = TEST_INSTANCE;
    c.hCursor = LoadCursor(0, IDC_ARROW);
    // A system colour given as a class brush is its index plus one, since 0 means no brush.
    c.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
    c.lpszClassName = "TestWindow";
    RegisterClass(&c);
}

void SetMessageHook(HWND window, UINT message, MessageHook hook) {
    // Replaces an earlier hook for the same pair. Hooks stay until ClearMessageHooks, even when
    // their window is destroyed.
    hooks[{window, message}] = std::move(hook);
}

void ClearMessageHooks() {
    hooks.clear();
}

HWND CreateTestWindow(DWORD style, int16_t x, int16_t y, int16_t width, int16_t height, HWND parent,
                      WORD id) {
    return CreateWindow("TestWindow", "", style, x, y, width, height, parent, id, TEST_INSTANCE, nullptr);
}

void UserTest::SetUp() {
    PlatformResetUser();
    // Hooks are found by window handle, so one left over could fire for a new window that gets the
    // same handle.
    ClearMessageHooks();
    UseInputScript("");
    RegisterTestWindowClass();
}

void UserTest::TearDown() {
    // The spy goes first, so that nothing the reset may send is recorded.
    PlatformSetMessageSpy(nullptr);
    PlatformResetUser();
    ClearMessageHooks();
}

void UserScreenTest::SetUp() {
    UserTest::SetUp();
    // The base reset comes first, then drawing is pointed at the fixture's own pixels, 640 to a
    // row.
    GdiUseTestScreen(screen.data(), 640, 480, 640);
}

void UserScreenTest::TearDown() {
    // Drawing must let go of the pixels before the fixture, and the vector with it, is destroyed.
    GdiUseTestScreen(nullptr, 0, 0, 0);
    UserTest::TearDown();
}

void RunQueue() {
    MSG m;
    for (;;) {
        // The queue is drained before the clock moves, so the messages of one event are handled
        // before a later event becomes due.
        if (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessage(&m);
            continue;
        }
        // FALSE means the script has run out. That also holds when the exhausted handler has just
        // added events, so those need another RunQueue.
        if (!DisplayWaitForInput())
            break;
    }
}
