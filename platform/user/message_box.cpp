// MessageBox: a modal dialog built in code with a caption, an optional stop sign, the
// text (a carriage return breaks the line) and an OK button, centred on the screen.
#include "platform/user/dialog_state.h"
#include <algorithm>

namespace user {
namespace {

// Sizes a message box from the inside out and runs it as a modal dialog. MeasureText gives the
// text's extent, from which MessageBox derives the client area, then the framed and centred
// window. The shell is created first, then its controls, and the modal loop runs until
// MessageBoxProc ends the dialog.
constexpr DWORD WS_EX_DLGMODALFRAME = 0x0001;
constexpr int16_t MARGIN = 12;
constexpr int16_t ICON_SIZE = 32;
constexpr int16_t BUTTON_WIDTH = 60;
constexpr int16_t BUTTON_HEIGHT = 23;

BOOL MessageBoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_COMMAND && (wParam == IDOK || wParam == IDCANCEL)) {
        // With only an OK button, Escape answers OK too.
        EndDialog(dialog, IDOK);
        return TRUE;
    }
    return FALSE;
}

// The width is that of the longest line, and a return followed by a line feed counts as one break:
// "ab\r\ncde" gives 2 lines and 3 characters. Empty text still takes one line's height.
void MeasureText(const char* text, int16_t* width, int16_t* height) {
    int16_t lines = 1, longest = 0, current = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p == '\r' || *p == '\n') {
            if (*p == '\r' && p[1] == '\n')
                ++p;
            ++lines;
            current = 0;
            continue;
        }
        ++current;
        longest = std::max(longest, current);
    }
    *width = (int16_t)(longest * FONT_WIDTH);
    *height = (int16_t)(lines * FONT_HEIGHT);
}

} // namespace
} // namespace user

using namespace user;

extern "C" int16_t MessageBox(HWND owner, const char* text, const char* caption, UINT type) {
    if (text == nullptr)
        text = "";
    if (caption == nullptr)
        caption = "Error";
    if (owner != 0 && !IsWindow(owner))
        owner = 0;
    bool icon = (type & MB_ICONMASK) == MB_ICONHAND;
    int16_t textWidth, textHeight;
    MeasureText(text, &textWidth, &textHeight);
    // The taller of icon and text sets the height, and shorter text is centred beside the icon: 16
    // pixels of text next to the 32-pixel icon start at 12 + 8 = 20.
    int16_t contentHeight = std::max<int16_t>(icon ? ICON_SIZE : 0, textHeight);
    int16_t textX = icon ? (int16_t)(MARGIN + ICON_SIZE + MARGIN) : (int16_t)(MARGIN + 4);
    int16_t textY = (int16_t)(MARGIN + (contentHeight - textHeight) / 2);
    int16_t captionWidth = (int16_t)((int16_t)std::string(caption).size() * FONT_WIDTH);
    // The widest of text, button and caption decides, so the client area is at least 60 + 48 = 108
    // pixels wide.
    int16_t clientWidth =
        std::max<int16_t>({(int16_t)(textX + textWidth + MARGIN + 4), (int16_t)(BUTTON_WIDTH + 4 * MARGIN),
                           (int16_t)(captionWidth + 4 * MARGIN)});
    int16_t buttonY = (int16_t)(MARGIN + contentHeight + MARGIN);
    int16_t clientHeight = (int16_t)(buttonY + BUTTON_HEIGHT + MARGIN - 2);

    DWORD style = WS_POPUP | WS_CAPTION;
    // Serves only to ask FrameInsets for the frame's thickness. Its styles must match those given
    // to CreateDialogShell, or the client area would differ from the one computed above.
    Window probe;
    probe.handle = 1;
    probe.style = style;
    probe.exStyle = WS_EX_DLGMODALFRAME;
    RECT insets = FrameInsets(probe);
    int16_t width = (int16_t)(clientWidth + insets.left + insets.right);
    int16_t height = (int16_t)(clientHeight + insets.top + insets.bottom);
    // A box larger than the screen starts at 0, which keeps its top left corner visible.
    int16_t x = (int16_t)std::max(0, (GetSystemMetrics(SM_CXSCREEN) - width) / 2);
    int16_t y = (int16_t)std::max(0, (GetSystemMetrics(SM_CYSCREEN) - height) / 2);
    RECT frame{x, y, (int16_t)(x + width), (int16_t)(y + height)};
    // Taken before the dialog exists, because SetDialogFocus below moves the focus to the button.
    HWND focusBefore = GetFocus();
    HWND dialog =
        CreateDialogShell(0, "#32770", style, WS_EX_DLGMODALFRAME, caption, frame, owner, MessageBoxProc);
    if (dialog == 0)
        return 0;
    if (icon)
        CreateWindow("#msgicon", "", WS_CHILD | WS_VISIBLE, MARGIN, MARGIN, ICON_SIZE, ICON_SIZE, dialog,
                     (HMENU)-1, 0, nullptr);
    CreateWindow("static", text, WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, textX, textY,
                 (int16_t)(textWidth + 1), textHeight, dialog, (HMENU)-1, 0, nullptr);
    // The id IDOK is what MessageBoxProc waits for in WM_COMMAND.
    HWND ok = CreateWindow("button", "OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON,
                           (int16_t)((clientWidth - BUTTON_WIDTH) / 2), buttonY, BUTTON_WIDTH, BUTTON_HEIGHT,
                           dialog, IDOK, 0, nullptr);
    SetDialogFocus(dialog, ok);
    MessageBeep(type & MB_ICONMASK);
    int16_t result = RunModalDialog(dialog, owner, focusBefore);
    // A loop that ran out of input answers -1, which callers see as 0, the same as a dialog that
    // could not be created.
    return result < 0 ? 0 : result;
}
