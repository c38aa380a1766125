// The owner window named by a host's HostWindowInfo.
#include "host/host_window.h"
#include "host/protocol/filter_param_block.h"
#include "platform/kernel.h"

HWND HostOwnerWindow(FARPTR hostWindowInfo) {
    if (hostWindowInfo == 0)
        return 0;
    return static_cast<const HostWindowInfo*>(FarResolve(hostWindowInfo, sizeof(HostWindowInfo)))
        ->parentWindow.get();
}
