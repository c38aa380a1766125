// The button control's painting and its mouse and keyboard handling.
#include "platform/user/button_control.h"
#include "platform/gdi.h"
#include "platform/user/user_internal.h"

namespace user {
namespace {

// What a button remembers between messages. pushed is only the pressed look and what BM_GETSTATE
// reports; tracking and spaceDown record which input began a press, so that a release without its
// own press does not click.
struct ButtonState : WindowState {
    WORD check = BST_UNCHECKED;
    bool pushed = false;
    bool focused = false;
    bool tracking = false; // the mouse is captured between press and release
    bool spaceDown = false;
};

ButtonState& StateOf(HWND window) {
    return ControlState<ButtonState>(window);
}

// The kind is a number in the low four bits, not a set of flags, so it has to be compared whole.
DWORD KindOf(const Window& w) {
    return w.style & 0x0F;
}

bool IsPush(DWORD kind) {
    return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON;
}
bool IsRadio(DWORD kind) {
    return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON;
}

// The right and bottom edges are exclusive. Strips that come out empty, as they can on a very
// small button, are skipped.
void FillSolid(HDC dc, int16_t l, int16_t t, int16_t r, int16_t b, int16_t color) {
    RECT rect{l, t, r, b};
    if (!IsRectEmpty(&rect))
        FillWithSysColor(dc, rect, color);
}

void PaintPush(const Window& w, const ButtonState& s, HDC dc, const RECT& c) {
    bool isDefault = KindOf(w) == BS_DEFPUSHBUTTON;
    // The whole client area is filled, since WM_ERASEBKGND draws nothing. This is also the colour
    // that shows in the corner pixels.
    FillWithSysColor(dc, c, COLOR_WINDOW);
    // Black outline with the corner pixels left out; two pixels for the default button.
    int16_t edge = isDefault ? 2 : 1;
    FillSolid(dc, (int16_t)(c.left + 1), c.top, (int16_t)(c.right - 1), (int16_t)(c.top + edge),
              COLOR_WINDOWFRAME);
    FillSolid(dc, (int16_t)(c.left + 1), (int16_t)(c.bottom - edge), (int16_t)(c.right - 1), c.bottom,
              COLOR_WINDOWFRAME);
    FillSolid(dc, c.left, (int16_t)(c.top + 1), (int16_t)(c.left + edge), (int16_t)(c.bottom - 1),
              COLOR_WINDOWFRAME);
    FillSolid(dc, (int16_t)(c.right - edge), (int16_t)(c.top + 1), c.right, (int16_t)(c.bottom - 1),
              COLOR_WINDOWFRAME);
    // What is left inside the outline: a default button of 60 x 20 has its face from (2, 2) to
    // (58, 18). A button of 4 x 4 would have none, and its painting stops at the outline.
    RECT face{(int16_t)(c.left + edge), (int16_t)(c.top + edge), (int16_t)(c.right - edge),
              (int16_t)(c.bottom - edge)};
    if (IsRectEmpty(&face))
        return;
    FillWithSysColor(dc, face, COLOR_BTNFACE);
    int16_t shift = 0;
    if (s.pushed) {
        FillSolid(dc, face.left, face.top, face.right, (int16_t)(face.top + 1), COLOR_BTNSHADOW);
        FillSolid(dc, face.left, face.top, (int16_t)(face.left + 1), face.bottom, COLOR_BTNSHADOW);
        shift = 1;
    } else {
        // The one-pixel highlight goes first and the two-pixel shadow after it, so the shadow wins
        // where they meet at the top right and bottom left.
        FillSolid(dc, face.left, face.top, (int16_t)(face.right - 1), (int16_t)(face.top + 1),
                  COLOR_BTNHIGHLIGHT);
        FillSolid(dc, face.left, face.top, (int16_t)(face.left + 1), (int16_t)(face.bottom - 1),
                  COLOR_BTNHIGHLIGHT);
        FillSolid(dc, face.left, (int16_t)(face.bottom - 2), face.right, face.bottom, COLOR_BTNSHADOW);
        FillSolid(dc, (int16_t)(face.right - 2), face.top, face.right, face.bottom, COLOR_BTNSHADOW);
    }
    // The text is centred by splitting the height left over above and below it. While the button
    // is pushed, shift moves it one pixel right and down along with the face.
    RECT textBox{(int16_t)(face.left + shift),
                 (int16_t)(face.top + shift + (face.bottom - face.top - FONT_HEIGHT) / 2),
                 (int16_t)(face.right + shift), face.bottom};
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor((w.style & WS_DISABLED) != 0 ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
    RECT drawn = DrawControlText(dc, textBox, w.text, TEXT_CENTER, false, false);
    if (s.focused && !w.text.empty()) {
        InflateRect(&drawn, 2, 1);
        // The widened focus rectangle is clipped to the face, so that a long text does not put
        // dots over the outline.
        IntersectRect(&drawn, &drawn, &face);
        DrawDottedRect(dc, drawn, GetSysColor(COLOR_BTNTEXT));
    }
}

// The 12 x 12 marks of radio buttons and check boxes, one string per row ('#' black).
const char* const RADIO_MARK[12] = {
    "....####....", "..##....##..", ".#........#.", ".#........#.", "#..........#", "#..........#",
    "#..........#", "#..........#", ".#........#.", ".#........#.", "..##....##..", "....####....",
};
const char* const RADIO_DOT[12] = {
    "............", "............", "............", "....####....", "...######...", "...######...",
    "...######...", "...######...", "....####....", "............", "............", "............",
};

// Only '#' cells are drawn and the others keep what is beneath, which lets RADIO_DOT be laid over
// RADIO_MARK.
void PaintMark(HDC dc, int16_t x, int16_t y, const char* const rows[12], DWORD color) {
    for (int16_t r = 0; r < 12; ++r)
        for (int16_t col = 0; col < 12; ++col)
            if (rows[r][col] == '#')
                SetPixel(dc, (int16_t)(x + col), (int16_t)(y + r), color);
}

void PaintCheckable(const Window& w, const ButtonState& s, HDC dc, const RECT& c) {
    FillWithSysColor(dc, c, COLOR_WINDOW);
    constexpr int16_t MARK = 12;
    // Centres the mark vertically: in a control 20 pixels high it starts 4 below the top.
    int16_t markY = (int16_t)(c.top + (c.bottom - c.top - MARK) / 2);
    DWORD ink = GetSysColor(COLOR_WINDOWTEXT);
    if (IsRadio(KindOf(w))) {
        PaintMark(dc, c.left, markY, RADIO_MARK, ink);
        if (s.check != BST_UNCHECKED)
            PaintMark(dc, c.left, markY, RADIO_DOT, ink);
    } else {
        HBRUSH black = CreateSolidBrush(ink);
        RECT box{c.left, markY, (int16_t)(c.left + MARK), (int16_t)(markY + MARK)};
        FrameRect(dc, &box, black);
        // A second frame one pixel further in makes the box look twice as thick while pressed.
        // Radio buttons show no pressed look.
        if (s.pushed) {
            RECT inner = box;
            InflateRect(&inner, -1, -1);
            FrameRect(dc, &inner, black);
        }
        DeleteObject(black);
        if (s.check != BST_UNCHECKED) {
            // A GDI line leaves out its end point, so each diagonal aims one pixel beyond the box.
            // The second runs from column 11 to column -1 and so covers all twelve columns.
            MoveToEx(dc, c.left, markY, nullptr);
            LineTo(dc, (int16_t)(c.left + MARK), (int16_t)(markY + MARK));
            MoveToEx(dc, (int16_t)(c.left + MARK - 1), markY, nullptr);
            LineTo(dc, (int16_t)(c.left - 1), (int16_t)(markY + MARK));
        }
    }
    RECT textBox{(int16_t)(c.left + MARK + 4), (int16_t)(c.top + (c.bottom - c.top - FONT_HEIGHT) / 2),
                 c.right, c.bottom};
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor((w.style & WS_DISABLED) != 0 ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
    RECT drawn = DrawControlText(dc, textBox, w.text, TEXT_LEFT, false, false);
    if (s.focused && !w.text.empty()) {
        InflateRect(&drawn, 1, 0);
        IntersectRect(&drawn, &drawn, &c);
        DrawDottedRect(dc, drawn, ink);
    }
}

void PaintButton(HWND window, HDC dc) {
    Window& w = WindowOf(window);
    ButtonState& s = StateOf(window);
    RECT c;
    GetClientRect(window, &c);
    if (IsPush(KindOf(w)))
        PaintPush(w, s, dc, c);
    else
        PaintCheckable(w, s, dc, c);
}

// Looks the state up afresh and redraws only on a change, so mouse moves during a press and
// repeated key-downs do not cause repainting.
void SetPushed(HWND window, bool pushed) {
    ButtonState& s = StateOf(window);
    if (s.pushed == pushed)
        return;
    s.pushed = pushed;
    Redraw(window);
}

bool CursorInside(HWND window, LPARAM lParam) {
    RECT c;
    GetClientRect(window, &c);
    // The coordinates must be read as signed, because a captured mouse can be left of or above the
    // control: a low word of 0xFFFB means x = -5, which is outside.
    POINT p{(int16_t)LOWORD(lParam), (int16_t)HIWORD(lParam)};
    return PtInRect(&c, p);
}

} // namespace

bool IsRadioButton(HWND window) {
    Window* w = FindWindow(window);
    // The class is tested before the kind, since the low style bits mean something else in other
    // window classes.
    return w != nullptr && SameName(w->className, "button") && IsRadio(KindOf(*w));
}

// Carries out a click from the mouse, the space bar or the arrival of focus. Only the automatic
// kinds change their own check; the others just tell the parent. The notification comes last, so a
// parent that asks for the check while handling it gets the new value.
void ClickButton(HWND button) {
    Window& w = WindowOf(button);
    DWORD kind = KindOf(w);
    if (kind == BS_AUTOCHECKBOX) {
        SendMessage(button, BM_SETCHECK, StateOf(button).check == BST_UNCHECKED ? BST_CHECKED : BST_UNCHECKED,
                    0);
    } else if (kind == BS_AUTORADIOBUTTON) {
        // The other automatic radio buttons of the group go off.
        HWND first = button;
        // Walks back to the sibling that starts the group, or to the very first one when none has
        // WS_GROUP. With siblings A (group), B, C and D (group), a click on C goes back to A, then
        // forward, clearing A and B and stopping at D.
        while (first != 0 && (WindowOf(first).style & WS_GROUP) == 0) {
            HWND prev = GetWindow(first, GW_HWNDPREV);
            if (prev == 0)
                break;
            first = prev;
        }
        for (HWND h = first; h != 0; h = GetWindow(h, GW_HWNDNEXT)) {
            // The first window is exempt because it normally carries WS_GROUP itself; on a later
            // one the style marks the next group.
            if (h != first && (WindowOf(h).style & WS_GROUP) != 0)
                break;
            if (h != button && IsRadioButton(h) && KindOf(WindowOf(h)) == BS_AUTORADIOBUTTON)
                SendMessage(h, BM_SETCHECK, BST_UNCHECKED, 0);
        }
        SendMessage(button, BM_SETCHECK, BST_CHECKED, 0);
    }
    NotifyParent(button, BN_CLICKED);
}

LRESULT ButtonWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        StateOf(window);
        return 0;
    case WM_PAINT:
        PaintControl(window, PaintButton);
        return 0;
    case WM_ERASEBKGND:
        return 1; // painting covers the whole control
    case WM_GETDLGCODE: {
        DWORD kind = KindOf(WindowOf(window));
        if (kind == BS_DEFPUSHBUTTON)
            return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        if (kind == BS_PUSHBUTTON)
            return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        if (IsRadio(kind))
            return DLGC_BUTTON | DLGC_RADIOBUTTON;
        return DLGC_BUTTON;
    }
    case BM_GETCHECK:
        return StateOf(window).check;
    case BM_SETCHECK: {
        ButtonState& s = StateOf(window);
        // Push buttons have no check, so the message is ignored for them.
        if (IsPush(KindOf(WindowOf(window))))
            return 0;
        // Values 0 to 2 are kept and larger ones become 1. This keeps the check clear of the bits
        // that BM_GETSTATE adds: checked with focus is 1 | 8 = 9.
        WORD check = wParam > 2 ? BST_CHECKED : (WORD)wParam;
        if (s.check != check) {
            s.check = check;
            Redraw(window);
        }
        return 0;
    }
    case BM_GETSTATE: {
        ButtonState& s = StateOf(window);
        return s.check | (s.pushed ? BST_PUSHED : 0) | (s.focused ? BST_FOCUS : 0);
    }
    case BM_SETSTATE:
        SetPushed(window, wParam != 0);
        return 0;
    case BM_SETSTYLE: {
        Window& w = WindowOf(window);
        // The upper word, with the window styles, stays and the lower word is replaced by the low
        // byte of wParam: 0x50010001 with wParam 0 becomes 0x50010000.
        w.style = (w.style & ~0xFFFFu) | (wParam & 0xFF);
        if (lParam != 0)
            Redraw(window);
        return 0;
    }
    case WM_LBUTTONDBLCLK:
        // The first press of the double click has already acted, so a radio button only notifies
        // here, and the release that follows finds no tracking. Other kinds take it as another
        // press, so fast clicks on a check box each count.
        if (IsRadio(KindOf(WindowOf(window)))) {
            NotifyParent(window, BN_DOUBLECLICKED);
            return 0;
        }
        [[fallthrough]];
    case WM_LBUTTONDOWN: {
        ButtonState& s = StateOf(window);
        // The capture must be taken before the focus: the WM_SETFOCUS case uses it to tell a mouse
        // press from the keyboard, and otherwise a radio button would be selected on press instead
        // of on release.
        SetCapture(window);
        s.tracking = true;
        if (GetFocus() != window)
            SetFocus(window);
        // Moving the focus runs other windows' handlers, which may destroy this button.
        if (IsWindow(window))
            SetPushed(window, true);
        return 0;
    }
    case WM_MOUSEMOVE: {
        ButtonState& s = StateOf(window);
        // Dragging off the button raises it and dragging back presses it again.
        if (s.tracking)
            SetPushed(window, CursorInside(window, lParam));
        return 0;
    }
    case WM_LBUTTONUP: {
        ButtonState& s = StateOf(window);
        if (!s.tracking)
            return 0;
        s.tracking = false;
        ReleaseCapture();
        bool inside = CursorInside(window, lParam);
        // The button is raised before the click because the parent may destroy it while handling
        // the notification; nothing touches the window afterwards.
        SetPushed(window, false);
        if (inside)
            ClickButton(window);
        return 0;
    }
    case WM_KEYDOWN:
        if (wParam == VK_SPACE) {
            StateOf(window).spaceDown = true;
            SetPushed(window, true);
        }
        return 0;
    case WM_KEYUP:
        // A space released here but pressed in another control does not click.
        if (wParam == VK_SPACE && StateOf(window).spaceDown) {
            StateOf(window).spaceDown = false;
            SetPushed(window, false);
            ClickButton(window);
        }
        return 0;
    case WM_SETFOCUS: {
        ButtonState& s = StateOf(window);
        s.focused = true;
        Redraw(window);
        // A radio button reached from the keyboard selects itself.
        if (IsRadio(KindOf(WindowOf(window))) && s.check == BST_UNCHECKED && GetCapture() != window)
            ClickButton(window);
        return 0;
    }
    case WM_KILLFOCUS: {
        ButtonState& s = StateOf(window);
        s.focused = false;
        // Forgetting the space bar cancels its press: releasing the key after the focus has left
        // and returned does not click.
        s.spaceDown = false;
        StopTracking(s.tracking);
        // Set directly rather than through SetPushed, since the redraw below is needed for the
        // focus rectangle anyway.
        s.pushed = false;
        Redraw(window);
        return 0;
    }
    case WM_ENABLE:
        Redraw(window);
        return 0;
    case WM_SETTEXT: {
        // The default handling goes first so that the redraw follows the change of text; its
        // answer is handed back to the sender.
        LRESULT r = DefWindowProc(window, message, wParam, lParam);
        Redraw(window);
        return r;
    }
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

} // namespace user
