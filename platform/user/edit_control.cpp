// The edit control's painting and its keyboard and mouse handling.
#include "platform/user/edit_control.h"
#include "platform/gdi.h"
#include "platform/user/user_internal.h"
#include <algorithm>

namespace user {
namespace {

// Shows and edits one line of text that lives in the window's own text, while the selection,
// scroll position and flags live in a state kept per window. EditWndProc receives the messages and
// passes keys, characters and paint requests to the helpers. An edit goes through ReplaceSelection
// and then Changed, which marks, scrolls, redraws and tells the parent; a plain caret move goes
// through MoveCaret and sends no notice. Characters have one fixed width, so pixels and text
// indexes convert by FONT_WIDTH alone.
constexpr int16_t MARGIN = 1; // pixels between the client edge and the text
constexpr size_t DEFAULT_LIMIT = 30000;

// Both selection ends are positions between characters, from 0 to the text length. Equal ends mean
// no selection, and the caret may lie before the anchor, so code that needs an ordered range uses
// SelStart and SelEnd.
struct EditState : WindowState {
    size_t anchor = 0; // the fixed end of the selection
    size_t caret = 0;  // the moving end, where the caret is
    // Index of the first character drawn; ScrollToCaret holds it at 0 without ES_AUTOHSCROLL.
    size_t firstVisible = 0;
    size_t limit = DEFAULT_LIMIT;
    bool modified = false;
    bool focused = false;
    // Set while a press in the field is being dragged, so that mouse moves extend the selection.
    bool tracking = false;
};

EditState& StateOf(HWND window) {
    return ControlState<EditState>(window);
}

size_t SelStart(const EditState& s) {
    return std::min(s.anchor, s.caret);
}
size_t SelEnd(const EditState& s) {
    return std::max(s.anchor, s.caret);
}

int16_t TextWidthAvailable(HWND window) {
    RECT c;
    GetClientRect(window, &c);
    return (int16_t)std::max(0, c.right - 2 * MARGIN);
}

bool AutoScrolls(const Window& w) {
    return (w.style & ES_AUTOHSCROLL) != 0;
}

// Keeps the caret inside the visible part (only auto-scrolling fields scroll).
void ScrollToCaret(HWND window) {
    Window& w = WindowOf(window);
    EditState& s = StateOf(window);
    if (!AutoScrolls(w)) {
        s.firstVisible = 0;
        return;
    }
    // Scrolls just far enough. With room for 10 characters, firstVisible 2 and the caret at 14, 14
    // is past 12, so firstVisible becomes 4. A caret exactly at 12 does not scroll.
    size_t visibleChars = (size_t)(TextWidthAvailable(window) / FONT_WIDTH);
    if (s.caret < s.firstVisible)
        s.firstVisible = s.caret;
    else if (visibleChars > 0 && s.caret > s.firstVisible + visibleChars)
        s.firstVisible = s.caret - visibleChars;
    s.firstVisible = std::min(s.firstVisible, w.text.size());
}

// The parent hears of the change last, when the modified flag and the scroll position are already
// up to date.
void Changed(HWND window) {
    StateOf(window).modified = true;
    ScrollToCaret(window);
    Redraw(window);
    NotifyParent(window, EN_CHANGE);
}

// Replaces the selection with `insert`; false (and a beep) when the result would not fit.
bool ReplaceSelection(HWND window, const std::string& insert) {
    Window& w = WindowOf(window);
    EditState& s = StateOf(window);
    // The new text is built in full before it is tested, so a refused insertion leaves both text
    // and selection as they were.
    size_t from = SelStart(s), to = SelEnd(s);
    std::string next = w.text.substr(0, from) + insert + w.text.substr(to);
    bool tooLong = next.size() > s.limit;
    bool tooWide = !AutoScrolls(w) && (int32_t)next.size() * FONT_WIDTH > TextWidthAvailable(window);
    // Removal skips both tests, so text that already exceeds the limit or the width can still be
    // shortened.
    if (!insert.empty() && (tooLong || tooWide)) {
        MessageBeep(0);
        return false;
    }
    w.text = next;
    // Both ends collapse behind the inserted text: replacing 2..5 with one character leaves the
    // caret at 3.
    s.caret = s.anchor = from + insert.size();
    return true;
}

void TypeCharacter(HWND window, char c) {
    EditState& s = StateOf(window);
    if (c == 8) { // Backspace
        if (SelStart(s) == SelEnd(s)) {
            if (s.caret == 0)
                return;
            // Selects the character before the caret so that the removal below serves both cases.
            // At position 0 there is nothing to remove and the parent gets no notice.
            s.anchor = s.caret - 1;
        }
        ReplaceSelection(window, "");
        Changed(window);
        return;
    }
    // The cast keeps characters from 0x80 up, which are negative where char is signed, from being
    // taken for control characters.
    if ((unsigned char)c < 0x20 || c == 0x7F)
        return;
    if (ReplaceSelection(window, std::string(1, c)))
        Changed(window);
}

// With `extend` the anchor stays put and the selection grows or shrinks; otherwise the selection
// collapses at `to`. Callers keep `to` within the text length.
void MoveCaret(HWND window, size_t to, bool extend) {
    EditState& s = StateOf(window);
    s.caret = to;
    if (!extend)
        s.anchor = to;
    ScrollToCaret(window);
    Redraw(window);
}

void KeyDown(HWND window, WPARAM key) {
    Window& w = WindowOf(window);
    EditState& s = StateOf(window);
    bool shift = GetKeyState(VK_SHIFT) < 0;
    bool hasSelection = SelStart(s) != SelEnd(s);
    switch (key) {
    case VK_LEFT:
    case VK_UP:
        // Without Shift, an arrow first collapses a selection to its edge instead of stepping:
        // with 2..5 selected, Left goes to 2 and Right to 5.
        if (!shift && hasSelection)
            MoveCaret(window, SelStart(s), false);
        else
            MoveCaret(window, s.caret > 0 ? s.caret - 1 : 0, shift);
        break;
    case VK_RIGHT:
    case VK_DOWN:
        if (!shift && hasSelection)
            MoveCaret(window, SelEnd(s), false);
        else
            MoveCaret(window, std::min(s.caret + 1, w.text.size()), shift);
        break;
    case VK_HOME:
        MoveCaret(window, 0, shift);
        break;
    case VK_END:
        MoveCaret(window, w.text.size(), shift);
        break;
    case VK_DELETE:
        if (!hasSelection) {
            if (s.caret >= w.text.size())
                return;
            // Selects the character after the caret, the mirror image of Backspace.
            s.anchor = s.caret + 1;
        }
        ReplaceSelection(window, "");
        Changed(window);
        break;
    default:
        break;
    }
}

// Half a character is added so that a click lands on the nearest gap. With 8-pixel characters and
// no scrolling, x = 4 gives 7 / 8 = 0 and x = 5 gives 8 / 8 = 1. Points left of the text give
// firstVisible; points far right stop at the text length.
size_t IndexAt(HWND window, int16_t x) {
    Window& w = WindowOf(window);
    EditState& s = StateOf(window);
    int32_t offset = x - MARGIN + FONT_WIDTH / 2;
    int32_t index = (int32_t)s.firstVisible + (offset < 0 ? 0 : offset / FONT_WIDTH);
    return (size_t)std::clamp<int32_t>(index, 0, (int32_t)w.text.size());
}

void PaintEdit(HWND window, HDC dc) {
    Window& w = WindowOf(window);
    EditState& s = StateOf(window);
    RECT c;
    GetClientRect(window, &c);
    FillWithSysColor(dc, c, COLOR_WINDOW);
    int16_t y = (int16_t)std::max(0, (c.bottom - FONT_HEIGHT) / 2);
    std::string visible = w.text.substr(std::min(s.firstVisible, w.text.size()));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor((w.style & WS_DISABLED) != 0 ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
    if (!visible.empty())
        TextOut(dc, MARGIN, y, visible.c_str(), (int16_t)visible.size());
    // Selection and caret are drawn only with the focus, though the state keeps them without it.
    if (!s.focused)
        return;
    // Clips the selection to the part scrolled into view. When it lies wholly to the left, `to` is
    // not above `from` and nothing is drawn.
    size_t from = std::max(SelStart(s), s.firstVisible), to = SelEnd(s);
    if (to > from) {
        // The selection shows inverted, in the highlight colours.
        int16_t left = (int16_t)(MARGIN + (from - s.firstVisible) * FONT_WIDTH);
        RECT band{left, y, (int16_t)(left + (to - from) * FONT_WIDTH), (int16_t)(y + FONT_HEIGHT)};
        FillWithSysColor(dc, band, COLOR_HIGHLIGHT);
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        TextOut(dc, left, y, w.text.c_str() + from, (int16_t)(to - from));
    }
    if (s.caret >= s.firstVisible) {
        int16_t x = (int16_t)(MARGIN + (s.caret - s.firstVisible) * FONT_WIDTH);
        // Behind the last character of a full field the caret would fall outside the client area,
        // so it moves to the last pixel column.
        if (x >= c.right)
            x = (int16_t)(c.right - 1);
        RECT caret{x, y, (int16_t)(x + 1), (int16_t)(y + FONT_HEIGHT)};
        FillWithSysColor(dc, caret, COLOR_WINDOWTEXT);
    }
}

} // namespace

LRESULT EditWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        StateOf(window);
        return 0;
    case WM_PAINT:
        PaintControl(window, PaintEdit);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_SETTEXT: {
        // The program's own text: caret at the start, not counted as a user change.
        DefWindowProc(window, message, wParam, lParam);
        EditState& s = StateOf(window);
        Window& w = WindowOf(window);
        // Text from the program is cut to the limit rather than refused, and its width is not
        // tested.
        if (w.text.size() > s.limit)
            w.text.resize(s.limit);
        s.anchor = s.caret = 0;
        s.firstVisible = 0;
        s.modified = false;
        Redraw(window);
        NotifyParent(window, EN_CHANGE);
        return TRUE;
    }
    case WM_CHAR:
        TypeCharacter(window, (char)wParam);
        return 0;
    case WM_KEYDOWN:
        KeyDown(window, wParam);
        return 0;
    case WM_LBUTTONDOWN: {
        if (GetFocus() != window)
            SetFocus(window);
        // SetFocus sends messages whose handlers may destroy this window, so the state is fetched
        // only after this check.
        if (!IsWindow(window))
            return 0;
        EditState& s = StateOf(window);
        // A Shift click keeps the old anchor and selects from there to the click.
        MoveCaret(window, IndexAt(window, (int16_t)LOWORD(lParam)), (wParam & MK_SHIFT) != 0);
        SetCapture(window);
        s.tracking = true;
        return 0;
    }
    case WM_MOUSEMOVE: {
        EditState& s = StateOf(window);
        if (s.tracking) {
            size_t at = IndexAt(window, (int16_t)LOWORD(lParam));
            if (at != s.caret)
                MoveCaret(window, at, true);
        }
        return 0;
    }
    case WM_LBUTTONUP:
        StopTracking(StateOf(window).tracking);
        return 0;
    case WM_SETFOCUS:
        StateOf(window).focused = true;
        Redraw(window);
        NotifyParent(window, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS: {
        EditState& s = StateOf(window);
        s.focused = false;
        StopTracking(s.tracking);
        Redraw(window);
        NotifyParent(window, EN_KILLFOCUS);
        return 0;
    }
    case WM_ENABLE:
        Redraw(window);
        return 0;
    case EM_GETSEL: {
        EditState& s = StateOf(window);
        return MAKELONG(SelStart(s), SelEnd(s));
    }
    case EM_SETSEL: {
        Window& w = WindowOf(window);
        EditState& s = StateOf(window);
        // The range comes as start in the low word and end in the high word. A negative end means
        // the end of the text, so 0 and -1 select everything.
        int16_t start = (int16_t)LOWORD(lParam);
        int16_t end = (int16_t)HIWORD(lParam);
        size_t length = w.text.size();
        if (start < 0) {
            // No selection: the caret stays where it is.
            s.anchor = s.caret;
        } else {
            size_t a = std::min((size_t)start, length);
            size_t b = end < 0 ? length : std::min((size_t)end, length);
            s.anchor = a;
            s.caret = b;
        }
        ScrollToCaret(window);
        Redraw(window);
        return 0;
    }
    case EM_GETMODIFY:
        return StateOf(window).modified ? TRUE : FALSE;
    case EM_SETMODIFY:
        StateOf(window).modified = wParam != 0;
        return 0;
    case EM_LIMITTEXT:
        // Zero asks for the largest limit. Text already in the field is not shortened here.
        StateOf(window).limit = wParam == 0 ? 0xFFFF : wParam;
        return 0;
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

} // namespace user
