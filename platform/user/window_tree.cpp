// The window tree: parents and their children in z-order (topmost first), owners of
// pop-ups, and the order in which windows are painted.
#include "platform/user/user_internal.h"
#include <algorithm>

namespace user {
namespace {

// Answers questions about the window tree from each record's parent handle and its list of child
// handles. Links are handles, not pointers, and are resolved at every step, so a climb towards the
// root ends quietly when a parent no longer exists. The child list runs from front to back, the
// reverse of what painting needs, so the paint order is collected by walking it backwards.
void CollectPaintOrder(HWND handle, std::vector<HWND>& out) {
    Window& w = WindowOf(handle);
    out.push_back(handle);
    // With children A and B, A topmost, the result is the parent, then B with its subtree, then A
    // with its subtree, so A is painted over B.
    for (auto it = w.children.rbegin(); it != w.children.rend(); ++it)
        CollectPaintOrder(*it, out);
}

} // namespace

void UnlinkFromParent(Window& window) {
    Window* parent = FindWindow(window.parent);
    if (parent == nullptr)
        return;
    auto& list = parent->children;
    // The remaining children keep their z-order, and a handle that is not in the list changes
    // nothing. window.parent keeps its old value.
    list.erase(std::remove(list.begin(), list.end(), window.handle), list.end());
}

std::vector<HWND> AllWindowsInPaintOrder() {
    std::vector<HWND> out;
    CollectPaintOrder(Desktop().handle, out);
    return out;
}

} // namespace user

using namespace user;

extern "C" BOOL IsChild(HWND parent, HWND window) {
    Window* w = FindWindow(window);
    // The climb stops at the first window without WS_CHILD, so a pop-up is nobody's child here
    // even if it has an owner. The comparison starts with the parent, so a window is not its own
    // child.
    while (w != nullptr && (w->style & WS_CHILD) != 0) {
        if (w->parent == parent)
            return TRUE;
        w = FindWindow(w->parent);
    }
    return FALSE;
}
extern "C" HWND GetParent(HWND window) {
    Window* w = FindWindow(window);
    if (w == nullptr)
        return 0;
    if ((w->style & WS_CHILD) != 0)
        return w->parent;
    // A window without WS_CHILD reports its owner, not the parent whose child list holds it.
    return w->owner;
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
    const auto& siblings = parent->children;
    auto it = std::find(siblings.begin(), siblings.end(), window);
    // A window whose parent exists must also stand in that parent's child list. Code that sets
    // only one side of the link fails here for every sibling relation.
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
