// The one display of the process.
#include "platform/display/display_state.h"

DisplayState& TheDisplay() {
    static DisplayState display;
    return display;
}
