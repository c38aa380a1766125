// Message recording for the USER tests: every message that reaches a window procedure
// is logged with how it came (sent or posted), and compared with a table of expected
// rows written from the behaviour we specify.
#pragma once
#include "platform/user.h"
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

enum Delivery { SENT, POSTED };

// A parameter that the comparison ignores (pointer tokens, times).
inline constexpr int64_t ANY = INT64_MIN;

struct LoggedMessage {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    Delivery delivery;
    int16_t controlId; // the window's id when the message came
};

struct ExpectedMessage {
    HWND window;
    UINT message;
    int64_t wParam;
    int64_t lParam;
    Delivery delivery;
};

// Starts logging on construction, stops on destruction.
class MessageLog {
  public:
    MessageLog();
    ~MessageLog();
    void Clear();
    // The messages for the given windows (all when none given), without those in `ignore`.
    std::vector<LoggedMessage> Messages(std::vector<HWND> windows = {}, std::vector<UINT> ignore = {}) const;
    static const std::vector<LoggedMessage>& All();
};

// A readable form of a row, as "0x0102 WM_CHAR w=0x61 l=0x1 sent to 0x0104".
std::string Describe(const LoggedMessage& m);
std::string Describe(const ExpectedMessage& m);

// Compares row by row and reports every difference with both tables.
::testing::AssertionResult SameMessages(const std::vector<LoggedMessage>& got,
                                        const std::vector<ExpectedMessage>& want);

// A window class "TestWindow" (instance TEST_INSTANCE) whose procedure runs the hook
// set for the window and message, if any, else DefWindowProc.
inline constexpr HINSTANCE TEST_INSTANCE = 0x0777;
using MessageHook = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;
void RegisterTestWindowClass();
void SetMessageHook(HWND window, UINT message, MessageHook hook);
void ClearMessageHooks();
HWND CreateTestWindow(DWORD style, int16_t x, int16_t y, int16_t width, int16_t height, HWND parent = 0,
                      WORD id = 0);

// Fresh window system and input for every test.
class UserTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
};

// The same, with the windows drawn on a 640 x 480 test screen that starts as 0x123456.
class UserScreenTest : public UserTest {
  protected:
    std::vector<uint32_t> screen = std::vector<uint32_t>(640 * 480, 0x123456);
    void SetUp() override;
    void TearDown() override;
    uint32_t At(int x, int y) const { return screen[static_cast<size_t>(y) * 640 + static_cast<size_t>(x)]; }
};

// Takes and dispatches messages (through TranslateMessage) until the queue is empty and
// the script has no more input.
void RunQueue();
