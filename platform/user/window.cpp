// The window registry: creation, destruction, the parent/owner tree, styles and the
// window words.
#include "platform/user/user_internal.h"
#include <algorithm>
#include <cstring>
#include <map>

namespace user {
namespace {

// Owns every window record, keyed by handle, and keeps the tree of children and owners consistent
// while windows come and go. Other code holds handles and looks records up through FindWindow or
// WindowOf. Creation registers a window before its first message; destruction tells the whole tree
// before it frees any of it. A window procedure may destroy windows during any sent message, so
// records are looked up again after sending. Visible changes end in the invalidation helpers,
// which schedule the repainting.
std::map<HWND, std::unique_ptr<Window>>& Registry() {
    static std::map<HWND, std::unique_ptr<Window>> windows;
    return windows;
}

// 0 until Desktop() is first called, which makes the record on demand.
HWND desktopHandle = 0;

HWND NewHandle() {
    static HWND next = 0x0100;
    auto& windows = Registry();
    for (;;) {
        // The first handle is 0x0102. When adding 2 wraps round to a small number, counting
        // restarts at 0x0100, so 0 is never given out; handles still in use are skipped.
        next = (HWND)(next + 2);
        if (next < 0x0100)
            next = 0x0100;
        if (windows.find(next) == windows.end())
            return next;
    }
}

// Takes the handle out of the parent's list but leaves window.parent as it is; does nothing when
// the parent is gone.
void Unlink(Window& window) {
    Window* parent = FindWindow(window.parent);
    if (parent == nullptr)
        return;
    auto& list = parent->children;
    list.erase(std::remove(list.begin(), list.end(), window.handle), list.end());
}

void CollectPaintOrder(HWND handle, std::vector<HWND>& out) {
    Window& w = WindowOf(handle);
    out.push_back(handle);
    // Children are stored topmost first, so walking backwards puts the topmost last, where it is
    // painted over its siblings.
    for (auto it = w.children.rbegin(); it != w.children.rend(); ++it)
        CollectPaintOrder(*it, out);
}

} // namespace

// The pointer holds until that window is erased; adding or removing others does not move the
// record.
Window* FindWindow(HWND handle) {
    if (handle == 0)
        return nullptr;
    auto& windows = Registry();
    auto it = windows.find(handle);
    return it == windows.end() ? nullptr : it->second.get();
}

Window& WindowOf(HWND handle) {
    Window* w = FindWindow(handle);
    INVARIANT("USER", w != nullptr); // callers pass only windows they found to exist
    return *w;
}

Window& Desktop() {
    if (desktopHandle == 0) {
        auto w = std::make_unique<Window>();
        w->handle = NewHandle();
        w->className = "#32769";
        w->proc = DefWindowProc;
        w->classBackground = (HBRUSH)(COLOR_BACKGROUND + 1);
        w->style = WS_VISIBLE | WS_CLIPCHILDREN;
        w->rect = RECT{0, 0, (int16_t)GetSystemMetrics(SM_CXSCREEN), (int16_t)GetSystemMetrics(SM_CYSCREEN)};
        // The screen starts out to be painted.
        w->updatePending = true;
        w->update = w->rect;
        w->erasePending = true;
        desktopHandle = w->handle;
        Registry()[w->handle] = std::move(w);
    }
    return WindowOf(desktopHandle);
}

std::vector<HWND> AllWindowsInPaintOrder() {
    std::vector<HWND> out;
    CollectPaintOrder(Desktop().handle, out);
    return out;
}

} // namespace user

using namespace user;

// Registers the window, then sends WM_CREATE, WM_SIZE and WM_MOVE in that order, and only then
// asks for painting. Answers 0 if the class or a named parent is unknown, or if the window does
// not survive these messages.
extern "C" HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int16_t x,
                               int16_t y, int16_t width, int16_t height, HWND parent, HMENU menu,
                               HINSTANCE instance, void* param) {
    const WindowClass* c = FindClass(className, instance);
    if (c == nullptr)
        return 0;
    bool child = (style & WS_CHILD) != 0;
    Window* parentWindow = FindWindow(parent);
    if (child && parentWindow == nullptr)
        return 0;
    if (parent != 0 && parentWindow == nullptr)
        return 0;
    Window& desktop = Desktop();

    auto created = std::make_unique<Window>();
    Window& w = *created;
    w.handle = NewHandle();
    w.className = c->name;
    w.proc = c->proc;
    w.classStyle = c->style;
    w.classCursor = c->cursor;
    w.classBackground = c->background;
    w.instance = instance;
    w.style = style;
    w.exStyle = exStyle;
    w.extra.assign((size_t)c->windowExtra, 0);
    if (windowName != nullptr && !IS_INTRESOURCE(windowName))
        w.text = windowName;
    // A default x sets y to 0 too, whatever was passed; likewise a default width replaces the
    // height.
    if (x == CW_USEDEFAULT) {
        x = 0;
        y = 0;
    }
    if (width == CW_USEDEFAULT) {
        width = (int16_t)(GetSystemMetrics(SM_CXSCREEN) / 2);
        height = (int16_t)(GetSystemMetrics(SM_CYSCREEN) / 2);
    }
    w.rect = RECT{x, y, (int16_t)(x + width), (int16_t)(y + height)};
    HWND handle = w.handle;
    if (child) {
        w.parent = parent;
        // For a child window the menu argument carries its control id.
        w.id = menu;
        parentWindow->children.push_back(handle); // new children go to the bottom
    } else {
        w.parent = desktop.handle;
        // An owner is always a top-level window.
        HWND owner = parent;
        // A child given as parent is replaced by its nearest top-level ancestor: a message box
        // opened from a button is owned by the button's dialog.
        while (owner != 0 && (WindowOf(owner).style & WS_CHILD) != 0)
            owner = WindowOf(owner).parent;
        w.owner = owner;
        desktop.children.insert(desktop.children.begin(), handle); // new top-level windows on top
    }
    // The registry must own the record before WM_CREATE, since the procedure already uses the
    // handle.
    Registry()[handle] = std::move(created);

    CREATESTRUCT cs{};
    cs.lpCreateParams = param;
    cs.hInstance = instance;
    cs.hMenu = menu;
    cs.hwndParent = parent;
    cs.cx = width;
    cs.cy = height;
    cs.x = x;
    cs.y = y;
    cs.style = (LONG)style;
    cs.lpszName = windowName;
    cs.lpszClass = className;
    cs.dwExStyle = exStyle;
    // `cs` lives on this stack frame, so the token is of use only while WM_CREATE is being
    // handled.
    LPARAM token = PlatformPointerToParam(&cs);
    LRESULT result = SendMessage(handle, WM_CREATE, 0, token);
    // Either the procedure refused with -1 or it has destroyed the window itself; in the second
    // case DestroyWindow finds nothing and returns FALSE.
    if (result == -1 || !IsWindow(handle)) {
        DestroyWindow(handle);
        return 0;
    }
    Window& made = WindowOf(handle);
    RECT client;
    GetClientRect(handle, &client);
    SendMessage(handle, WM_SIZE, SIZE_RESTORED, MAKELONG(client.right, client.bottom));
    if (!IsWindow(handle))
        return 0;
    RECT clientOnScreen = ClientScreenRect(made);
    Window& parentNow = WindowOf(made.parent);
    RECT parentClient = ClientScreenRect(parentNow);
    // WM_MOVE gives the client area's corner relative to the parent's client area, not to the
    // screen.
    SendMessage(handle, WM_MOVE, 0,
                MAKELONG(clientOnScreen.left - parentClient.left, clientOnScreen.top - parentClient.top));
    if (!IsWindow(handle))
        return 0;
    // The style is read afresh, as the handlers may have shown or hidden the window meanwhile.
    if ((WindowOf(handle).style & WS_VISIBLE) != 0) {
        Window& shown = WindowOf(handle);
        shown.frameNeedsPaint = true;
        InvalidateClient(shown, nullptr, true, true);
        // The window has just been marked with its children, so it is skipped here and only the
        // others in its area are marked.
        InvalidateScreenArea(WindowScreenRect(shown), handle);
    }
    return handle;
}

extern "C" HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int16_t x, int16_t y,
                             int16_t width, int16_t height, HWND parent, HMENU menu, HINSTANCE instance,
                             void* param) {
    return CreateWindowEx(0, className, windowName, style, x, y, width, height, parent, menu, instance,
                          param);
}

namespace {

// A parent hears WM_DESTROY before its children, while their records still exist. The list is
// copied because handlers may change it.
void SendDestroy(HWND handle) {
    if (!IsWindow(handle))
        return;
    SendMessage(handle, WM_DESTROY, 0, 0);
    Window* w = FindWindow(handle);
    if (w == nullptr)
        return;
    std::vector<HWND> children = w->children;
    for (HWND child : children)
        SendDestroy(child);
}

void FreeTree(HWND handle) {
    Window* w = FindWindow(handle);
    if (w == nullptr)
        return;
    // Children are freed first, from a copy, since each one unlinks itself from this very list.
    std::vector<HWND> children = w->children;
    for (HWND child : children)
        FreeTree(child);
    ForgetWindowInQueue(handle);
    ForgetWindowInput(handle);
    // Must come before the erase, which frees the record that `w` points to.
    Unlink(*w);
    Registry().erase(handle);
}

} // namespace

extern "C" BOOL DestroyWindow(HWND window) {
    Window* w = FindWindow(window);
    if (w == nullptr || window == Desktop().handle || w->destroying)
        return FALSE;
    // Guards against re-entry: a handler that calls DestroyWindow on this window again gets FALSE.
    w->destroying = true;
    // Owned pop-ups go first.
    std::vector<HWND> owned;
    // Collected first and destroyed afterwards, because destroying a pop-up changes the list being
    // walked.
    for (HWND top : Desktop().children)
        if (WindowOf(top).owner == window)
            owned.push_back(top);
    for (HWND o : owned)
        DestroyWindow(o);
    // Handlers of the pop-ups may have destroyed a parent and this window with it; then the work
    // is already done.
    w = FindWindow(window);
    if (w == nullptr)
        return TRUE;
    // The uncovered area must be taken while the window still counts as shown, so before
    // WS_VISIBLE is cleared.
    if (IsShownOnScreen(*w))
        InvalidateScreenArea(VisibleWindowArea(*w), window);
    w->style &= ~WS_VISIBLE;
    // Two passes: every window of the tree gets its message while the others can still be found,
    // then all records go.
    SendDestroy(window);
    FreeTree(window);
    return TRUE;
}

extern "C" BOOL IsWindow(HWND window) {
    return FindWindow(window) != nullptr;
}

// True at any depth, but not for the window itself. The climb ends at a window without WS_CHILD,
// so owned pop-ups and top-level windows are nobody's children.
extern "C" BOOL IsChild(HWND parent, HWND window) {
    Window* w = FindWindow(window);
    while (w != nullptr && (w->style & WS_CHILD) != 0) {
        if (w->parent == parent)
            return TRUE;
        w = FindWindow(w->parent);
    }
    return FALSE;
}

extern "C" BOOL IsWindowVisible(HWND window) {
    Window* w = FindWindow(window);
    return w != nullptr && IsShownOnScreen(*w);
}

// Looks only at the window's own style; a disabled parent does not count.
extern "C" BOOL IsWindowEnabled(HWND window) {
    Window* w = FindWindow(window);
    return w != nullptr && (w->style & WS_DISABLED) == 0;
}

extern "C" BOOL EnableWindow(HWND window, BOOL enable) {
    Window* w = FindWindow(window);
    if (w == nullptr)
        return FALSE;
    BOOL wasDisabled = (w->style & WS_DISABLED) != 0;
    // Nothing to change: enabling (true) a window that is not disabled (true) returns here,
    // without WM_ENABLE.
    if ((enable != 0) == !wasDisabled)
        return wasDisabled;
    if (enable)
        w->style &= ~WS_DISABLED;
    else
        w->style |= WS_DISABLED;
    // A disabled window must not keep the keyboard, whether it has the focus itself or one of its
    // children does.
    if (!enable && (GetFocus() == window || IsChild(window, GetFocus())))
        SetFocus(0);
    if (!enable && GetCapture() == window)
        ReleaseCapture();
    SendMessage(window, WM_ENABLE, enable ? 1 : 0, 0);
    return wasDisabled;
}

extern "C" BOOL ShowWindow(HWND window, int16_t command) {
    Window* w = FindWindow(window);
    if (w == nullptr)
        return FALSE;
    bool wasVisible = (w->style & WS_VISIBLE) != 0;
    // Every command but SW_HIDE simply shows the window; size and z-order stay as they are.
    bool show = command != SW_HIDE;
    if (show == wasVisible)
        return wasVisible;
    // Sent before the style changes, so the handler still finds the old state.
    SendMessage(window, WM_SHOWWINDOW, show ? 1 : 0, 0);
    w = FindWindow(window);
    if (w == nullptr)
        return wasVisible;
    if (show) {
        w->style |= WS_VISIBLE;
        w->frameNeedsPaint = true;
        InvalidateClient(*w, nullptr, true, true);
        if (IsShownOnScreen(*w))
            InvalidateScreenArea(VisibleWindowArea(*w), window);
    } else {
        // Both values are taken before WS_VISIBLE is cleared, since a hidden window has no visible
        // area left to repaint.
        bool wasShown = IsShownOnScreen(*w);
        RECT area = VisibleWindowArea(*w);
        w->style &= ~WS_VISIBLE;
        if (wasShown)
            InvalidateScreenArea(area, window);
        if (GetFocus() == window || IsChild(window, GetFocus()))
            SetFocus(0);
    }
    return wasVisible;
}

extern "C" HWND GetParent(HWND window) {
    Window* w = FindWindow(window);
    if (w == nullptr)
        return 0;
    // For a window without WS_CHILD the owner is the answer, never the desktop, though the record
    // names that as parent.
    if ((w->style & WS_CHILD) != 0)
        return w->parent;
    return w->owner;
}

extern "C" HWND GetDesktopWindow(void) {
    return Desktop().handle;
}

extern "C" HWND GetWindow(HWND window, UINT relation) {
    Window* w = FindWindow(window);
    if (w == nullptr)
        return 0;
    if (relation == GW_CHILD)
        return w->children.empty() ? 0 : w->children.front();
    if (relation == GW_OWNER)
        return w->owner;
    Window* parent = FindWindow(w->parent);
    if (parent == nullptr)
        return 0;
    // Siblings are in z-order, so GW_HWNDNEXT is the one just below and GW_HWNDPREV the one just
    // above; past either end the answer is 0.
    const auto& siblings = parent->children;
    auto it = std::find(siblings.begin(), siblings.end(), window);
    INVARIANT("USER", it != siblings.end());
    switch (relation) {
    case GW_HWNDFIRST:
        return siblings.front();
    case GW_HWNDLAST:
        return siblings.back();
    case GW_HWNDNEXT:
        return it + 1 == siblings.end() ? 0 : *(it + 1);
    case GW_HWNDPREV:
        return it == siblings.begin() ? 0 : *(it - 1);
    default:
        return 0;
    }
}

namespace {

// The window's extra bytes hold little-endian values; `size` bytes at `index` must lie
// inside them.
bool ExtraFits(const Window& w, int16_t index, size_t size) {
    // The sign is tested before the cast, which would turn a negative index into a huge one. With
    // 4 extra bytes, index 2 takes 2 bytes but not 4.
    return index >= 0 && (size_t)index + size <= w.extra.size();
}
DWORD ReadExtra(const Window& w, int16_t index, size_t size) {
    DWORD v = 0;
    // Starts at the highest byte: 0x34, 0x12 gives 0x12 first and then 0x1234.
    for (size_t i = size; i-- > 0;)
        v = (v << 8) | w.extra[(size_t)index + i];
    return v;
}
void WriteExtra(Window& w, int16_t index, size_t size, DWORD value) {
    // The mirror of ReadExtra: byte i takes bits 8*i and up, so 0x1234 is stored as 0x34, 0x12.
    for (size_t i = 0; i < size; ++i)
        w.extra[(size_t)index + i] = (BYTE)(value >> (8 * i));
}

} // namespace

extern "C" LONG GetWindowLong(HWND window, int16_t index) {
    Window* w = FindWindow(window);
    if (w == nullptr)
        return 0;
    switch (index) {
    case GWL_STYLE:
        return (LONG)w->style;
    case GWL_EXSTYLE:
        return (LONG)w->exStyle;
    default:
        return ExtraFits(*w, index, 4) ? (LONG)ReadExtra(*w, index, 4) : 0;
    }
}

// Stores the value only: a new style neither sends a message nor repaints, so the caller has to
// see to that.
extern "C" LONG SetWindowLong(HWND window, int16_t index, LONG value) {
    Window* w = FindWindow(window);
    if (w == nullptr)
        return 0;
    LONG previous = GetWindowLong(window, index);
    switch (index) {
    case GWL_STYLE:
        w->style = (DWORD)value;
        break;
    case GWL_EXSTYLE:
        w->exStyle = (DWORD)value;
        break;
    default:
        if (!ExtraFits(*w, index, 4))
            return 0;
        WriteExtra(*w, index, 4, (DWORD)value);
    }
    return previous;
}

extern "C" WORD GetWindowWord(HWND window, int16_t index) {
    Window* w = FindWindow(window);
    if (w == nullptr)
        return 0;
    switch (index) {
    case GWW_ID:
        return w->id;
    case GWW_HINSTANCE:
        return w->instance;
    case GWW_HWNDPARENT:
        // Goes through GetParent, so a pop-up answers with its owner.
        return GetParent(window);
    default:
        return ExtraFits(*w, index, 2) ? (WORD)ReadExtra(*w, index, 2) : 0;
    }
}

// Of the named words only the id can be set; an index outside the extra bytes changes nothing and
// gives 0.
extern "C" WORD SetWindowWord(HWND window, int16_t index, WORD value) {
    Window* w = FindWindow(window);
    if (w == nullptr)
        return 0;
    WORD previous = GetWindowWord(window, index);
    if (index == GWW_ID) {
        w->id = value;
    } else if (ExtraFits(*w, index, 2)) {
        WriteExtra(*w, index, 2, value);
    } else {
        return 0;
    }
    return previous;
}

extern "C" BOOL SetProp(HWND window, LPCSTR name, HANDLE data) {
    Window* w = FindWindow(window);
    if (w == nullptr || name == nullptr)
        return FALSE;
    // Names match without regard to case, so each name has one entry and setting it again replaces
    // the handle.
    for (auto& p : w->props)
        if (SameName(p.first, name)) {
            p.second = data;
            return TRUE;
        }
    w->props.emplace_back(name, data);
    return TRUE;
}

extern "C" HANDLE GetProp(HWND window, LPCSTR name) {
    Window* w = FindWindow(window);
    if (w == nullptr || name == nullptr)
        return 0;
    for (auto& p : w->props)
        if (SameName(p.first, name))
            return p.second;
    return 0;
}

extern "C" HANDLE RemoveProp(HWND window, LPCSTR name) {
    Window* w = FindWindow(window);
    if (w == nullptr || name == nullptr)
        return 0;
    for (auto it = w->props.begin(); it != w->props.end(); ++it)
        if (SameName(it->first, name)) {
            // Copied before the entry goes, so the caller gets the handle back.
            HANDLE data = it->second;
            w->props.erase(it);
            return data;
        }
    return 0;
}

extern "C" void SetWindowText(HWND window, LPCSTR text) {
    // The text is passed as a token, which the receiver turns back with PlatformParamToPointer;
    // null becomes an empty text.
    SendMessage(window, WM_SETTEXT, 0, PlatformPointerToParam(text == nullptr ? "" : text));
}

extern "C" int16_t GetWindowText(HWND window, char* buffer, int16_t bufferSize) {
    if (buffer == nullptr || bufferSize <= 0)
        return 0;
    // Leaves a valid empty string when the window is unknown or its procedure writes nothing.
    buffer[0] = '\0';
    return (int16_t)SendMessage(window, WM_GETTEXT, (WPARAM)bufferSize, PlatformPointerToParam(buffer));
}

extern "C" int16_t GetWindowTextLength(HWND window) {
    return (int16_t)SendMessage(window, WM_GETTEXTLENGTH, 0, 0);
}

extern "C" DWORD PlatformWindowCount(void) {
    DWORD n = 0;
    // The desktop is not counted, so 0 means that every created window has been destroyed.
    for (auto& entry : Registry())
        if (entry.first != desktopHandle)
            ++n;
    return n;
}

extern "C" void PlatformResetUser(void) {
    if (desktopHandle != 0) {
        // A copy, as each destruction shortens the real list. Pop-ups that went with their owner
        // are no longer found, and DestroyWindow returns FALSE for them.
        std::vector<HWND> tops = Desktop().children;
        for (HWND top : tops)
            DestroyWindow(top);
    }
    // Comes after the windows are gone, because their WM_DESTROY handlers may still post messages
    // or use tokens.
    ResetQueue();
    ResetInput();
    ResetClasses();
    ResetPointerTokens();
    // The desktop record survives the reset and is only marked to be painted in full.
    Window& desktop = Desktop();
    desktop.updatePending = true;
    desktop.update = desktop.rect;
    desktop.erasePending = true;
}
