/*
 * Describes the options to the CLI11 parser and ties each one to a field of CommandLine. The
 * parser keeps references to those fields and writes into them when it parses, so the CommandLine
 * must live at least that long. Most values of apply stay text here and are checked by
 * PrepareApplyJob, where an empty string means that the option was not given. The help text is put
 * together from the same constants and tables that the program uses, so changed limits show up in
 * it.
 */
#include "apps/domewarp/command_line.h"
#include "apps/domewarp/exit_status.h"
#include "apps/domewarp/plugin_location.h"
#include "lumograph/image/image_file.h"
#include "lumograph/session/filter_host.h"
#include "lumograph/session/plugin_catalog.h"

namespace {
// A raw string, so line breaks and indents appear in the help just as typed here. The --select
// value 400x300+100+80 names the same area as 100,80,400,300.
const char APPLY_EXAMPLES[] =
    R"(Coordinates (--select) and masks address the pixels as the file stores them, not as a
viewer turns them by the EXIF orientation; with --auto-orient, the pixels as turned upright.
The ICC profile, EXIF, XMP, comments and resolution are carried to the output as far as
its format holds them (PNG and JPEG: all, netpbm: none, with a note); --strip drops them.

Examples:
  domewarp apply photo.jpg -o bulged.jpg
  domewarp apply scan.png -o pinched.png --amount -60 --mode horizontal --select 400x300+100+80
  domewarp apply portrait.png -o out.png --mask face-mask.png --interpolation bicubic
  domewarp apply -j 8 --out-dir done/ shots/*.png
  some-tool | domewarp apply - -o - | other-tool)";

// Range(1, 100, "90") gives "1..100, default 90". This is wording for the help only and enforces
// nothing.
std::string Range(int low, int high, const std::string& byDefault) {
    return std::to_string(low) + ".." + std::to_string(high) + ", default " + byDefault;
}

// Pads each number to five characters so that the meanings line up: "2" gets four spaces, "130"
// gets two. The subtraction is unsigned, so a status must not be longer than five characters.
std::string ExitStatusList() {
    std::string text = "Exit status:\n";
    for (const ExitStatusLine& line : EXIT_STATUS_LINES) {
        std::string number = std::to_string(line.status);
        text += "  " + number + std::string(5 - number.size(), ' ') + line.meaning + "\n";
    }
    text += std::string("  ") + EXIT_SIGNAL_LINE + "\n";
    text += "\nRun 'domewarp COMMAND --help' for the options of a command.";
    return text;
}

// Shared by apply and about, each passing its own DisplayRequest. For apply the values take effect
// only together with --dialog, since RunApply sets up the display only then.
void AddDisplayOptions(CLI::App& command, DisplayRequest& display) {
    const char* group = "Dialogs";
    command
        .add_option("--display", display.display, "Where dialogs appear: auto (default), window or headless")
        ->type_name("WHERE")
        ->group(group);
    command.add_option("--input-script", display.inputScript, "Play this input script through the dialogs")
        ->type_name("FILE")
        ->group(group);
    command
        .add_option("--screenshot", display.screenshot,
                    "Write the screen as PNG when done, or when the script ends with a dialog open")
        ->type_name("FILE")
        ->group(group);
}

// Only declares; combinations such as -o with --out-dir, or --dialog with -j, are left to
// PrepareApplyJob. The group names become the headings under which the help lists the options.
void DeclareApply(CLI::App& app, ApplyRequest& request) {
    CLI::App* apply =
        app.add_subcommand("apply", "Filter image files (PNG, JPEG, PGM, PPM, PAM; - for standard input)");
    apply->footer(APPLY_EXAMPLES);
    // A vector, so it takes one or more names. The empty type name keeps a type label out of the
    // help.
    apply->add_option("IN", request.inputs, "Input images (- for standard input)")->required()->type_name("");
    const char* output = "Output";
    apply->add_option("-o,--output", request.output, "Output file for a single input (- for standard output)")
        ->type_name("FILE")
        ->group(output);
    apply
        ->add_option("--out-dir", request.outDir,
                     "Folder for the outputs of several inputs, named as the inputs")
        ->type_name("DIR")
        ->group(output);
    apply
        ->add_option("--format", request.format,
                     "png, jpeg, pgm, ppm, pam or pnm; default from the output's name")
        ->type_name("FORMAT")
        ->group(output);
    // The default is only mentioned here, not stored: without the option the string stays empty
    // and the job keeps the value SaveOptions starts with. The same holds for --png-level.
    apply
        ->add_option("--quality", request.quality,
                     "JPEG quality " + Range(1, 100, std::to_string(JPEG_DEFAULT_QUALITY)))
        ->type_name("N")
        ->group(output);
    apply
        ->add_option("--png-level", request.pngLevel,
                     "PNG compression level " + Range(0, 9, std::to_string(PNG_DEFAULT_LEVEL)) + " (fast)")
        ->type_name("N")
        ->group(output);
    // Switches off the comparison of outputs with inputs and mask, and also sets replaceReadOnly
    // for the save. Two inputs with the same output are still refused.
    apply
        ->add_flag("--force", request.force,
                   "Allow an output to replace one of the inputs or a read-only file")
        ->group(output);
    apply->add_option("--depth", request.depth, "Bits a sample to write, 8 or 16; default as the input has")
        ->type_name("BITS")
        ->group(output);
    apply
        ->add_flag("--strip", request.strip,
                   "Write no metadata (ICC profile, EXIF, XMP, comments, resolution)")
        ->group(output);
    const char* filter = "Filter";
    // Kept as text, so that ParseAmount judges the value and an absent option can be told from a
    // given 0.
    apply
        ->add_option("--amount", request.amount,
                     Range(AMOUNT_MIN, AMOUNT_MAX, std::to_string(AMOUNT_DEFAULT)) +
                         "; below 0 pinches, above 0 bulges")
        ->type_name("N")
        ->group(filter);
    apply->add_option("--mode", request.mode, "normal (both axes, default), horizontal or vertical")
        ->type_name("MODE")
        ->group(filter);
    apply
        ->add_option("--select", request.select,
                     "Area to filter, also as WxH+X+Y or WxH (at 0,0); default the whole image")
        ->type_name("X,Y,W,H")
        ->group(filter);
    apply
        ->add_flag("--auto-orient", request.autoOrient,
                   "Turn each input (and the mask) upright by its EXIF orientation first; the tag becomes 1")
        ->group(filter);
    apply
        ->add_option("--mask", request.mask, "8-bit gray image of the same size; each byte weights its pixel")
        ->type_name("FILE")
        ->group(filter);
    apply->add_flag("--ignore-mask", request.ignoreMask, "Offer the mask but have the filter not use it")
        ->group(filter);
    // The default comes from the initial value in ApplyRequest; the word in this help text has to
    // be kept in step with it.
    apply->add_option("--interpolation", request.interpolation, "nearest, bilinear (default) or bicubic")
        ->type_name("METHOD")
        ->group(filter);
    const char* running = "Running";
    apply
        ->add_option("--plugin", request.pluginPath,
                     "Plug-in module; default ../lib/domewarp/plugins/domewarp.so beside the command")
        ->type_name("FILE")
        ->group(running);
    // A number that the parser itself checks, so a bad value fails before RunApply is reached. The
    // check's own description is emptied because the help text already gives the range.
    apply->add_option("-j,--jobs", request.jobs, "Worker processes for many inputs, 1..1024, default 1")
        ->check(CLI::Range(1, 1024).description(""))
        ->type_name("N")
        ->group(running);
    // Text, unlike --jobs: empty stands for the machine's count, which is not known here.
    // PrepareApplyJob enforces 1..1024.
    apply
        ->add_option("--threads", request.threads,
                     "Threads for each image, 1..1024; default the machine's, shared among -j processes")
        ->type_name("N")
        ->group(running);
    apply->add_flag("--dialog", request.dialog, "Show the plug-in's parameters dialog before the first input")
        ->group(running);
    AddDisplayOptions(*apply, request.display);
}
} // namespace

// Runs no command; it only prepares `app` for parsing. Both `app` and `line` are used again when
// the arguments are parsed.
void DeclareCommandLine(CLI::App& app, CommandLine& line) {
    app.name("domewarp");
    // The function is passed rather than its result, so the text is made when it is asked for.
    // VersionText is handed over in the same way, which spares ordinary runs a look into the
    // plug-in.
    app.footer(ExitStatusList);
    app.set_version_flag("--version", VersionText, "Show the command's and the plug-in's versions");
    // -q and -v work before and after the subcommand's name.
    app.fallthrough();
    app.add_flag("-q,--quiet", line.quiet, "Say nothing but failures");
    app.add_flag("-v,--verbose", line.verbose, "Also name every file written");
    // Exactly one subcommand: none at all is a parse error, and so are two.
    app.require_subcommand(1);
    // A subcommand copies the fall-through setting when it is added, so that setting has to be
    // made before this line.
    DeclareApply(app, line.apply);
    CLI::App* demo = app.add_subcommand("demo", "Filter the built-in test card and write a PNG");
    demo->add_option("OUT", line.demoOutput, "Where to write it; default domewarp-demo.png")->type_name("");
    demo->add_option("--before", line.demoBefore, "Also write the unfiltered test card here")
        ->type_name("FILE");
    demo->add_option("--plugin", line.demoPlugin, "Plug-in module")->type_name("FILE");
    CLI::App* about = app.add_subcommand("about", "Show the plug-in's about box");
    about->add_option("--plugin", line.aboutPlugin, "Plug-in module")->type_name("FILE");
    AddDisplayOptions(*about, line.aboutDisplay);
    CLI::App* plugins = app.add_subcommand("plugins", "List the filters found in a folder");
    // Left empty when no folder is given; RunPlugins then chooses the default one.
    plugins->add_option("DIR", line.pluginFolder, "Folder to scan; default the command's plug-in folder")
        ->type_name("");
}

// A plug-in that cannot be read changes the second line to "none found" with the reason, but does
// not make --version fail. The default path is used here whatever --plugin says.
std::string VersionText() {
    std::string text = "domewarp " DOMEWARP_VERSION "\n";
    Outcome<std::string> title = ReadPluginTitle(DefaultPluginPath());
    text += "plug-in: " + (title.ok() ? title.value() + " (" + DefaultPluginPath() + ")"
                                      : "none found (" + title.failure().message + ")");
    return text;
}
