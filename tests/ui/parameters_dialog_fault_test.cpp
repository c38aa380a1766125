// The parameters dialog when memory runs short: every allocation of the dialog call in
// turn fails (the slider's record, the preview's buffer and table, the run's table),
// and the grid's off-screen bitmap or its memory context cannot be made. The dialog
// still opens, or ends as a cancel, and nothing is left behind.
#include "host/plugin_state.h"
#include "host/protocol/plugin_codes.h"
#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/user.h"
#include "tests/ui/dialog_session.h"
#include "tests/ui/preview_spy.h"
#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace {

constexpr const char* TYPE_35_AND_OK = "100 type 35\n200 key Return\n";

struct Outcome {
    int16_t result = 0;
    int16_t stored = 0;
    int draws = 0; // image previews the host drew
    bool shown = false;
};

// One session with the nth allocation of the dialog call failing (0: none).
Outcome RunFailing(int n) {
    Outcome o;
    DialogSession session({20, MODE_NORMAL, {}});
    EXPECT_TRUE(session.ready());
    TestSystemCalls().dialogBoxes.clear();
    PlatformFailNthAllocation(n);
    o.result = session.Run(TYPE_35_AND_OK);
    PlatformFailNthAllocation(0);
    o.stored = session.storedAmount();
    o.draws = session.host().CountServiceCalls(HOSTSVC_DRAW_PIXELS);
    o.shown = !TestSystemCalls().dialogBoxes.empty();
    return o;
}

struct Resources {
    DWORD blocks, windows;
    int32_t gdiObjects;
    bool operator==(const Resources&) const = default;
};

Resources Live() {
    return {PlatformLiveBlockCount(), PlatformWindowCount(), GdiLiveObjectCount()};
}

TEST(ParametersDialogFaults, EveryAllocationFailingInTurnEndsCleanly) {
    RunFailing(0); // whatever is made once per process is made now
    Resources before = Live();
    Outcome whole = RunFailing(0);
    ASSERT_EQ(whole.result, RESULT_OK);
    ASSERT_GT(whole.draws, 0);
    EXPECT_EQ(Live(), before);
    bool cancelled = false, openedWithoutAPicture = false;
    std::set<int16_t> results;
    for (int n = 1; n <= 24; ++n) {
        Outcome o = RunFailing(n);
        SCOPED_TRACE("allocation " + std::to_string(n));
        results.insert(o.result);
        EXPECT_TRUE(o.result == RESULT_OK || o.result == RESULT_CANCELLED || o.result == ERR_NO_MEMORY)
            << o.result;
        if (o.result == RESULT_OK) {
            EXPECT_EQ(o.stored, 35);
        } else if (o.result == RESULT_CANCELLED) {
            EXPECT_EQ(o.stored, 20) << "a cancel stores nothing";
        }
        cancelled = cancelled || (o.result == RESULT_CANCELLED && o.shown);
        openedWithoutAPicture = openedWithoutAPicture || (o.result == RESULT_OK && o.draws < whole.draws);
        EXPECT_EQ(Live(), before) << "blocks, windows or drawing objects left behind";
    }
    EXPECT_TRUE(cancelled) << "some failure (the slider's record) keeps the dialog from being made";
    EXPECT_TRUE(openedWithoutAPicture) << "some failure (the preview's buffer) leaves the picture undrawn";
}

// Fills the drawing objects' table with brushes but for `spare` places.
std::vector<HBRUSH> FillGdiTable(int spare) {
    std::vector<HBRUSH> brushes;
    for (HBRUSH b; (b = CreateSolidBrush(RGB(1, 2, 3))) != 0;)
        brushes.push_back(b);
    for (int i = 0; i < spare && !brushes.empty(); ++i) {
        DeleteObject(brushes.back());
        brushes.pop_back();
    }
    return brushes;
}

// With the table full but for one or two places, the screen's context and the memory
// context take them and the bitmap cannot be made; the places are given back as the
// first paint begins, so the dialog paints as usual but for the grid.
class GridSurfaceFailure : public ::testing::TestWithParam<int> {};

TEST_P(GridSurfaceFailure, TheDialogRunsWithAnEmptyGridArea) {
    DialogSession session({20, MODE_NORMAL, {}});
    ASSERT_TRUE(session.ready());
    int32_t gdiBefore = GdiLiveObjectCount();
    std::vector<HBRUSH> filler = FillGdiTable(GetParam());
    SpyEvents().clear();
    SpyHook() = [&](SpyCall call) {
        if (call != SpyCall::FRAME)
            return;
        for (HBRUSH b : filler)
            DeleteObject(b);
        filler.clear();
    };
    HDC memoryWhileOpen = 1;
    uint32_t gridPixel = 0, dialogPixel = 1;
    session.whileOpen = [&](HWND dialog) {
        memoryWhileOpen = pluginState.gridMemoryDC;
        DialogLayout layout = LayoutOf(dialog);
        POINT inGrid{static_cast<int16_t>(layout.gridArea.left + 64),
                     static_cast<int16_t>(layout.gridArea.top + 64)};
        ClientToScreen(dialog, &inGrid);
        POINT beside{static_cast<int16_t>(layout.gridArea.left + 64),
                     static_cast<int16_t>(layout.gridArea.top - 4)};
        ClientToScreen(dialog, &beside);
        gridPixel = session.whenOpen().screen[static_cast<size_t>(inGrid.y) * 640 + inGrid.x];
        dialogPixel = session.whenOpen().screen[static_cast<size_t>(beside.y) * 640 + beside.x];
    };
    int16_t result = session.Run("100 type 35\n");
    SpyHook() = nullptr;
    for (HBRUSH b : filler)
        DeleteObject(b);
    EXPECT_EQ(result, RESULT_CANCELLED) << "left open by the script";
    ASSERT_TRUE(session.whenOpen().open);
    EXPECT_EQ(memoryWhileOpen, 0) << "no memory context without its bitmap";
    EXPECT_EQ(gridPixel, dialogPixel) << "the grid area shows the dialog's background";
    for (const SpyEvent& e : SpyEvents())
        EXPECT_NE(e.call, SpyCall::GRID) << "nothing to draw the grid into";
    EXPECT_EQ(GdiLiveObjectCount(), gdiBefore) << "drawing objects left behind";
    EXPECT_EQ(pluginState.gridBitmap, 0);
}

INSTANTIATE_TEST_SUITE_P(SparePlaces, GridSurfaceFailure, ::testing::Values(1, 2));

} // namespace
