// The image preview: the selection sampled at one pixel in every previewScale square,
// mapped the way the continue step maps a tile, resampled by the host band by band
// through the run's coordinate buffer and drawn by the host into the dialog.
#include "ui/image_preview.h"
#include "engine/coordinate_mapping.h"
#include "engine/profile_table.h"
#include "host/host_services.h"
#include "host/plugin_memory.h"
#include "host/plugin_state.h"
#include "host/protocol/filter_param_block.h"
#include "host/service_scratch.h"
#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/user.h"
#include "resources/resource_ids.h"
#include "ui/dialog_utils.h"

int16_t previewScale;
int16_t previewWidth;
int16_t previewHeight;

PixelMapDesc& PreviewPixelMap() {
    return ResolveServiceScratch().previewPixelMap;
}

LongRect& PreviewSourceRect() {
    return ResolveServiceScratch().previewSourceRect;
}

namespace {

FARPTR PreviewPixelMapAddress() {
    return ServiceScratchAddress(offsetof(ServiceScratch, previewPixelMap));
}

FARPTR PreviewSourceRectAddress() {
    return ServiceScratchAddress(offsetof(ServiceScratch, previewSourceRect));
}

// The 16-bit product of the channels and the width: the bytes of one preview row.
int16_t PreviewRowBytes() {
    return static_cast<int16_t>(pluginState.previewChannels * previewWidth);
}

// Where the picture's top-left pixel lies in the dialog's client coordinates: centred in
// the IDC_IMAGE_PREVIEW area.
POINT PicturePlace(HWND dialog) {
    HWND area = GetDlgItem(dialog, IDC_IMAGE_PREVIEW);
    RECT client;
    GetClientRect(area, &client);
    POINT origin{0, 0};
    ClientToScreen(area, &origin);
    ScreenToClient(dialog, &origin);
    return {static_cast<int16_t>(origin.x + (client.right - previewWidth) / 2),
            static_cast<int16_t>(origin.y + (client.bottom - previewHeight) / 2)};
}

// The smallest whole reduction that fits the selection into the area, never an
// enlargement. An area of no size (a template without the control) gets no preview.
void SizePreview(int16_t width, int16_t height, int16_t areaWidth, int16_t areaHeight) {
    if (areaWidth <= 0 || areaHeight <= 0) {
        previewScale = 1;
        previewWidth = previewHeight = 0;
        return;
    }
    auto scale = static_cast<int16_t>(width / areaWidth > height / areaHeight ? width / areaWidth
                                                                              : height / areaHeight);
    if (scale < 1)
        scale = 1;
    // The truncated quotients may leave one step to go; never more.
    if (width / scale > areaWidth || height / scale > areaHeight)
        ++scale;
    previewScale = scale;
    previewWidth = static_cast<int16_t>(width / scale);
    previewHeight = static_cast<int16_t>(height / scale);
}

void DescribePreview(const FilterParamBlock& block) {
    PixelMapDesc& map = PreviewPixelMap();
    map.reserved0.set(0);
    map.reserved4.set(0);
    map.reserved8.set(0);
    map.width.set(previewWidth);
    map.height.set(previewHeight);
    map.colorModel.set(block.colorModel.get());
    map.rowBytes.set(PreviewRowBytes());
    map.pixelBytes.set(pluginState.previewChannels);
    map.planeBytes.set(1);
    LongRect& rect = PreviewSourceRect();
    rect.top.set(0);
    rect.left.set(0);
    rect.bottom.set(previewHeight);
    rect.right.set(previewWidth);
}

struct PreviewSampling {
    MapGeometry geometry;
    int16_t scale;
    int16_t mode;
    bool withMask;
    // What moves the engine's re-centring (on halfHeight, halfWidth) to the preview's
    // centre, half the area exactly: half a pixel along an odd side, else nothing.
    Fixed rowShift;
    Fixed columnShift;
};

// The mask bytes of selection row `row` that the preview samples, every scale-th one.
const uint8_t* SampledMaskRow(const FilterParamBlock& block, int16_t row, int16_t scale) {
    int32_t offset =
        static_cast<int32_t>(static_cast<uint32_t>(row) * static_cast<uint32_t>(block.maskRowStride.get()));
    DWORD span = static_cast<DWORD>(scale) * static_cast<DWORD>(previewWidth - 1) + 1;
    return static_cast<const uint8_t*>(FarResolve(FarAdd(block.maskPixels.get(), offset), span));
}

// One preview row's (vertical, horizontal) source pairs.
void MapPreviewRow(const FilterParamBlock& block, const PreviewSampling& sampling, int16_t y, le32* out) {
    auto row = static_cast<int16_t>(sampling.scale * y);
    const uint8_t* maskRow = sampling.withMask ? SampledMaskRow(block, row, sampling.scale) : nullptr;
    Fixed dy = StretchedRowOffset(sampling.geometry, row);
    for (int16_t x = 0; x < previewWidth; ++x) {
        auto column = static_cast<int16_t>(sampling.scale * x);
        Fixed dx = StretchedColumnOffset(sampling.geometry, column);
        int16_t mask = maskRow ? maskRow[static_cast<int32_t>(sampling.scale) * x] : MAP_NO_MASK;
        SourcePoint p = MapStretched(sampling.geometry, dx, dy, sampling.mode, mask);
        StoreFixed(out[2 * x], WrapAdd(p.v, sampling.rowShift));
        StoreFixed(out[2 * x + 1], WrapAdd(p.h, sampling.columnShift));
    }
}

// One resampling request for each shown channel of a band starting at preview row r0.
void ResampleBand(const FilterParamBlock& block, FARPTR buffer, int16_t r0, int16_t rows) {
    int16_t rowBytes = PreviewRowBytes();
    FARPTR bandStart = FarAdd(buffer, static_cast<int32_t>(r0) * rowBytes);
    for (int16_t k = 0; k < pluginState.previewChannels; ++k)
        HostResample(pluginState.coordBuffer, FarAdd(block.sourcePixels.get(), k), FarAdd(bandStart, k), rows,
                     previewWidth, block.sourceRowStride.get(), block.channelCount.get(), rowBytes,
                     pluginState.previewChannels, 0, static_cast<int16_t>(pluginState.areaHeight), 0,
                     static_cast<int16_t>(pluginState.areaWidth), pluginState.resampleParam);
}

// Fills the buffer band by band; false when pending input stopped it before a row.
bool ComputePicture(const FilterParamBlock& block, const le32* table, FARPTR buffer, int32_t rowsPerBand) {
    PreviewSampling sampling{};
    sampling.geometry = CurrentMapGeometry(table);
    sampling.scale = previewScale;
    sampling.mode = pluginState.currentMode;
    sampling.withMask = IsMaskInUse(block);
    Fixed centreRow = static_cast<Fixed>(static_cast<uint32_t>(pluginState.areaHeight) * 0x8000u);
    Fixed centreColumn = static_cast<Fixed>(static_cast<uint32_t>(pluginState.areaWidth) * 0x8000u);
    sampling.rowShift = WrapAdd(centreRow, -WholeFixed(pluginState.halfHeight));
    sampling.columnShift = WrapAdd(centreColumn, -WholeFixed(pluginState.halfWidth));
    for (int32_t r0 = 0; r0 < previewHeight; r0 += rowsPerBand) {
        auto rows = static_cast<int16_t>(previewHeight - r0 < rowsPerBand ? previewHeight - r0 : rowsPerBand);
        auto* pairs = static_cast<le32*>(FarResolve(
            pluginState.coordBuffer, static_cast<DWORD>(rows) * static_cast<DWORD>(previewWidth) * 8));
        for (int16_t i = 0; i < rows; ++i) {
            if (IsInputPending(QS_KEY | QS_MOUSEBUTTON, FALSE))
                return false;
            MapPreviewRow(block, sampling, static_cast<int16_t>(r0 + i), pairs + 2 * i * previewWidth);
        }
        ResampleBand(block, buffer, static_cast<int16_t>(r0), rows);
    }
    return true;
}

void DrawPicture(HWND dialog, FARPTR buffer) {
    POINT place = PicturePlace(dialog);
    HDC dc = GetDC(dialog);
    PreviewPixelMap().pixels.set(buffer);
    HostDrawPixels(dc, PreviewPixelMapAddress(), PreviewSourceRectAddress(), place.y, place.x);
    // The buffer goes at the end of the rendering; no pointer to it outlives it.
    PreviewPixelMap().pixels.set(0);
    ReleaseDC(dialog, dc);
}

} // namespace

void PaintPreviewFrame(HWND dialog) {
    RECT client;
    GetClientRect(GetDlgItem(dialog, IDC_IMAGE_PREVIEW), &client);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(dialog, &paint);
    const FilterParamBlock& block = CurrentParamBlock();
    const HostRect& bounds = block.selectionBounds;
    SizePreview(static_cast<int16_t>(bounds.right.get() - bounds.left.get()),
                static_cast<int16_t>(bounds.bottom.get() - bounds.top.get()), client.right, client.bottom);
    DescribePreview(block);
    POINT place = PicturePlace(dialog);
    RECT frame;
    SetRect(&frame, static_cast<int16_t>(place.x - 1), static_cast<int16_t>(place.y - 1),
            static_cast<int16_t>(place.x + previewWidth + 1),
            static_cast<int16_t>(place.y + previewHeight + 1));
    FrameRect(dc, &frame, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EndPaint(dialog, &paint);
}

void RenderImagePreview(HWND dialog) {
    // Not sized yet, or less than one preview pixel along a side (a negative size only
    // from a reversed selection, which has nothing to show either).
    if (previewWidth <= 0 || previewHeight <= 0)
        return;
    // Rows that fit the coordinate buffer: none when one preview row is wider than the
    // whole buffer, and then there is no preview. Nor without a buffer, which a failed
    // table build of an earlier rendering releases.
    int32_t rowsPerBand =
        static_cast<int32_t>(static_cast<uint32_t>(pluginState.tileWidth * pluginState.tileHeight) /
                             static_cast<uint32_t>(previewWidth));
    if (rowsPerBand == 0 || pluginState.coordBuffer == 0)
        return;
    FARPTR buffer =
        AllocLocked(static_cast<uint32_t>(PreviewRowBytes()) * static_cast<uint32_t>(previewHeight));
    if (buffer == 0)
        return;
    BuildProfileTable();
    FilterSettings& settings = CurrentSettings();
    FARPTR table = settings.profileTable.get();
    if (table != 0) {
        auto* entries = static_cast<const le32*>(
            FarResolve(table, (static_cast<DWORD>(pluginState.profileRadius) + 1) * 4));
        if (ComputePicture(CurrentParamBlock(), entries, buffer, rowsPerBand))
            DrawPicture(dialog, buffer);
    }
    ReleaseLocked(buffer);
    ReleaseLockedField(settings.profileTable);
}
