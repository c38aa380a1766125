// The one display of the process.
#include "platform/display/display_state.h"
#include "platform/copy_text.h"

DisplayState& TheDisplay() {
    static DisplayState display;
    return display;
}

void CopyError(const std::string& message, char* error, int32_t errorBytes) {
    CopyTruncated(message, error, errorBytes);
}
