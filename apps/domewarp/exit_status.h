// The command's exit statuses, one per kind of failure. The README carries the same
// table; keep the two in step.
//
//   0   success
//   1   an unexpected internal failure
//   2   malformed command line (unknown option, missing or extra argument)
//   3   a value out of range: --amount outside -100..100, --mode, --interpolation,
//       --format, --quality, --png-level or --display not one of their values; any
//       option given an empty value
//   4   an input, mask, input script or folder that is missing or cannot be opened
//   5   a corrupt file (not decodable as the format it claims)
//   6   a truncated file
//   7   an unsupported file: unknown format, PBM, larger than 32767 pixels on a side
//       (from the header, for every format), or an output format that
//       cannot hold the image's colour model (e.g. RGBA as JPEG)
//   8   a selection outside the image, empty or larger than 11585 pixels on a side;
//       an image larger than that with no --select
//   9   a mask of the wrong size, or not 8-bit gray
//   10  no plug-in at the path given, or a module that is not a usable plug-in
//   11  the plug-in reported a failure, or asked for something the host refused
//   12  out of memory, or a selection that does not fit the plug-in's far memory
//   13  an output that cannot be written
//   14  an output that is one of the inputs, or read-only (give --force to allow it)
//   15  the input script ran out while a dialog still waited for input (the
//       screenshot, when asked for, shows it; nothing else was written)
//   130 cancelled with Ctrl-C or the dialog's Cancel; nothing was written
//   128 + N  stopped by signal N (SIGTERM 143, SIGHUP 129, SIGQUIT 131); nothing was
//       written and no temporary file is left
#pragma once
#include "lumograph/host/cancel_signal.h"
#include "lumograph/image/failure.h"

enum : int {
    EXIT_OK = 0,
    EXIT_INTERNAL = 1,
    EXIT_USAGE = 2,
    EXIT_BAD_VALUE = 3,
    EXIT_NO_INPUT = 4,
    EXIT_CORRUPT = 5,
    EXIT_TRUNCATED = 6,
    EXIT_UNSUPPORTED = 7,
    EXIT_BAD_SELECTION = 8,
    EXIT_BAD_MASK = 9,
    EXIT_NO_PLUGIN = 10,
    EXIT_PLUGIN_FAILED = 11,
    EXIT_NO_MEMORY = 12,
    EXIT_CANNOT_WRITE = 13,
    EXIT_WOULD_OVERWRITE = 14,
    EXIT_LEFT_OPEN = 15,
    EXIT_INTERRUPTED = 130,
};

// A cancel ends as the signal that asked for it would have ended the command.
inline int CancelledStatus() {
    return CancelSignal() != 0 ? 128 + CancelSignal() : EXIT_INTERRUPTED;
}

inline int ExitStatusOf(FailureKind kind) {
    switch (kind) {
    case FailureKind::USAGE:
        return EXIT_USAGE;
    case FailureKind::BAD_VALUE:
        return EXIT_BAD_VALUE;
    case FailureKind::NO_INPUT:
        return EXIT_NO_INPUT;
    case FailureKind::CORRUPT:
        return EXIT_CORRUPT;
    case FailureKind::TRUNCATED:
        return EXIT_TRUNCATED;
    case FailureKind::UNSUPPORTED:
        return EXIT_UNSUPPORTED;
    case FailureKind::BAD_SELECTION:
        return EXIT_BAD_SELECTION;
    case FailureKind::BAD_MASK:
        return EXIT_BAD_MASK;
    case FailureKind::NO_PLUGIN:
        return EXIT_NO_PLUGIN;
    case FailureKind::PLUGIN_FAILED:
        return EXIT_PLUGIN_FAILED;
    case FailureKind::NO_MEMORY:
        return EXIT_NO_MEMORY;
    case FailureKind::CANNOT_WRITE:
        return EXIT_CANNOT_WRITE;
    case FailureKind::WOULD_OVERWRITE:
        return EXIT_WOULD_OVERWRITE;
    case FailureKind::INTERRUPTED:
        return CancelledStatus();
    }
    return EXIT_INTERNAL;
}
