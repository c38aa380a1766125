// The previews' test dialog (see preview_dialog.h).
#include "tests/ui/preview_dialog.h"
#include "host/plugin_state.h"
#include "host/protocol/plugin_codes.h"
#include "lumograph/session/pixel_map_drawing.h"
#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/user.h"
#include "resources/resource_ids.h"
#include "tests/platform_user/message_log.h"
#include "ui/grid_preview.h"
#include "ui/image_preview.h"
#include <gtest/gtest.h>

namespace {

constexpr DWORD HIDDEN_MARKER = WS_CHILD | WS_GROUP | SS_CENTER;

DrawnPicture CopyPicture(const RecordedServiceCall& call) {
    DrawnPicture picture;
    auto request = call.RequestAs<DrawPixelsRequest>();
    PixelMapDesc map{};
    std::memcpy(&map, call.pixelMap.data(), sizeof map);
    picture.top = request.destTop.get();
    picture.left = request.destLeft.get();
    picture.rows = request.sourceRect.bottom.get() - request.sourceRect.top.get();
    picture.columns = request.sourceRect.right.get() - request.sourceRect.left.get();
    picture.rowBytes = map.rowBytes.get();
    picture.pixelBytes = map.pixelBytes.get();
    auto bytes = static_cast<DWORD>(picture.rows * picture.rowBytes);
    if (picture.rows > 0 && bytes > 0) {
        const auto* pixels = static_cast<const uint8_t*>(FarToNative(map.pixels.get(), bytes));
        EXPECT_NE(pixels, nullptr) << "the picture lies outside the plug-in's memory";
        if (pixels)
            picture.bytes.assign(pixels, pixels + bytes);
    }
    return picture;
}

} // namespace

PreviewDialog::PreviewDialog(const TestHostSetup& setup, int16_t areaWidth, int16_t areaHeight) {
    pluginState = PluginState{};
    testHost = std::make_unique<TestHost>(setup);
    TestHost& h = *testHost;
    // The asymmetric pattern, but for the largest selections, where only sizes matter.
    if (int32_t{h.areaWidth()} * h.areaHeight() <= 1000000)
        h.FillSourcePattern();
    h.afterService = [this](const RecordedServiceCall& call) {
        if (call.code != HOSTSVC_DRAW_PIXELS)
            return;
        pictures.push_back(CopyPicture(call));
        EXPECT_EQ(DrawPixelMap(call.RequestAs<DrawPixelsRequest>()), "");
    };
    started = h.Call(SEL_PARAMETERS) == 0 && h.Call(SEL_PREPARE) == 0 && h.Call(SEL_START) == 0;
    EXPECT_TRUE(started);
    // The first continue call's buffers: the whole selection, which the dialog samples.
    h.DeliverBuffers();

    // The off-screen grid bitmap, as the parameters dialog makes it before it opens.
    gridDC = CreateCompatibleDC(0);
    gridBitmap = CreateCompatibleBitmap(0, 129, 129);
    formerBitmap = SelectObject(gridDC, gridBitmap);
    pluginState.gridMemoryDC = gridDC;
    pluginState.gridBitmap = gridBitmap;

    dialog = CreateTestWindow(WS_POPUP | WS_VISIBLE, DIALOG_X, DIALOG_Y, DIALOG_W, DIALOG_H);
    CreateWindow("static", "", HIDDEN_MARKER, GRID_PLACE_X, GRID_PLACE_Y, TEMPLATE_AREA_W, TEMPLATE_AREA_H,
                 dialog, IDC_GRID_PREVIEW, TEST_INSTANCE, nullptr);
    CreateWindow("static", "", HIDDEN_MARKER, IMAGE_PLACE_X, IMAGE_PLACE_Y, areaWidth, areaHeight, dialog,
                 IDC_IMAGE_PREVIEW, TEST_INSTANCE, nullptr);
    // Shown and painted as a plain window first; from now on it paints as the dialog.
    // It has the focus, as the dialog has, so that key presses come to its queue.
    SetFocus(dialog);
    RunQueue();
    // The parameters dialog's order on WM_PAINT.
    SetMessageHook(dialog, WM_PAINT, [](HWND window, UINT, WPARAM, LPARAM) -> LRESULT {
        PaintPreviewFrame(window);
        DrawGridPreview(window);
        RenderImagePreview(window);
        return 0;
    });
}

PreviewDialog::~PreviewDialog() {
    if (dialog)
        DestroyWindow(dialog);
    SelectObject(gridDC, formerBitmap);
    DeleteObject(gridBitmap);
    DeleteDC(gridDC);
    pluginState.gridMemoryDC = 0;
    pluginState.gridBitmap = 0;
    if (started)
        testHost->Call(SEL_FINISH);
    testHost.reset();
}

void PreviewDialog::Paint(int16_t amount, int16_t mode) {
    pluginState.currentAmount = amount;
    pluginState.currentMode = mode;
    InvalidateRect(dialog, nullptr, TRUE);
    UpdateWindow(dialog);
}

void PreviewDialog::Render(int16_t amount, int16_t mode) {
    pluginState.currentAmount = amount;
    pluginState.currentMode = mode;
    RenderImagePreview(dialog);
}
