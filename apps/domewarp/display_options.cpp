#include "apps/domewarp/display_options.h"
#include "apps/domewarp/exit_status.h"
#include "platform/display.h"
#include "platform/user.h"
#include <cstdio>
#include <cstdlib>

namespace {
std::string screenshotPath;

// The first text of a window or of one of its children, depth first.
std::string FirstText(HWND window) {
    char text[128] = "";
    GetWindowText(window, text, sizeof text);
    if (text[0] != '\0')
        return text;
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        std::string found = FirstText(child);
        if (!found.empty())
            return found;
    }
    return "";
}

// Names the dialog that waits: the top-level window of the focus, by its caption or,
// for a box without one (the about box), by the first text it shows.
std::string OpenDialogName() {
    HWND window = GetFocus();
    while (window && GetParent(window) && (GetWindowLong(window, GWL_STYLE) & WS_CHILD))
        window = GetParent(window);
    std::string name = window ? FirstText(window) : "";
    return name.empty() ? "a dialog" : "the dialog \"" + name + "\"";
}

// No more input will come while a dialog waits: take the picture and end here, with a
// status of its own so that a script can tell a dialog left open from one it closed.
void OnInputExhausted() {
    std::string dialog = OpenDialogName();
    Status shot = TakeRequestedScreenshot();
    std::fflush(stdout);
    if (!shot.ok()) {
        std::fprintf(stderr, "domewarp: %s\n", shot.failure().message.c_str());
        std::_Exit(EXIT_CANNOT_WRITE);
    }
    if (!screenshotPath.empty())
        std::fprintf(stderr, "domewarp: the input script ran out with %s open; wrote %s\n", dialog.c_str(),
                     screenshotPath.c_str());
    else
        std::fprintf(stderr, "domewarp: the input script ran out with %s open; nothing was written\n",
                     dialog.c_str());
    std::_Exit(EXIT_LEFT_OPEN);
}

// Lets every window repaint what a closed dialog uncovered before the screen is taken.
void ProcessPendingPaints() {
    MSG message;
    while (PeekMessage(&message, 0, 0, 0, PM_REMOVE | PM_NOYIELD)) {
        TranslateMessage(&message);
        DispatchMessage(&message);
    }
}
} // namespace

Status SetUpDisplay(const DisplayRequest& request) {
    const char* mode = request.display.empty() ? "auto" : request.display.c_str();
    if (request.display != "" && request.display != "auto" && request.display != "window" &&
        request.display != "headless")
        return Failure(FailureKind::BAD_VALUE,
                       "--display " + request.display + ": not auto, window or headless");
    char error[512] = "";
    if (!DisplayAutoSelect(mode, request.inputScript.empty() ? nullptr : request.inputScript.c_str(), 1,
                           error, sizeof error))
        return Failure(request.inputScript.empty() ? FailureKind::BAD_VALUE : FailureKind::NO_INPUT, error);
    screenshotPath = request.screenshot;
    DisplaySetExhaustedHandler(OnInputExhausted);
    return Status::Ok();
}

Status TakeRequestedScreenshot() {
    if (screenshotPath.empty())
        return Status::Ok();
    ProcessPendingPaints();
    char error[512] = "";
    if (!DisplayScreenshot(screenshotPath.c_str(), error, sizeof error))
        return Failure(FailureKind::CANNOT_WRITE, error);
    return Status::Ok();
}
