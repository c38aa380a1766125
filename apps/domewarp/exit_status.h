// The command's exit statuses, one per kind of failure. `--help` lists them from the
// table below and the README carries the same table; a test keeps the two in step.
#pragma once
#include "lumograph/result/failure.h"
#include "lumograph/session/cancel_signal.h"

// Gives each way the command can end a number for the calling script and a line of text for
// people. ExitStatusOf turns a failure's kind into its number; a cancel alone is worked out at run
// time, by CancelledStatus, since it depends on the signal received. EXIT_OK, EXIT_INTERNAL and
// EXIT_LEFT_OPEN have no case in that switch. A new kind of failure needs an enumerator, a row in
// the table and a case in the switch.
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
    // 128 + 2, the status a shell shows for a command ended by SIGINT.
    EXIT_INTERRUPTED = 130,
};

// A cancel ends as the signal that asked for it would have ended the command.
inline int CancelledStatus() {
    // SIGTERM is 15, so it gives 128 + 15 = 143. Zero means that no signal was recorded, as when
    // the cancel came from a dialog, and the status is then 130.
    return CancelSignal() != 0 ? 128 + CancelSignal() : EXIT_INTERRUPTED;
}

struct ExitStatusLine {
    int status;
    const char* meaning;
};

// Rows stand in ascending order of status. Being inline, the array is one object however many
// sources include this header.
inline constexpr ExitStatusLine EXIT_STATUS_LINES[] = {
    {EXIT_OK, "success"},
    {EXIT_INTERNAL, "an unexpected internal failure"},
    {EXIT_USAGE, "malformed command line (unknown option, missing or extra argument, bad --select)"},
    {EXIT_BAD_VALUE, "a value out of range (--amount, --mode, --interpolation, --format, ...) or empty"},
    {EXIT_NO_INPUT, "an input, mask, input script or folder that is missing or cannot be opened"},
    {EXIT_CORRUPT, "a corrupt file"},
    {EXIT_TRUNCATED, "a truncated file"},
    {EXIT_UNSUPPORTED, "an unsupported file, or an output format that cannot hold the image"},
    {EXIT_BAD_SELECTION, "a selection outside the image, empty, or too large"},
    {EXIT_BAD_MASK, "a mask of the wrong size, or not 8-bit gray"},
    {EXIT_NO_PLUGIN, "no plug-in at the path given, or not a usable plug-in"},
    {EXIT_PLUGIN_FAILED, "the plug-in failed, or asked for something the host refused"},
    {EXIT_NO_MEMORY, "out of memory, or a selection that does not fit the plug-in's far memory"},
    {EXIT_CANNOT_WRITE, "an output that cannot be written"},
    {EXIT_WOULD_OVERWRITE, "an output that is one of the inputs, or read-only (give --force)"},
    {EXIT_LEFT_OPEN, "the input script ran out while a dialog waited for input"},
    {EXIT_INTERRUPTED, "cancelled (Ctrl-C or the dialog's Cancel); nothing was written"},
};
// After the table: the statuses of the signals, 128 + the signal's number.
inline constexpr char EXIT_SIGNAL_LINE[] =
    "128+N stopped by signal N (SIGTERM 143, SIGHUP 129, SIGQUIT 131); nothing written";

inline int ExitStatusOf(FailureKind kind) {
    // Without a default label, a compiler that checks switches over enums can warn about a kind
    // that has no case.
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
    // Reached only by a value that matches no case above.
    return EXIT_INTERNAL;
}
