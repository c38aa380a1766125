// A parameters-dialog session on the real display: the plug-in module loaded for its
// templates, a host window at (40, 30), 560 x 400, a TestHost whose windows record
// names that window, and the run taken through parameters, prepare and start to the
// continue call that shows the dialog, with a headless input script played through the
// real modal loop. When the script runs out with the dialog still open, the session's
// `whileOpen` hook runs inside the loop (the dialog is live: read it, send it messages),
// the screen is kept, and the dialog then ends as one left open (a cancel).
#pragma once
#include "platform/types.h"
#include "tests/support/test_host.h"
#include <functional>
#include <memory>
#include <string>
#include <vector>

inline constexpr int16_t SESSION_HOST_X = 40, SESSION_HOST_Y = 30, SESSION_HOST_W = 560, SESSION_HOST_H = 400;

// Controls of the open dialog in screen coordinates, for clicks in scripts.
struct DialogLayout {
    RECT dialog{}, amount{}, slider{}, normal{}, horizontal{}, vertical{}, ok{}, cancel{};
    RECT gridArea{}, imageArea{}; // the marker controls, in the dialog's client coordinates
};

// What the dialog showed when the script ran out.
struct OpenDialogState {
    bool open = false;
    std::string fieldText;
    DWORD selection = 0; // EM_GETSEL: start in the low word, end in the high word
    bool fieldHasFocus = false;
    int16_t checkedMode = -1; // 200..202 - 200, -1 when none is checked
    DWORD beeps = 0;
    std::vector<uint32_t> screen; // 640 x 480, as when the script ran out
};

struct DialogSessionSetup {
    int16_t amount = 100;
    int16_t mode = 0;
    TestHostSetup host;
    bool inWindow = false; // the screen in an SDL2 window (no script: Run plays nothing)
};

class DialogSession {
  public:
    explicit DialogSession(const DialogSessionSetup& setup = {});
    ~DialogSession();
    DialogSession(const DialogSession&) = delete;
    DialogSession& operator=(const DialogSession&) = delete;

    bool ready() const { return isReady; }
    TestHost& host() { return *testHost; }
    HWND hostWindow() const { return window; }

    // Plays the script (display script lines; none in a window) and makes the continue
    // call that runs the dialog; answers its result.
    int16_t Run(const std::string& script);
    // Called with the dialog while it waits for input that will not come.
    std::function<void(HWND dialog)> whileOpen;

    // After Run.
    const OpenDialogState& whenOpen() const { return state; }
    int16_t storedAmount() const;
    int16_t storedMode() const;

  private:
    static void OnExhausted();

    bool isReady = false;
    bool inWindow = false;
    HINSTANCE module = 0;
    HWND window = 0;
    std::unique_ptr<TestHost> testHost;
    OpenDialogState state;
};

// The dialog on top of all windows, 0 when none is open.
HWND OpenParametersDialog();
// The layout of the open dialog.
DialogLayout LayoutOf(HWND dialog);
// The layout of the dialog as it opens with default settings (learned once, from a
// session with no input at all).
const DialogLayout& DefaultLayout();
// A script line's position: the centre of a screen rectangle.
std::string CentreOf(const RECT& r);
