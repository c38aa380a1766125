// The domewarp command: the host editor's filter run from the command line.
#include "apps/domewarp/apply_command.h"
#include "apps/domewarp/demo_command.h"
#include "apps/domewarp/exit_status.h"
#include "apps/domewarp/option_values.h"
#include "apps/domewarp/report.h"
#include <CLI/CLI.hpp>
#include <cstdio>

namespace {
void AddDisplayOptions(CLI::App& command, DisplayRequest& display) {
    command.add_option("--display", display.display,
                       "Where dialogs appear: auto (default), window or headless");
    command.add_option("--input-script", display.inputScript,
                       "Play this input script through the dialogs (headless)");
    command.add_option("--screenshot", display.screenshot,
                       "Write the screen as PNG when done or when the script ends");
}

void AddApply(CLI::App& app, ApplyRequest& request) {
    CLI::App* apply =
        app.add_subcommand("apply", "Filter image files (PNG, JPEG, PGM, PPM, PAM; - for standard input)");
    apply->add_option("inputs", request.inputs, "Input images")->required();
    apply->add_option("-o,--output", request.output,
                      "Output file for a single input (- for standard output)");
    apply->add_option("--out-dir", request.outDir, "Folder for the outputs, named as the inputs");
    apply->add_option("--amount", request.amount, "Distortion amount, -100 (pinch) to 100 (bulge)");
    apply->add_option("--mode", request.mode, "normal, horizontal or vertical");
    apply->add_option("--select", request.select, "Area to filter as X,Y,W,H (default: the whole image)");
    apply->add_option("--mask", request.mask, "8-bit gray image of the same size weighting the effect");
    apply->add_flag("--ignore-mask", request.ignoreMask, "Offer the mask to the filter but have it unused");
    apply->add_option("--interpolation", request.interpolation, "nearest, bilinear (default) or bicubic");
    apply->add_option("--format", request.format,
                      "Output format: png, jpeg, pgm, ppm, pam or pnm (default: from the name)");
    apply->add_option("--quality", request.quality, "JPEG quality 1..100 (default 90)");
    apply->add_option("--png-level", request.pngLevel, "PNG compression level 0..9 (default 2)");
    apply->add_option("--plugin", request.pluginPath,
                      "Plug-in module (default: ../plugins/domewarp.so beside the command)");
    apply->add_flag("--force", request.force,
                    "Allow an output to replace one of the inputs or a read-only file");
    apply->add_option("-j,--jobs", request.jobs, "Worker processes for many inputs (default 1)")
        ->check(CLI::Range(1, 1024));
    apply->add_flag("--dialog", request.dialog, "Show the plug-in's parameters dialog before filtering");
    AddDisplayOptions(*apply, request.display);
}
} // namespace

int main(int argc, char** argv) {
    CLI::App app{"domewarp: maps the selected area of an image onto a sphere"};
    app.set_version_flag("--version", "domewarp " DOMEWARP_VERSION);
    app.require_subcommand(1);
    ApplyRequest apply;
    AddApply(app, apply);
    std::string demoOutput = "domewarp-demo.png", demoBefore, demoPlugin;
    CLI::App* demo = app.add_subcommand("demo", "Filter the built-in test card and write a PNG");
    demo->add_option("output", demoOutput, "Where to write it (default domewarp-demo.png)");
    demo->add_option("--before", demoBefore, "Also write the unfiltered test card here");
    demo->add_option("--plugin", demoPlugin, "Plug-in module");
    std::string aboutPlugin;
    DisplayRequest aboutDisplay;
    CLI::App* about = app.add_subcommand("about", "Show the plug-in's about box");
    about->add_option("--plugin", aboutPlugin, "Plug-in module");
    AddDisplayOptions(*about, aboutDisplay);
    std::string pluginFolder;
    CLI::App* plugins = app.add_subcommand("plugins", "List the filters found in a folder");
    plugins->add_option("folder", pluginFolder, "Folder to scan (default: the command's plug-in folder)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        int status = app.exit(error);
        return status == 0 ? EXIT_OK : EXIT_USAGE;
    }
    for (const CLI::App* command : app.get_subcommands()) {
        Status values = RefuseEmptyValues(*command);
        if (!values.ok())
            return ReportFailure(values.failure());
    }
    if (app.got_subcommand("apply"))
        return RunApply(apply);
    if (app.got_subcommand("demo"))
        return RunDemo(demoOutput, demoBefore, demoPlugin);
    if (app.got_subcommand("about"))
        return RunAbout(aboutPlugin, aboutDisplay);
    return RunPlugins(pluginFolder);
}
