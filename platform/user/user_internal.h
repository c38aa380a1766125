// Internal records of the USER stand-in: classes, windows and the shared state the
// files of platform/user/ work on. Nothing here is visible to the plug-in.
#pragma once
#include "platform/invariant.h"
#include "platform/user.h"
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace user {

struct WindowClass {
    std::string name;
    HINSTANCE instance; // 0 for the system's own classes
    UINT style;
    WNDPROC proc;
    int16_t classExtra;
    int16_t windowExtra;
    HCURSOR cursor;
    HBRUSH background;
};

// Per-window state of a built-in control or of a dialog; owned by its window.
struct WindowState {
    virtual ~WindowState() = default;
};

struct Window {
    HWND handle = 0;
    std::string className; // as registered
    WNDPROC proc = nullptr;
    UINT classStyle = 0;
    HCURSOR classCursor = 0;
    HBRUSH classBackground = 0;
    HINSTANCE instance = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    HWND parent = 0; // the parent of a child window; the desktop for the others
    HWND owner = 0;  // pop-ups: the window that owns them
    WORD id = 0;
    std::string text;
    RECT rect{};                // window rectangle, in the parent's client coordinates
    std::vector<HWND> children; // z-order, topmost first
    std::vector<std::pair<std::string, HANDLE>> props;
    std::vector<BYTE> extra;
    // Painting: one bounding rectangle (client coordinates) stands for the update region.
    bool updatePending = false;
    RECT update{};
    bool erasePending = false;
    bool frameNeedsPaint = false;
    bool destroying = false;
    std::unique_ptr<WindowState> state;
};

// The registry of windows; handles are small even numbers, never 0.
Window* FindWindow(HWND handle);
Window& WindowOf(HWND handle); // asserts the window exists
Window& Desktop();
HWND NewWindowHandle();                         // one no window holds
void AddWindow(std::unique_ptr<Window> window); // under its handle
void RemoveWindow(HWND handle);                 // frees the record

// The tree.
void UnlinkFromParent(Window& window);      // out of its parent's children
std::vector<HWND> AllWindowsInPaintOrder(); // bottom-most first, parents before children

// Geometry (screen coordinates unless named otherwise).
RECT FrameInsets(const Window& window); // left, top, right, bottom widths of the frame
RECT WindowScreenRect(const Window& window);
RECT ClientScreenRect(const Window& window);
// The part of the client area that may be drawn on: inside every ancestor's client area
// and on the screen; empty when the window or an ancestor is hidden.
RECT VisibleClientArea(const Window& window);
RECT VisibleWindowArea(const Window& window);
bool IsShownOnScreen(const Window& window);

// Invalidation helpers.
void InvalidateClient(Window& window, const RECT* clientRect, bool erase, bool withChildren);
// Invalidates every shown window that a screen rectangle covers, except `skip` and its
// descendants; frames too.
void InvalidateScreenArea(const RECT& screenRect, HWND skip);
// The first window that needs painting, in paint order, within `root` (0: any).
HWND NextWindowToPaint(HWND root);

// Messages.
LRESULT CallProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool posted);
// Queue callbacks for the window manager.
void ForgetWindowInQueue(HWND window);
void ForgetWindowInput(HWND window); // focus, capture
void ResetQueue();
void ResetInput();
void ResetClasses();
void ResetPointerTokens();
// Fills the queue with the input the display has due now.
void PullDisplayInput();
// The input part of the queue (input.cpp): the first input message that passes the
// filter, taken away when `remove`; the queue-status bits of the input waiting.
bool TakeInputMessage(HWND filter, UINT filterMin, UINT filterMax, bool remove, MSG* out);
UINT InputQueueBits();
// Kinds of messages added since the last status query or retrieval.
void NoteQueued(UINT bits);

// Classes.
const WindowClass* FindClass(LPCSTR name, HINSTANCE instance);
void RegisterSystemClasses();

// Painting helpers built on GDI.
void FillWithSysColor(HDC dc, const RECT& rect, int16_t colorIndex);
void FillWithBrush(HDC dc, const RECT& rect, HBRUSH brushOrColorIndex);
void PaintFrame(Window& window);
void PresentIfDirty();

// Dialog units: the "Helv" 8-point dialog font has 6 x 13 pixel base units.
constexpr int16_t DIALOG_BASE_X = 6;
constexpr int16_t DIALOG_BASE_Y = 13;
int16_t DialogUnitsToPixelsX(int16_t units);
int16_t DialogUnitsToPixelsY(int16_t units);

// Case-insensitive comparison of ASCII names.
bool SameName(const std::string& a, const char* b);

// Dialog internals.
void SetDialogFocus(HWND dialog, HWND control); // focus and, for edits, select all

// The parent of a control, told WM_COMMAND(id, MAKELONG(control, code)).
void NotifyParent(HWND control, WORD code);

// The state of a built-in control, made on first use.
template <typename State> State& ControlState(HWND control) {
    Window& w = WindowOf(control);
    if (!w.state)
        w.state = std::make_unique<State>();
    return static_cast<State&>(*w.state);
}
// A control's answer to WM_PAINT: `paint` draws on the context BeginPaint gives.
void PaintControl(HWND control, void (*paint)(HWND control, HDC dc));
// Marks the whole control for painting, background and all.
void Redraw(HWND control);
// Ends a control's mouse tracking, giving the capture back, if it is tracking.
void StopTracking(bool& tracking);

// Text helpers shared by the controls.
std::string StripMnemonic(const std::string& text, int16_t* underlineIndex);
char MnemonicOf(const std::string& text); // lower-case letter after '&', or 0
enum TextAlign { TEXT_LEFT, TEXT_CENTER, TEXT_RIGHT };
// Draws text in the 6x13 font inside `box`, '&' underlining the next character unless
// `noPrefix`; with `wrap`, words that do not fit go to the next line. Answers the
// rectangle of the text drawn.
RECT DrawControlText(HDC dc, const RECT& box, const std::string& text, TextAlign align, bool noPrefix,
                     bool wrap);
constexpr int16_t FONT_WIDTH = 6;
constexpr int16_t FONT_HEIGHT = 13;
// A dotted rectangle (every other pixel), as the focus is shown.
void DrawDottedRect(HDC dc, const RECT& rect, DWORD color);

} // namespace user
