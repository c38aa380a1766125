// The module's load-time initialisation and its exit procedure.
#include "host/plugin_state.h"
#include "platform/types.h"

// Called by the loader once when the module is loaded: every later load of a string or
// a dialog template and the slider's class registration go through this handle.
extern "C" int16_t LibMain(HINSTANCE instance, WORD /*dataSegment*/, WORD /*heapSize*/,
                           FARPTR /*commandLine*/) {
    pluginState.instanceHandle = instance;
    return 1;
}

// Nothing to release: the settings block belongs to the host once created.
extern "C" int16_t WEP(int16_t /*exitType*/) {
    return 1;
}
