// Runs of the engine through the test host: the settings of a run, and what the tile
// loop wrote into the coordinate buffer for the tile of the last continue call.
#pragma once
#include "engine/coordinate_mapping.h"
#include "host/plugin_state.h"
#include "host/protocol/plugin_codes.h"
#include "platform/kernel.h"
#include "tests/support/test_host.h"
#include <memory>
#include <vector>

// A fresh plug-in state and a host for `setup`; prepare has run (it creates the settings
// block) and the amount and mode are set; start has not run yet.
inline std::unique_ptr<TestHost> OpenRun(const TestHostSetup& setup, int16_t amount, int16_t mode) {
    pluginState = PluginState{};
    auto host = std::make_unique<TestHost>(setup);
    host->Call(SEL_PREPARE);
    CurrentSettings().amount.set(amount);
    CurrentSettings().mode.set(mode);
    return host;
}

inline TestHostSetup AreaSetup(int16_t width, int16_t height, bool mask = false) {
    TestHostSetup setup;
    setup.top = 10;
    setup.left = 20;
    setup.bottom = static_cast<int16_t>(10 + height);
    setup.right = static_cast<int16_t>(20 + width);
    setup.maskAvailable = mask ? 1 : 0;
    return setup;
}

// One coordinate written by the tile loop, at its place in the area.
struct WrittenCoordinate {
    int32_t row, col;
    bool hasV; // the single layout holds h only
    Fixed v, h;
};

// The coordinates of the tile the last continue call processed (`tile` is the
// targetArea it started from), read back from the coordinate buffer.
inline std::vector<WrittenCoordinate> ReadTileCoordinates(const TestHost& host, const HostRect& tile,
                                                          bool single) {
    const HostRect& bounds = host.block().selectionBounds;
    int32_t rows = tile.bottom.get() - tile.top.get(), columns = tile.right.get() - tile.left.get();
    int32_t rowStart = tile.top.get() - bounds.top.get(), colStart = tile.left.get() - bounds.left.get();
    auto* entries = static_cast<const le32*>(
        FarResolve(pluginState.coordBuffer, static_cast<DWORD>(rows * columns * (single ? 4 : 8))));
    std::vector<WrittenCoordinate> written;
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c) {
            int32_t n = r * columns + c;
            if (single)
                written.push_back({rowStart + r, colStart + c, false, 0, entries[n].get()});
            else
                written.push_back(
                    {rowStart + r, colStart + c, true, entries[2 * n].get(), entries[2 * n + 1].get()});
        }
    return written;
}

// Runs start, then every continue call to the end, collecting what each tile wrote.
inline std::vector<WrittenCoordinate> RunAndCollect(TestHost& host, bool single, int16_t* outcome = nullptr) {
    std::vector<WrittenCoordinate> all;
    int16_t result = host.Call(SEL_START);
    for (int calls = 0; result == 0 && calls < 100000; ++calls) {
        HostRect tile = host.block().targetArea;
        if (tile.top.get() == 0 && tile.left.get() == 0 && tile.bottom.get() == 0 && tile.right.get() == 0)
            break;
        result = host.Call(SEL_CONTINUE);
        if (result == 0) {
            auto written = ReadTileCoordinates(host, tile, single);
            all.insert(all.end(), written.begin(), written.end());
        }
    }
    if (outcome != nullptr)
        *outcome = result;
    host.Call(SEL_FINISH);
    return all;
}
