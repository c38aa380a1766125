/*
 * Drives the plug-in's parameters dialog from a test and records what it shows. The constructor
 * resets the platform, opens a host window and makes the calls up to start; Run then makes the
 * continue call, inside which the dialog's modal loop plays the script. When the script runs out,
 * OnExhausted finds its session through activeSession, fills the state and runs the test's hook.
 * The layout functions measure the live dialog, so that scripts can aim clicks at its controls.
 */
#include "tests/ui/dialog_session.h"
#include "host/plugin_state.h"
#include "host/protocol/plugin_codes.h"
#include "platform/display.h"
#include "platform/kernel.h"
#include "platform/module.h"
#include "platform/user.h"
#include "resources/resource_ids.h"
#include <gtest/gtest.h>

namespace {

constexpr HINSTANCE SESSION_HOST_INSTANCE = 0x0781;
constexpr const char* SESSION_HOST_CLASS = "SessionHost";

// OnExhausted is static and gets no session, so it looks here. Set only for the length of Run's
// continue call.
DialogSession* activeSession = nullptr;

RECT ScreenRect(HWND dialog, int16_t id) {
    RECT r{};
    GetWindowRect(GetDlgItem(dialog, id), &r);
    return r;
}

RECT ClientRectOfItem(HWND dialog, int16_t id) {
    RECT r = ScreenRect(dialog, id);
    POINT a{r.left, r.top}, b{r.right, r.bottom};
    ScreenToClient(dialog, &a);
    ScreenToClient(dialog, &b);
    return RECT{a.x, a.y, b.x, b.y};
}

} // namespace

DialogSession::DialogSession(const DialogSessionSetup& setup) : inWindow(setup.inWindow) {
    PlatformResetUser();
    PlatformResetDisplay();
    if (inWindow) {
        char error[256] = "";
        EXPECT_TRUE(DisplayUseWindow(1, error, sizeof error)) << error;
    }
    module = LoadLibrary(DOMEWARP_PLUGIN_FILE);
    EXPECT_GE(module, HINSTANCE_ERROR) << DOMEWARP_PLUGIN_FILE;
    // A return from here on leaves isReady false and testHost null: Run then answers -1, and
    // host() must not be called.
    if (module < HINSTANCE_ERROR)
        return;
    pluginState = PluginState{};
    pluginState.instanceHandle = module;
    WNDCLASS c{};
    c.lpfnWndProc = DefWindowProc;
    c.hInstance = SESSION_HOST_INSTANCE;
    c.hbrBackground = static_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
    c.lpszClassName = SESSION_HOST_CLASS;
    RegisterClass(&c);
    window = CreateWindow(SESSION_HOST_CLASS, "Lumograph", WS_POPUP | WS_CAPTION | WS_BORDER | WS_VISIBLE,
                          SESSION_HOST_X, SESSION_HOST_Y, SESSION_HOST_W, SESSION_HOST_H, 0, 0,
                          SESSION_HOST_INSTANCE, nullptr);
    EXPECT_NE(window, 0);
    if (window == 0)
        return;
    testHost = std::make_unique<TestHost>(setup.host);
    testHost->FillSourcePattern();
    auto* info = static_cast<HostWindowInfo*>(FarToNative(testHost->block().hostWindowInfo.get(), 2));
    info->parentWindow.set(window);
    EXPECT_EQ(testHost->Call(SEL_PARAMETERS), RESULT_OK);
    CurrentSettings().amount.set(setup.amount);
    CurrentSettings().mode.set(setup.mode);
    EXPECT_EQ(testHost->Call(SEL_PREPARE), RESULT_OK);
    EXPECT_EQ(testHost->Call(SEL_START), RESULT_OK);
    // Start has to have asked for the dialog, or the continue call in Run would have none to show.
    isReady = pluginState.dialogRequested != 0;
    EXPECT_TRUE(isReady);
}

DialogSession::~DialogSession() {
    // The finish call comes first because it still needs the host, the window and the module. The
    // window goes before its class, which cannot be unregistered while a window uses it.
    if (testHost)
        testHost->Call(SEL_FINISH);
    testHost.reset();
    if (IsWindow(window))
        DestroyWindow(window);
    UnregisterClass(SESSION_HOST_CLASS, SESSION_HOST_INSTANCE);
    if (module >= HINSTANCE_ERROR)
        FreeLibrary(module);
    // Run leaves its handler installed, so it is taken back here.
    DisplaySetExhaustedHandler(nullptr);
    PlatformResetUser();
    PlatformResetDisplay();
}

void DialogSession::OnExhausted() {
    DialogSession* session = activeSession;
    HWND dialog = OpenParametersDialog();
    // The script can also run out after the dialog has closed; state.open then stays false.
    if (session == nullptr || dialog == 0)
        return;
    OpenDialogState& s = session->state;
    s.open = true;
    char text[64] = "";
    GetDlgItemText(dialog, IDC_AMOUNT, text, sizeof text);
    s.fieldText = text;
    HWND field = GetDlgItem(dialog, IDC_AMOUNT);
    s.selection = static_cast<DWORD>(SendMessage(field, EM_GETSEL, 0, 0));
    s.fieldHasFocus = GetFocus() == field;
    // The mode ids are consecutive, so the offset from the first is the mode: 202 - 200 = 2.
    for (int16_t id = IDC_MODE_NORMAL; id <= IDC_MODE_VERTICAL; ++id)
        if (IsDlgButtonChecked(dialog, id))
            s.checkedMode = static_cast<int16_t>(id - IDC_MODE_NORMAL);
    s.beeps = DisplayBeepCount();
    DisplayFramebuffer fb = DisplayGetFramebuffer();
    // Copied before the hook runs, so messages it sends to the dialog cannot change the kept
    // screen.
    s.screen.assign(fb.pixels, fb.pixels + static_cast<size_t>(fb.stride) * fb.height);
    if (session->whileOpen)
        session->whileOpen(dialog);
}

int16_t DialogSession::Run(const std::string& script) {
    if (!isReady)
        return -1;
    char error[256] = "";
    if (!inWindow) {
        EXPECT_TRUE(DisplayUseScriptText(script.c_str(), "session", error, sizeof error)) << error;
    }
    DisplaySetExhaustedHandler(OnExhausted);
    // Clears what an earlier Run recorded, so that a dialog closed by the script reads as not
    // open.
    state = OpenDialogState{};
    activeSession = this;
    int16_t result = testHost->Call(SEL_CONTINUE);
    activeSession = nullptr;
    return result;
}

int16_t DialogSession::storedAmount() const {
    return CurrentSettings().amount.get();
}

int16_t DialogSession::storedMode() const {
    return CurrentSettings().mode.get();
}

HWND OpenParametersDialog() {
    HWND top = GetWindow(GetDesktopWindow(), GW_CHILD);
    // The dialog is known by its amount field; with just the host window on top the answer is 0.
    return top != 0 && GetDlgItem(top, IDC_AMOUNT) != 0 ? top : 0;
}

DialogLayout LayoutOf(HWND dialog) {
    DialogLayout l;
    GetWindowRect(dialog, &l.dialog);
    l.amount = ScreenRect(dialog, IDC_AMOUNT);
    l.slider = ScreenRect(dialog, IDC_SLIDER);
    l.normal = ScreenRect(dialog, IDC_MODE_NORMAL);
    l.horizontal = ScreenRect(dialog, IDC_MODE_HORIZONTAL);
    l.vertical = ScreenRect(dialog, IDC_MODE_VERTICAL);
    l.ok = ScreenRect(dialog, IDOK);
    l.cancel = ScreenRect(dialog, IDCANCEL);
    l.gridArea = ClientRectOfItem(dialog, IDC_GRID_PREVIEW);
    l.imageArea = ClientRectOfItem(dialog, IDC_IMAGE_PREVIEW);
    return l;
}

const DialogLayout& DefaultLayout() {
    // The first call builds and destroys a whole session, which resets the platform and
    // pluginState, so make it before the test creates its own session. Later calls return the
    // stored layout. If the dialog never opens, the rectangles stay zero.
    static DialogLayout layout = [] {
        DialogLayout learned;
        DialogSession session;
        session.whileOpen = [&](HWND dialog) { learned = LayoutOf(dialog); };
        session.Run("");
        return learned;
    }();
    return layout;
}

// Gives "x y" as a click line wants it. Halves are dropped: 100 to 161 gives 130.
std::string CentreOf(const RECT& r) {
    return std::to_string((r.left + r.right) / 2) + " " + std::to_string((r.top + r.bottom) / 2);
}
