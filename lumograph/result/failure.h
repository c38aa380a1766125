// A failure the caller must look at: what kind it is (each kind has its own exit status
// in the command) and one line naming the input and the reason.
#pragma once
#include <string>
#include <utility>

enum class FailureKind {
    USAGE,           // malformed command line
    BAD_VALUE,       // a value out of its range (amount, mode, interpolation, quality)
    NO_INPUT,        // a file that is missing or cannot be opened
    CORRUPT,         // a file whose contents cannot be decoded
    TRUNCATED,       // a file that ends too early
    UNSUPPORTED,     // a format, a layout or a size this host does not handle
    BAD_SELECTION,   // a selection outside the image or empty
    BAD_MASK,        // a mask of the wrong size or kind
    NO_PLUGIN,       // no plug-in, or one that cannot be loaded
    PLUGIN_FAILED,   // the plug-in reported a failure, or asked for something refused
    NO_MEMORY,       // an allocation failed
    CANNOT_WRITE,    // the output cannot be written
    WOULD_OVERWRITE, // the output is one of the inputs and --force was not given
    INTERRUPTED,     // the user cancelled the run
};

struct Failure {
    FailureKind kind = FailureKind::CORRUPT;
    std::string message;

    Failure() = default;
    Failure(FailureKind failureKind, std::string text) : kind(failureKind), message(std::move(text)) {}
};
