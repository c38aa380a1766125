// Creating windows (linking them into the tree, WM_CREATE, WM_SIZE, WM_MOVE) and
// destroying them (owned pop-ups first, WM_DESTROY to parents before children).
#include "platform/user/user_internal.h"

using namespace user;

// Builds a window from its class, links it into the tree and takes it down again. Creation copies
// the class fields into the window, adds it to the window table and only then sends WM_CREATE,
// WM_SIZE and WM_MOVE. Destruction runs in two passes: SendDestroy notifies the whole branch while
// it still exists, then FreeTree removes it. A message handler may destroy windows, so handles are
// checked or looked up again after messages are sent.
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
    w.handle = NewWindowHandle();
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
    // Only x is tested for the default; y is then replaced as well, whatever the caller passed.
    // Width and height are paired the same way.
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
        // For a child the menu argument carries its identifier.
        w.id = menu;
        parentWindow->children.push_back(handle); // new children go to the bottom
    } else {
        w.parent = desktop.handle;
        // An owner is always a top-level window.
        HWND owner = parent;
        // If the given parent is itself a child, the climb continues to the top-level window that
        // contains it, and that one becomes the owner.
        while (owner != 0 && (WindowOf(owner).style & WS_CHILD) != 0)
            owner = WindowOf(owner).parent;
        w.owner = owner;
        desktop.children.insert(desktop.children.begin(), handle); // new top-level windows on top
    }
    // The window must be in the table before WM_CREATE, since SendMessage and the handler reach it
    // by handle. The handle was saved earlier because created is moved away here.
    AddWindow(std::move(created));

    CREATESTRUCT cs{};
    cs.lpCreateParams = param;
    cs.hInstance = instance;
    cs.hMenu = menu;
    // The handler sees the parent the caller passed, even where the owner stored above differs,
    // while position and size already have their defaults filled in.
    cs.hwndParent = parent;
    cs.cx = width;
    cs.cy = height;
    cs.x = x;
    cs.y = y;
    cs.style = (LONG)style;
    cs.lpszName = windowName;
    cs.lpszClass = className;
    cs.dwExStyle = exStyle;
    // cs is a local, so the token is of use only until this function returns.
    LPARAM token = PlatformPointerToParam(&cs);
    LRESULT result = SendMessage(handle, WM_CREATE, 0, token);
    // The handler refuses creation with -1 or by destroying the window itself. In the second case
    // DestroyWindow finds nothing and returns FALSE.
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
    SendMessage(handle, WM_MOVE, 0,
                MAKELONG(clientOnScreen.left - parentClient.left, clientOnScreen.top - parentClient.top));
    if (!IsWindow(handle))
        return 0;
    // The style is read again from the window, because the handlers may have shown or hidden it
    // since creation.
    if ((WindowOf(handle).style & WS_VISIBLE) != 0) {
        Window& shown = WindowOf(handle);
        shown.frameNeedsPaint = true;
        InvalidateClient(shown, nullptr, true, true);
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

void SendDestroy(HWND handle) {
    if (!IsWindow(handle))
        return;
    SendMessage(handle, WM_DESTROY, 0, 0);
    // The window is looked up after its handler has run, and the child list is copied, because
    // handlers may destroy windows or change the list during the walk.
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
    // Children are freed before their parent. The copy keeps the loop valid while each child is
    // unlinked from this window.
    std::vector<HWND> children = w->children;
    for (HWND child : children)
        FreeTree(child);
    ForgetWindowInQueue(handle);
    ForgetWindowInput(handle);
    // This uses the window record, so it must come before RemoveWindow.
    UnlinkFromParent(*w);
    RemoveWindow(handle);
}

} // namespace

extern "C" BOOL DestroyWindow(HWND window) {
    Window* w = FindWindow(window);
    // The destroying flag makes a nested call, for example from the window's own WM_DESTROY
    // handler, return FALSE instead of starting a second teardown.
    if (w == nullptr || window == Desktop().handle || w->destroying)
        return FALSE;
    w->destroying = true;
    // Owned pop-ups go first.
    std::vector<HWND> owned;
    // Handles are collected first, because destroying a pop-up changes the desktop's child list.
    for (HWND top : Desktop().children)
        if (WindowOf(top).owner == window)
            owned.push_back(top);
    for (HWND o : owned)
        DestroyWindow(o);
    w = FindWindow(window);
    if (w == nullptr)
        return TRUE;
    // The area must be invalidated while WS_VISIBLE is still set, since VisibleWindowArea is empty
    // for a hidden window.
    if (IsShownOnScreen(*w))
        InvalidateScreenArea(VisibleWindowArea(*w), window);
    w->style &= ~WS_VISIBLE;
    SendDestroy(window);
    FreeTree(window);
    return TRUE;
}
