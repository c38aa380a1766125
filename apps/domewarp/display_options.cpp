#include "apps/domewarp/display_options.h"
#include "apps/domewarp/exit_status.h"
#include "platform/display.h"
#include "platform/user.h"
#include <cstdio>
#include <cstdlib>

namespace {
std::string screenshotPath;

// The title of the top-level window that has the focus: the dialog that waits.
std::string OpenDialogTitle() {
    HWND window = GetFocus();
    while (window && GetParent(window) && (GetWindowLong(window, GWL_STYLE) & WS_CHILD))
        window = GetParent(window);
    char title[128] = "";
    if (window)
        GetWindowText(window, title, sizeof title);
    return title;
}

// No more input will come while a dialog waits: take the picture and end here.
void OnInputExhausted() {
    std::string title = OpenDialogTitle();
    Status shot = TakeRequestedScreenshot();
    std::fflush(stdout);
    if (!shot.ok()) {
        std::fprintf(stderr, "domewarp: %s\n", shot.failure().message.c_str());
        std::_Exit(EXIT_CANNOT_WRITE);
    }
    if (!screenshotPath.empty()) {
        std::fprintf(stderr, "domewarp: wrote %s with \"%s\" open\n", screenshotPath.c_str(), title.c_str());
        std::_Exit(EXIT_OK);
    }
    std::fprintf(stderr, "domewarp: no more input while \"%s\" was open; nothing was written\n",
                 title.c_str());
    std::_Exit(EXIT_INTERRUPTED);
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
    char error[512] = "";
    if (!DisplayScreenshot(screenshotPath.c_str(), error, sizeof error))
        return Failure(FailureKind::CANNOT_WRITE, error);
    return Status::Ok();
}
