// The one display of the process.
#include "platform/display/display_state.h"
#include <algorithm>
#include <cstring>

DisplayState& TheDisplay() {
    static DisplayState display;
    return display;
}

void CopyError(const std::string& message, char* error, int32_t errorBytes) {
    if (error == nullptr || errorBytes <= 0)
        return;
    size_t count = std::min(message.size(), static_cast<size_t>(errorBytes - 1));
    std::memcpy(error, message.data(), count);
    error[count] = 0;
}
