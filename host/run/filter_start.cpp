// The start step: checks the host's services, lays out the first requests, builds the
// profile table unless the dialog is pending, and allocates the coordinate buffer.
#include "engine/profile_table.h"
#include "host/host_services.h"
#include "host/plugin_memory.h"
#include "host/plugin_state.h"
#include "host/protocol/plugin_codes.h"
#include "host/run/filter_steps.h"
#include "host/run_geometry.h"
#include "host/service_scratch.h"

namespace {
constexpr int16_t COLOR_MODEL_FOUR_CHANNEL = 4;

// Asks the host whether `service` exists, in the query cell `cellIndex`.
bool HostOffers(int cellIndex, int16_t service) {
    FARPTR cell =
        ServiceScratchAddress(offsetof(ServiceScratch, queryCells) + cellIndex * sizeof(ServiceCell));
    ResolveServiceScratch().queryCells[cellIndex].value.set(static_cast<uint32_t>(service));
    CallHostService(HOSTSVC_QUERY, cell);
    // Either half of the answer counts.
    return ResolveServiceScratch().queryCells[cellIndex].value.get() != 0;
}

int16_t PreviewChannelsFor(int16_t channelCount, int16_t colorModel) {
    if (channelCount == 1 || channelCount == 2)
        return 1;
    if (channelCount == 3 || channelCount == 4)
        return channelCount;
    return colorModel == COLOR_MODEL_FOUR_CHANNEL ? 4 : 3;
}

void SetFirstRequests(FilterParamBlock& block) {
    block.sourceArea = block.selectionBounds;
    block.targetArea = block.sourceArea;
    HostRect& tile = block.targetArea;
    tile.bottom.set(static_cast<int16_t>(tile.top.get() + static_cast<int16_t>(pluginState.tileHeight)));
    tile.right.set(static_cast<int16_t>(tile.left.get() + static_cast<int16_t>(pluginState.tileWidth)));
    if (IsMaskInUse(block))
        block.maskArea = block.sourceArea;
    int16_t lastChannel = static_cast<int16_t>(block.channelCount.get() - 1);
    block.sourceFirstChannel.set(0);
    block.targetFirstChannel.set(0);
    block.targetLastChannel.set(lastChannel);
    block.sourceLastChannel.set(lastChannel);
}
} // namespace

void StartFilterRun() {
    FilterParamBlock& block = CurrentParamBlock();
    SetAreaSize(block);

    // Both are asked, whatever the first answer.
    bool drawing = HostOffers(0, HOSTSVC_DRAW_PIXELS);
    bool resampling = HostOffers(1, HOSTSVC_RESAMPLE_2D);
    if (!drawing || !resampling) {
        ShowErrorMessage(IDS_NEEDS_HOST_FEATURES);
        pluginState.resultCode = RESULT_CANCELLED;
        return;
    }
    // Service 2 answers in the first query's cell.
    CallHostService(HOSTSVC_RESAMPLE_PARAM, ServiceScratchAddress(offsetof(ServiceScratch, queryCells)));
    uint16_t answer = LOWORD(ResolveServiceScratch().queryCells[0].value.get());
    pluginState.resampleParam = static_cast<int16_t>(answer - 1);

    pluginState.totalPixels = static_cast<int32_t>(static_cast<uint32_t>(pluginState.areaWidth) *
                                                   static_cast<uint32_t>(pluginState.areaHeight));
    pluginState.donePixels = 0;

    SetFirstRequests(block);
    pluginState.previewChannels = PreviewChannelsFor(block.channelCount.get(), block.colorModel.get());
    if (IsMaskInUse(block))
        block.maskFollowUp = 0;

    if (pluginState.dialogRequested == 0) {
        // The builder reports its own failure; the buffer is still allocated after it.
        pluginState.currentAmount = CurrentSettings().amount.get();
        BuildProfileTable();
    }

    // A buffer left by a run that never finished is released, not leaked.
    ReleaseLocked(pluginState.coordBuffer);
    uint32_t coordBytes =
        static_cast<uint32_t>(pluginState.tileWidth) * static_cast<uint32_t>(pluginState.tileHeight) * 8u;
    pluginState.coordBuffer = AllocLocked(coordBytes);
    if (pluginState.coordBuffer == 0) {
        ReleaseLockedField(CurrentSettings().profileTable);
        pluginState.resultCode = ERR_NO_MEMORY;
        return;
    }
    SetAspectGeometry();
}
