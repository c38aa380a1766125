// The previews as the parameters dialog runs them, on a window of the stand-in's screen:
// DrawGridPreview for each mode (the dialog redraws it on every slider movement) beside
// the picture without its lines (fill, frame and copy), and RenderImagePreview of a
// 4096 x 3072 selection through the host's own resampling and drawing services beside
// the same picture made in plain double precision (nearest samples, drawn alike).
#include "host/plugin_state.h"
#include "host/protocol/plugin_codes.h"
#include "lumograph/session/pixel_map_drawing.h"
#include "lumograph/session/service_provider.h"
#include "platform/gdi.h"
#include "platform/user.h"
#include "resources/resource_ids.h"
#include "tests/engine/profile_model.h"
#include "tests/support/test_host.h"
#include "ui/grid_preview.h"
#include "ui/image_preview.h"
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

constexpr int16_t WIDTH = 4096, HEIGHT = 3072, AMOUNT = 100;
constexpr HINSTANCE BENCH_INSTANCE = 0x0555;
// The parameters template's places in pixels: grid at (6, 143), the image preview
// moved to 149 pixels right of it, both 135 x 146.
constexpr int16_t AREA_X = 155, AREA_Y = 143, AREA_W = 135, AREA_H = 146;

// A dialog stand-in with the two hidden statics, and the grid's off-screen bitmap.
struct BenchDialog {
    HWND window = 0;
    HDC gridDC = 0;
    HBITMAP gridBitmap = 0;
    HGDIOBJ former = 0;
    BenchDialog() {
        WNDCLASS c{};
        c.lpfnWndProc = DefWindowProc;
        c.hInstance = BENCH_INSTANCE;
        c.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
        c.lpszClassName = "PreviewBench";
        RegisterClass(&c);
        window = CreateWindow("PreviewBench", "", WS_POPUP | WS_VISIBLE, 40, 20, 300, 300, 0, 0,
                              BENCH_INSTANCE, nullptr);
        constexpr DWORD MARKER = WS_CHILD | WS_GROUP | SS_CENTER;
        CreateWindow("static", "", MARKER, 6, 143, 135, 146, window, IDC_GRID_PREVIEW, BENCH_INSTANCE,
                     nullptr);
        CreateWindow("static", "", MARKER, AREA_X, AREA_Y, AREA_W, AREA_H, window, IDC_IMAGE_PREVIEW,
                     BENCH_INSTANCE, nullptr);
        gridDC = CreateCompatibleDC(0);
        gridBitmap = CreateCompatibleBitmap(0, 129, 129);
        former = SelectObject(gridDC, gridBitmap);
        pluginState.gridMemoryDC = gridDC;
    }
    ~BenchDialog() {
        DestroyWindow(window);
        SelectObject(gridDC, former);
        DeleteObject(gridBitmap);
        DeleteDC(gridDC);
        pluginState.gridMemoryDC = 0;
    }
};

void GridPreview(benchmark::State& state) {
    pluginState = PluginState{};
    BenchDialog dialog;
    pluginState.currentMode = static_cast<int16_t>(state.range(0));
    int16_t amount = -100;
    for (auto _ : state) {
        // A slider drag: a new amount for every picture.
        pluginState.currentAmount = amount;
        amount = static_cast<int16_t>(amount == 100 ? -100 : amount + 1);
        DrawGridPreview(dialog.window);
    }
}

void GridWithoutLines(benchmark::State& state) {
    pluginState = PluginState{};
    BenchDialog dialog;
    RECT picture{0, 0, 129, 129};
    for (auto _ : state) {
        FillRect(dialog.gridDC, &picture, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        FrameRect(dialog.gridDC, &picture, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        HDC dc = GetDC(dialog.window);
        BitBlt(dc, 6, 143, 129, 129, dialog.gridDC, 0, 0, SRCCOPY);
        ReleaseDC(dialog.window, dc);
    }
}

TestHostSetup Selection() {
    TestHostSetup setup;
    setup.bottom = HEIGHT;
    setup.right = WIDTH;
    setup.channelCount = 3;
    return setup;
}

void ImagePreview(benchmark::State& state) {
    pluginState = PluginState{};
    TestHost host(Selection());
    host.FillSourcePattern();
    // The real host's services: its resampling (bilinear) and its drawing.
    ServiceProvider services;
    host.resamples = false;
    host.afterService = [&services](const RecordedServiceCall& call) {
        if (call.code == HOSTSVC_RESAMPLE_2D)
            services.Dispatch(call.code, call.cellAddress);
        if (call.code == HOSTSVC_DRAW_PIXELS)
            DrawPixelMap(call.RequestAs<DrawPixelsRequest>());
    };
    if (host.Call(SEL_PARAMETERS) != 0 || host.Call(SEL_PREPARE) != 0 || host.Call(SEL_START) != 0) {
        state.SkipWithError("the run did not start");
        return;
    }
    host.DeliverBuffers();
    BenchDialog dialog;
    pluginState.currentAmount = AMOUNT;
    pluginState.currentMode = static_cast<int16_t>(state.range(0));
    PaintPreviewFrame(dialog.window);
    for (auto _ : state) {
        host.ClearRecords();
        services.BeginPluginCall();
        RenderImagePreview(dialog.window);
    }
    if (host.CountServiceCalls(HOSTSVC_DRAW_PIXELS) != 1 || !services.refusal().empty())
        state.SkipWithError("the preview was not drawn");
    state.counters["preview pixels"] = double(previewWidth) * previewHeight;
    host.Call(SEL_FINISH);
}

// The same picture in plain code: the double-precision model of the mapping at the
// top-left pixel of each block, the nearest source pixel, one drawing of the RGB rows.
void DoublePreview(benchmark::State& state) {
    pluginState = PluginState{};
    BenchDialog dialog;
    auto mode = static_cast<int>(state.range(0));
    std::vector<uint8_t> source(size_t(WIDTH) * HEIGHT * 3);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<uint8_t>(i * 7);
    int scale = 31, columns = WIDTH / scale, rows = HEIGHT / scale;
    std::vector<uint8_t> rgb(size_t(columns) * rows * 3);
    for (auto _ : state) {
        ProfileModel model(WIDTH, HEIGHT, AMOUNT, 0x15555, 0xC000);
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < columns; ++x) {
                ModelPoint p = model.Map(scale * y, scale * x, mode, -1);
                int r = std::clamp(int(std::lround(p.v)), 0, HEIGHT - 1);
                int c = std::clamp(int(std::lround(p.h)), 0, WIDTH - 1);
                for (int k = 0; k < 3; ++k)
                    rgb[(size_t(y) * columns + x) * 3 + k] = source[(size_t(r) * WIDTH + c) * 3 + k];
            }
        HDC dc = GetDC(dialog.window);
        GdiDrawRgbPixels(dc, AREA_X + 1, AREA_Y + 23, static_cast<int16_t>(columns),
                         static_cast<int16_t>(rows), rgb.data(), columns * 3);
        ReleaseDC(dialog.window, dc);
        benchmark::ClobberMemory();
    }
}

void Modes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"mode"});
    for (int mode : {MODE_NORMAL, MODE_HORIZONTAL, MODE_VERTICAL})
        b->Arg(mode);
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(GridPreview)->Apply(Modes);
BENCHMARK(GridWithoutLines)->Unit(benchmark::kMicrosecond);
BENCHMARK(ImagePreview)->Apply(Modes);
BENCHMARK(DoublePreview)->Apply(Modes);

} // namespace

BENCHMARK_MAIN();
