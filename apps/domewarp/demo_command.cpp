/*
 * Carries out the demo, plugins and about commands, each of which answers an exit status and stops
 * at the first failure after reporting it. Demo and about open a plug-in host, where an empty path
 * selects the default plug-in, while plugins only lists what a folder holds. About also needs a
 * display and a parent window, set up before the plug-in is called.
 */
#include "apps/domewarp/demo_command.h"
#include "apps/domewarp/display_options.h"
#include "apps/domewarp/exit_status.h"
#include "apps/domewarp/plugin_location.h"
#include "apps/domewarp/report.h"
#include "lumograph/image/image_file.h"
#include "lumograph/image/test_card.h"
#include "lumograph/session/cancel_signal.h"
#include "lumograph/session/far_pixel_storage.h"
#include "lumograph/session/filter_host.h"
#include "lumograph/session/host_main_window.h"
#include "lumograph/session/plugin_catalog.h"
#include <cstdio>

int RunDemo(const std::string& output, const std::string& before, const std::string& pluginPath) {
    // Held until the function returns, so it covers the filtering and both saves.
    CancelOnInterrupt cancelOnInterrupt;
    SaveOptions save;
    save.format = ImageFormat::PNG;
    save.pngLevel = 9; // a small file: the picture goes into documentation
    save.abandon = CancelRequested;
    Outcome<Image> card = MakeTestCard(TESTCARD_WIDTH, TESTCARD_HEIGHT, AllocateFarPixels);
    if (!card.ok())
        return ReportFailure(card.failure());
    Outcome<std::unique_ptr<FilterHost>> host =
        FilterHost::Open(pluginPath.empty() ? DefaultPluginPath() : pluginPath);
    if (!host.ok())
        return ReportFailure(host.failure());
    FilterRunOptions run;
    run.inputName = "test card";
    run.showProgress = CurrentVerbosity() != Verbosity::QUIET;
    Outcome<Image> filtered = host.value()->Apply(card.value(), run);
    if (!filtered.ok())
        return ReportFailure(filtered.failure());
    // Written only after the filter has succeeded, so a failing filter leaves neither picture
    // behind.
    if (!before.empty()) {
        Status saved = SaveImageFile(card.value(), before, save);
        if (!saved.ok())
            return ReportFailure(saved.failure());
    }
    Status saved = SaveImageFile(filtered.value(), output, save);
    if (!saved.ok())
        return ReportFailure(saved.failure());
    // The settings may be absent; the report then shows amount 0 and mode "?". A mode other than 0
    // or 1 is shown as vertical.
    std::optional<StoredSettings> settings = host.value()->storedSettings();
    const char* mode = !settings             ? "?"
                       : settings->mode == 0 ? "normal"
                       : settings->mode == 1 ? "horizontal"
                                             : "vertical";
    ReportDone("wrote " + (output == "-" ? std::string("standard output") : output) + ": the " +
               std::to_string(TESTCARD_WIDTH) + "x" + std::to_string(TESTCARD_HEIGHT) +
               " test card through the filter (amount " + std::to_string(settings ? settings->amount : 0) +
               ", " + mode + ")");
    return EXIT_OK;
}

// A folder without plug-ins still counts as success: a message is given, the loop has nothing to
// print and the status is EXIT_OK.
int RunPlugins(const std::string& folder) {
    std::string where = folder.empty() ? DefaultPluginFolder() : folder;
    Outcome<std::vector<PluginListing>> found = FindPlugins(where);
    if (!found.ok())
        return ReportFailure(found.failure());
    if (found.value().empty())
        ReportDone("no plug-ins in " + where);
    // One line for each plug-in with tabs between the fields, so scripts can split it; the last
    // field joins module name and description.
    for (const PluginListing& plugin : found.value())
        std::printf("%s\t%s\t%s\t%s (%s)\n", plugin.path.c_str(), plugin.category.c_str(),
                    plugin.menuText.c_str(), plugin.moduleName.c_str(), plugin.description.c_str());
    return EXIT_OK;
}

// The display comes first because the window created further down needs it. That window has to
// stay alive while About runs, and the screenshot is taken once the box has returned.
int RunAbout(const std::string& pluginPath, const DisplayRequest& display) {
    Status screen = SetUpDisplay(display);
    if (!screen.ok())
        return ReportFailure(screen.failure());
    Outcome<std::unique_ptr<FilterHost>> host =
        FilterHost::Open(pluginPath.empty() ? DefaultPluginPath() : pluginPath);
    if (!host.ok())
        return ReportFailure(host.failure());
    HostMainWindow window;
    host.value()->SetParentWindow(window.handle());
    Status about = host.value()->About();
    if (!about.ok())
        return ReportFailure(about.failure());
    Status shot = TakeRequestedScreenshot();
    if (!shot.ok())
        return ReportFailure(shot.failure());
    return EXIT_OK;
}
