// The host's general service entry and the three wrappers that pass it a request record.
#include "host/host_services.h"
#include "host/plugin_state.h"
#include "host/protocol/plugin_codes.h"
#include "host/service_scratch.h"
#include "platform/kernel.h"

// Calls the far procedure in the record's hostDispatch field and returns its answer unchanged.
// pluginState.paramBlock must point to a FilterParamBlock: the AboutRecord of an about call is 16
// bytes long, while hostDispatch lies at offset 121.
int16_t CallHostService(int16_t code, FARPTR cell) {
    // Read at every call: the entry belongs to the record of the current call.
    auto dispatch =
        reinterpret_cast<HostDispatchProc>(FarProcToNative(CurrentParamBlock().hostDispatch.get()));
    return dispatch(code, cell);
}

namespace {
// Hands the host the far address of the scratch record at `requestOffset` in the cell;
// `scratch` is the block the caller has already resolved to fill the request.
int16_t CallWithRequest(ServiceScratch& scratch, int16_t code, size_t requestOffset) {
    // The host gets the address of the cell, not of the request: it follows the cell to the
    // request, and may leave a result in the same cell, as HostDrawPixels expects.
    FARPTR cell = ServiceScratchAddress(offsetof(ServiceScratch, requestCell));
    scratch.requestCell.value.set(ServiceScratchAddress(requestOffset));
    return CallHostService(code, cell);
}
// The first 32 bytes, laid out alike in both resampling requests.
template <typename Request>
void SetRequestHead(Request& request, FARPTR coords, FARPTR source, FARPTR target, int16_t rows,
                    int16_t columns, int32_t sourceRowStep, int32_t sourceColumnStep, int32_t targetRowStep,
                    int32_t targetColumnStep) {
    // Three far pointers (12 bytes), two 16-bit counts (4) and four 32-bit steps (16) make up the
    // 32 bytes.
    request.coords.set(coords);
    request.source.set(source);
    request.target.set(target);
    request.rows.set(rows);
    request.columns.set(columns);
    request.sourceRowStep.set(sourceRowStep);
    request.sourceColumnStep.set(sourceColumnStep);
    request.targetRowStep.set(targetRowStep);
    request.targetColumnStep.set(targetColumnStep);
}
} // namespace

// Fills the shared head, then the four source bounds and the parameter, and returns the host's
// code as it is. The service code and the offset passed at the end must both belong to the record
// filled here.
int16_t HostResample(FARPTR coords, FARPTR source, FARPTR target, int16_t rows, int16_t columns,
                     int32_t sourceRowStep, int32_t sourceColumnStep, int32_t targetRowStep,
                     int32_t targetColumnStep, int16_t sourceTop, int16_t sourceBottom, int16_t sourceLeft,
                     int16_t sourceRight, int16_t resampleParam) {
    ServiceScratch& scratch = ResolveServiceScratch();
    ResampleRequest& request = scratch.resample;
    SetRequestHead(request, coords, source, target, rows, columns, sourceRowStep, sourceColumnStep,
                   targetRowStep, targetColumnStep);
    request.sourceTop.set(sourceTop);
    request.sourceBottom.set(sourceBottom);
    request.sourceLeft.set(sourceLeft);
    request.sourceRight.set(sourceRight);
    request.resampleParam.set(resampleParam);
    return CallWithRequest(scratch, HOSTSVC_RESAMPLE_2D, offsetof(ServiceScratch, resample));
}

// Works like HostResample but with a record of its own that holds only the left and right source
// bounds, so the two requests cannot be exchanged after the head.
int16_t HostResampleRows(FARPTR coords, FARPTR source, FARPTR target, int16_t rows, int16_t columns,
                         int32_t sourceRowStep, int32_t sourceColumnStep, int32_t targetRowStep,
                         int32_t targetColumnStep, int16_t sourceLeft, int16_t sourceRight,
                         int16_t resampleParam) {
    ServiceScratch& scratch = ResolveServiceScratch();
    RowResampleRequest& request = scratch.rowResample;
    SetRequestHead(request, coords, source, target, rows, columns, sourceRowStep, sourceColumnStep,
                   targetRowStep, targetColumnStep);
    request.sourceLeft.set(sourceLeft);
    request.sourceRight.set(sourceRight);
    request.resampleParam.set(resampleParam);
    return CallWithRequest(scratch, HOSTSVC_RESAMPLE_ROWS, offsetof(ServiceScratch, rowResample));
}

// Unlike the resampling wrappers, this one takes its result from the request cell and drops the
// dispatch return value.
int16_t HostDrawPixels(HDC deviceContext, FARPTR pixelMap, FARPTR sourceRect, int32_t destTop,
                       int32_t destLeft) {
    ServiceScratch& scratch = ResolveServiceScratch();
    DrawPixelsRequest& request = scratch.drawPixels;
    // The rectangle itself is copied into the request, all 16 bytes, while the pixel map goes as a
    // far pointer that the host must resolve.
    request.sourceRect = *static_cast<const LongRect*>(FarResolve(sourceRect, sizeof(LongRect)));
    request.destTop.set(destTop);
    request.destLeft.set(destLeft);
    request.pixelMap.set(pixelMap);
    request.deviceContext.set(deviceContext);
    request.reserved30.set(0);
    CallWithRequest(scratch, HOSTSVC_DRAW_PIXELS, offsetof(ServiceScratch, drawPixels));
    // The cell is resolved again after the call and its low word read as signed, so 0xFFFF gives
    // -1. Until the host writes there, the cell still holds the request's far address.
    return static_cast<int16_t>(LOWORD(ResolveServiceScratch().requestCell.value.get()));
}
