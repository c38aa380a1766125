/*
 * Turns the text of a request into a checked job, then carries one input at a time from loading
 * through filtering to saving. PrepareApplyJob parses the values before it names the outputs,
 * because the output checks read the parsed format. ApplyWorker::Start opens what all inputs
 * share, and Process borrows it for one index, changing only dialogShown among the worker's own
 * fields. The worker refers to the job instead of copying it, so the job must outlive the worker,
 * and inputs and outputs must stay parallel.
 */
#include "apps/domewarp/apply_job.h"
#include "apps/domewarp/option_values.h"
#include "apps/domewarp/plugin_location.h"
#include "apps/domewarp/report.h"
#include "lumograph/image/atomic_output.h"
#include "lumograph/image/color_model.h"
#include "lumograph/image/exif_orientation.h"
#include "lumograph/image/orientation.h"
#include "lumograph/image/row_file.h"
#include "lumograph/image/sample_depth.h"
#include "lumograph/session/cancel_signal.h"
#include "lumograph/session/far_pixel_storage.h"
#include "lumograph/session/run_limits.h"
#include <set>
#include <sys/stat.h>

namespace {
// "shots/a.png" gives "a.png"; a path without a slash comes back whole, and one that ends in a
// slash gives an empty name.
std::string BaseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Compares device and inode rather than spelling, so "a.png", "./a.png" and a link to it all
// match. A path that stat cannot reach, such as an output not made yet, matches nothing, and
// neither does "-".
bool SameFile(const std::string& a, const std::string& b) {
    struct stat first, second;
    if (a == "-" || b == "-" || stat(a.c_str(), &first) != 0 || stat(b.c_str(), &second) != 0)
        return false;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// Fills job.outputs in the order of the inputs, which Process relies on when it uses one index for
// both. It reads job.save.format, so that must be set before the call.
Status NameOutputs(const ApplyRequest& request, ApplyJob& job) {
    if (!request.output.empty() && !request.outDir.empty())
        return Failure(FailureKind::USAGE, "give either -o or --out-dir, not both");
    if (!request.output.empty()) {
        if (request.inputs.size() != 1)
            return Failure(FailureKind::USAGE, "-o names one output; for several inputs use --out-dir DIR");
        job.outputs.push_back(request.output);
    } else if (!request.outDir.empty()) {
        struct stat info;
        if (stat(request.outDir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
            return Failure(FailureKind::CANNOT_WRITE, request.outDir + ": no such folder");
        for (const std::string& input : request.inputs) {
            if (input == "-")
                return Failure(FailureKind::USAGE, "standard input has no name to use in --out-dir; use -o");
            job.outputs.push_back(request.outDir + "/" + BaseName(input));
        }
    } else {
        return Failure(FailureKind::USAGE, "give -o OUT or --out-dir DIR");
    }
    // Catches inputs that share a name in different folders: a/x.png and b/x.png would both become
    // DIR/x.png, and the second would replace the first.
    std::set<std::string> seen;
    for (const std::string& output : job.outputs)
        if (output != "-" && !seen.insert(output).second)
            return Failure(FailureKind::USAGE, output + ": two inputs would be written to the same output");
    // Each output is compared with every input, not just its own, since writing the first output
    // could destroy an input that is still waiting its turn. The mask is protected in the same
    // way.
    for (const std::string& output : job.outputs) {
        if (request.force)
            break;
        for (const std::string& input : request.inputs)
            if (SameFile(input, output) || (!request.mask.empty() && SameFile(request.mask, output)))
                return Failure(FailureKind::WOULD_OVERWRITE,
                               output + ": is an input; give --force to overwrite it");
    }
    for (const std::string& output : job.outputs) {
        Status mayReplace = CheckMayReplace(output, request.force);
        if (!mayReplace.ok())
            return mayReplace;
    }
    // A name with an unknown ending passes when --format was given. Standard output has no ending
    // to judge; for it Process offers the input's own format as a fallback.
    for (const std::string& output : job.outputs)
        if (output != "-" && job.save.format == ImageFormat::UNKNOWN &&
            FormatOfName(output) == ImageFormat::UNKNOWN)
            return Failure(FailureKind::UNSUPPORTED,
                           output + ": unknown output format (use .png, .jpg, .pgm, .ppm, .pam or .pnm)");
    return Status::Ok();
}
} // namespace

// An empty string means that the option was not given and leaves the job's default in place. The
// first value that does not parse ends the work with its failure.
Outcome<ApplyJob> PrepareApplyJob(const ApplyRequest& request) {
    ApplyJob job;
    job.inputs = request.inputs;
    if (!request.amount.empty()) {
        Outcome<int16_t> amount = ParseAmount(request.amount);
        if (!amount.ok())
            return amount.failure();
        job.run.amount = amount.value();
    }
    if (!request.mode.empty()) {
        Outcome<int16_t> mode = ParseMode(request.mode);
        if (!mode.ok())
            return mode.failure();
        job.run.mode = mode.value();
    }
    if (!request.select.empty()) {
        Outcome<Selection> selection = ParseSelection(request.select);
        if (!selection.ok())
            return selection.failure();
        job.run.selection = selection.value();
    }
    // Parsed without a test for empty, because the request starts out with "bilinear" rather than
    // an empty string.
    Outcome<int16_t> interpolation = ParseInterpolation(request.interpolation);
    if (!interpolation.ok())
        return interpolation.failure();
    job.interpolation = interpolation.value();
    if (!request.format.empty()) {
        Outcome<ImageFormat> format = ParseFormat(request.format);
        if (!format.ok())
            return format.failure();
        job.save.format = format.value();
    }
    if (!request.quality.empty()) {
        Outcome<int> quality = ParseRange("--quality", request.quality, 1, 100);
        if (!quality.ok())
            return quality.failure();
        job.save.jpegQuality = quality.value();
    }
    if (!request.pngLevel.empty()) {
        Outcome<int> level = ParseRange("--png-level", request.pngLevel, 0, 9);
        if (!level.ok())
            return level.failure();
        job.save.pngLevel = level.value();
    }
    // The total for the command at this point. With several worker processes RunApply divides it
    // afterwards: 16 threads and 4 workers leave 4 for each, and never less than 1.
    job.threads = MachineThreads();
    if (!request.threads.empty()) {
        Outcome<int> threads = ParseRange("--threads", request.threads, 1, 1024);
        if (!threads.ok())
            return threads.failure();
        job.threads = threads.value();
    }
    // The function itself is stored, not its present answer, so a signal that arrives during a
    // later save can still be seen.
    job.save.abandon = CancelRequested;
    job.save.replaceReadOnly = request.force;
    job.run.ignoreMask = request.ignoreMask;
    job.maskPath = request.mask;
    job.pluginPath = request.pluginPath.empty() ? DefaultPluginPath() : request.pluginPath;
    job.dialog = request.dialog;
    job.strip = request.strip;
    if (!request.depth.empty()) {
        if (request.depth != "8" && request.depth != "16")
            return Failure(FailureKind::BAD_VALUE, "--depth " + request.depth + ": not 8 or 16");
        // Only "8" and "16" get this far, so stoi cannot throw. Without --depth the value stays 0,
        // which keeps the depth of the input.
        job.depth = std::stoi(request.depth);
    }
    job.autoOrient = request.autoOrient;
    // The dialog's settings live on in one plug-in instance for the later inputs; worker processes
    // each have their own and would not share them.
    if (request.dialog && request.jobs > 1)
        return Failure(FailureKind::USAGE, "--dialog needs one process; leave out -j");
    Status named = NameOutputs(request, job);
    if (!named.ok())
        return named.failure();
    return job;
}

namespace {
// Turns a loaded image upright by its EXIF orientation and records it as upright.
Status TurnUpright(Image& image, ImageMetadata& metadata, const std::string& name) {
    // 1 means already upright, so image and metadata stay untouched. Otherwise the pixels are
    // replaced first and the tag is set to 1 after that; with the old tag left in, a viewer would
    // turn the picture a second time.
    int orientation = ReadExifOrientation(metadata.exif);
    if (orientation == 1)
        return Status::Ok();
    Outcome<Image> upright = OrientUpright(image, orientation, AllocateFarPixels);
    if (!upright.ok())
        return Failure(upright.failure().kind, DisplayName(name) + ": " + upright.failure().message);
    image = std::move(upright.value());
    WriteExifOrientation(metadata.exif, 1);
    return Status::Ok();
}
} // namespace

// Builds the worker piece by piece; an early return destroys whatever was made so far. With -j it
// runs as the set-up step of the worker processes, so that each gets its own host and threads.
Outcome<std::unique_ptr<ApplyWorker>> ApplyWorker::Start(const ApplyJob& job) {
    std::unique_ptr<ApplyWorker> worker(new ApplyWorker(job));
    Outcome<std::unique_ptr<FilterHost>> host = FilterHost::Open(job.pluginPath);
    if (!host.ok())
        return host.failure();
    worker->host = std::move(host.value());
    worker->pool = std::make_unique<WorkPool>(job.threads);
    // The host gets a bare pointer. The class declares pool before host, so the host is destroyed
    // first and the pointer stays valid for as long as the host lives; keep that order.
    worker->host->SetWorkPool(worker->pool.get());
    if (job.threads > 1)
        worker->spreadFill = std::make_unique<SpreadBlockFill>(*worker->pool);
    worker->host->services().SetInterpolation(job.interpolation);
    if (job.dialog) {
        worker->window = std::make_unique<HostMainWindow>();
        worker->host->SetParentWindow(worker->window->handle());
    }
    // The mask is decoded once and serves every input. Its metadata is read only for the
    // orientation and then dropped.
    if (!job.maskPath.empty()) {
        std::vector<std::string> notes;
        DecodeContext context;
        context.notes = &notes;
        ImageMetadata maskMetadata;
        context.metadata = &maskMetadata;
        Outcome<Image> mask = LoadImageFile(job.maskPath, context);
        // Reported before the result is looked at, so the notes appear even when loading failed.
        ReportNotes(notes);
        if (!mask.ok())
            return mask.failure();
        // The mask is turned by its own EXIF tag, not by that of the input it will cover.
        if (job.autoOrient) {
            Status turned = TurnUpright(mask.value(), maskMetadata, job.maskPath);
            if (!turned.ok())
                return turned.failure();
        }
        worker->mask = std::move(mask.value());
    }
    return worker;
}

// Tries the size as stored and, with --auto-orient, the size with its sides swapped. For --select
// 0,0,400,600 a stored 600x400 picture is too low, but turned to 400x600 it fits. When both fail,
// the answer describes the stored size.
Status ApplyWorker::AcceptInputSize(int32_t width, int32_t height, int channels) const {
    Status fits = AcceptUprightSize(width, height, channels);
    // --auto-orient may turn the picture a quarter turn once its EXIF is read; the run
    // checks the selection against the turned picture again.
    if (!fits.ok() && job.autoOrient && AcceptUprightSize(height, width, channels).ok())
        return Status::Ok();
    return fits;
}

Status ApplyWorker::AcceptUprightSize(int32_t width, int32_t height, int channels) const {
    if (!job.run.selection && (width > FILTER_MAX_SIDE || height > FILTER_MAX_SIDE))
        return Failure(FailureKind::BAD_SELECTION,
                       "the " + std::to_string(width) + "x" + std::to_string(height) +
                           " image is larger than " + std::to_string(FILTER_MAX_SIDE) +
                           " pixels on a side, the most the filter takes at once; give --select X,Y,W,H "
                           "for an area within it");
    // Without --select the whole image is the selection; note that height comes before width here.
    Selection selection = job.run.selection.value_or(Selection{0, 0, height, width});
    Status inside = CheckSelection(selection, width, height);
    if (!inside.ok())
        return inside;
    // A mask counts towards the memory only when one is loaded and the run does not ignore it.
    return CheckFarMemoryFits(selection, channels, true, mask && !job.run.ignoreMask);
}

// The index must be below the number of inputs. Notes are reported here, while a failure is
// returned for the caller to report. Cancelling is checked after a failed load, before the output
// is opened and again before it is completed.
Status ApplyWorker::Process(size_t index) {
    const std::string& input = job.inputs[index];
    const std::string& output = job.outputs[index];
    std::vector<std::string> notes;
    DecodeContext context;
    context.notes = &notes;
    context.abandon = CancelRequested;
    // The whole image filtered: decoded straight into far memory where it fits, it is
    // handed to the plug-in in place instead of being copied there (a second image's
    // memory and a pass over it).
    if (!job.run.selection)
        context.factory = AllocateFarPixelsOrNative;
    context.acceptSize = [this](int32_t width, int32_t height, int channels) {
        return AcceptInputSize(width, height, channels);
    };
    ImageFormat inputFormat = ImageFormat::UNKNOWN;
    ImageMetadata metadata;
    context.metadata = &metadata;
    // With --depth 8 samples are held to one byte while decoding; otherwise two are allowed.
    // Widening for --depth 16 is a separate step further down.
    context.maxBytesPerSample = job.depth == 8 ? 1 : 2;
    context.noteEightBits = job.depth != 8;
    Outcome<Image> image = LoadImageFile(input, context, &inputFormat);
    ReportNotes(notes);
    // Ctrl-C while waiting for input breaks the read: that is a cancel, not a bad file.
    if (!image.ok() && CancelRequested())
        return Failure(FailureKind::INTERRUPTED, DisplayName(input) + ": cancelled, nothing written");
    if (!image.ok())
        return image.failure();
    // Turning comes before the steps that use the picture's size, so selection, mask and window
    // all deal with the upright picture.
    if (job.autoOrient) {
        Status turned = TurnUpright(image.value(), metadata, input);
        if (!turned.ok())
            return turned;
    }
    // Done after the turn, so that the turn moves one byte a sample instead of two.
    if (job.depth == 16 && image.value().bytesPerSample() == 1) {
        Outcome<Image> wide = ToSixteenBits(image.value(), AllocateFarPixels);
        if (!wide.ok())
            return Failure(wide.failure().kind, DisplayName(input) + ": " + wide.failure().message);
        image = std::move(wide.value());
    }
    // A copy, because the job is shared by all inputs while pool, fallback and metadata are set
    // for this one.
    SaveOptions save = job.save;
    save.pool = pool.get();
    if (inputFormat != ImageFormat::UNKNOWN)
        save.fallback = inputFormat;
    int16_t model = image.value().colorModel();
    // Checked before filtering, so that a picture the format cannot hold fails before the long
    // work rather than after it.
    Status savable = CheckCanSave(model, output, save);
    if (!savable.ok())
        return savable;
    ImageFormat format = OutputFormat(model, output, save);
    if (format == ImageFormat::JPEG && image.value().bytesPerSample() == 2)
        ReportNotes({(output == "-" ? std::string("standard output") : output) +
                     ": JPEG holds 8 bits a sample; 16-bit samples converted"});
    if (!job.strip) {
        // Points at a local of this call, which lives until the save is over. With --strip the
        // pointer is not set.
        save.metadata = &metadata;
        std::string dropped = DroppedMetadata(metadata, format, model);
        if (!dropped.empty())
            ReportNotes({(output == "-" ? std::string("standard output") : output) + ": " +
                         ImageFormatName(format) + " cannot hold " + dropped + "; dropped"});
    }
    FilterRunOptions run = job.run;
    run.inputName = DisplayName(input);
    run.showProgress = CurrentVerbosity() != Verbosity::QUIET;
    run.mask = mask ? &*mask : nullptr;
    // The dialog sets the settings once; later inputs keep them, as the editor does.
    run.requestParameters = job.dialog && !dialogShown;
    // Set before the filter runs, so a first input that fails or is cancelled does not bring the
    // dialog up again for the next.
    dialogShown = dialogShown || job.dialog;
    // Behind the dialog the editor's window shows the picture being filtered.
    if (run.requestParameters && window)
        window->ShowImage(image.value(), run.selection.value_or(
                                             Selection{0, 0, image.value().height(), image.value().width()}));
    if (CancelRequested())
        return Failure(FailureKind::INTERRUPTED, run.inputName + ": cancelled");
    // A file that takes its rows in any order gets them while the filter runs.
    std::unique_ptr<RowFile> rowFile;
    // Opened only after the last check for a cancel ahead of the filter. From here the output has
    // two routes: rows handed over during Apply and finished by Commit, or a whole image passed to
    // SaveImageFile.
    if (RowFile::Suits(image.value(), output, save)) {
        Outcome<std::unique_ptr<RowFile>> opened = RowFile::Open(image.value(), output, save);
        if (!opened.ok())
            return opened.failure();
        rowFile = std::move(opened.value());
        run.rows = rowFile.get();
    }
    Outcome<Image> filtered = host->Apply(image.value(), run);
    if (!filtered.ok())
        return filtered.failure();
    // The source is not needed any more: give its memory back before encoding.
    image = Failure();
    // Leaving here skips Commit as well as SaveImageFile, so a cancelled run does not complete its
    // output.
    if (CancelRequested())
        return Failure(FailureKind::INTERRUPTED, run.inputName + ": cancelled");
    Status saved = rowFile ? rowFile->Commit() : SaveImageFile(filtered.value(), output, save);
    if (saved.ok())
        ReportDetail("wrote " + (output == "-" ? std::string("standard output") : output) + " from " +
                     run.inputName + " (" + std::to_string(filtered.value().width()) + "x" +
                     std::to_string(filtered.value().height()) + " " +
                     ColorModelName(filtered.value().colorModel()) + ")");
    return saved;
}
