// The grid preview, pixel for pixel: its profile against a double-precision model of the
// two formulas, the one-axis modes' lines at their places, the bent lines through their
// sample points, the frame and nothing else, and the copy into the dialog.
#include "host/plugin_state.h"
#include "host/protocol/plugin_codes.h"
#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/user.h"
#include "resources/resource_ids.h"
#include "tests/platform_user/message_log.h"
#include "tests/ui/preview_dialog.h"
#include "ui/grid_preview.h"
#include <cmath>
#include <set>
#include <sstream>

namespace {

constexpr int SIZE = 129;
constexpr uint32_t WHITE = 0xFFFFFF, BLACK = 0x000000;

// g(u) / u of the grid, written from the formulas: a positive amount pushes grid points
// outward with sin, zero and negative amounts pull them inward with arcsin, each weighed
// out of 101, u = j / 63 clamped to the unit circle.
double ModelEntry(int amount, int j) {
    double u = std::min(1.0, j / 63.0);
    double w = std::abs(amount) / 101.0;
    double f = amount > 0 ? std::sin(u * M_PI / 2) : std::asin(u) * 2 / M_PI;
    return ((1 - w) * u + w * f) / u;
}

// The platform's FIXMUL of a plain integer and a Fixed, in wide integers: truncated
// toward zero.
int WideFixMul(int pixels, int32_t scale) {
    return static_cast<int>(static_cast<int64_t>(pixels) * scale / 65536);
}

class GridPreviewTest : public UserScreenTest {
  protected:
    HWND dialog = 0;
    HDC dc = 0;
    HBITMAP bitmap = 0;
    HGDIOBJ former = 0;

    void SetUp() override {
        UserScreenTest::SetUp();
        pluginState = PluginState{};
        dc = CreateCompatibleDC(0);
        bitmap = CreateCompatibleBitmap(0, SIZE, SIZE);
        former = SelectObject(dc, bitmap);
        pluginState.gridMemoryDC = dc;
        dialog = CreateTestWindow(WS_POPUP | WS_VISIBLE, DIALOG_X, DIALOG_Y, DIALOG_W, DIALOG_H);
        // The template's hidden static, larger than the picture.
        CreateWindow("static", "", WS_CHILD | WS_GROUP | SS_CENTER, GRID_PLACE_X, GRID_PLACE_Y,
                     TEMPLATE_AREA_W, TEMPLATE_AREA_H, dialog, IDC_GRID_PREVIEW, TEST_INSTANCE, nullptr);
        RunQueue();
    }
    void TearDown() override {
        SelectObject(dc, former);
        DeleteObject(bitmap);
        DeleteDC(dc);
        pluginState = PluginState{};
        UserScreenTest::TearDown();
    }

    std::vector<uint32_t> Draw(int16_t amount, int16_t mode) {
        pluginState.currentAmount = amount;
        pluginState.currentMode = mode;
        DrawGridPreview(dialog);
        std::vector<uint32_t> pixels(SIZE * SIZE);
        int16_t width = 0, height = 0;
        EXPECT_TRUE(GdiGetBitmapPixels(bitmap, pixels.data(), SIZE * SIZE, &width, &height));
        EXPECT_EQ(width, SIZE);
        EXPECT_EQ(height, SIZE);
        return pixels;
    }
};

// Compares every pixel and names the first few that differ, as "(x, y) drawn, not expected".
::testing::AssertionResult SamePicture(const std::vector<uint32_t>& got, const std::vector<uint32_t>& want) {
    std::ostringstream out;
    int differ = 0;
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x) {
            uint32_t g = got[y * SIZE + x], w = want[y * SIZE + x];
            if (g == w)
                continue;
            if (++differ <= 8)
                out << " (" << x << ", " << y << ") "
                    << (g == BLACK ? "drawn, not expected" : "expected, not drawn") << ";";
        }
    if (differ == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differ << " pixels differ:" << out.str();
}

// The frame, full-height vertical lines at `columns` and full-width horizontal lines at
// `rows` (a line from 0 to 128 paints 0 to 127; 128 is the frame).
std::vector<uint32_t> StraightLines(const std::set<int>& columns, const std::set<int>& rows) {
    std::vector<uint32_t> picture(SIZE * SIZE, WHITE);
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x)
            if (x == 0 || y == 0 || x == 128 || y == 128 || columns.count(x) || rows.count(y))
                picture[y * SIZE + x] = BLACK;
    return picture;
}

std::set<int> PlainLines() {
    std::set<int> lines;
    for (int n = 1; n <= 15; ++n)
        lines.insert(8 * n);
    return lines;
}

// 64 -+ floor(8n g(8n)) from the model, n = 0 to 7; false when one of them lies too near
// a whole pixel for the model to tell the floor.
bool ModelMovedLines(int amount, std::set<int>* lines) {
    for (int n = 0; n <= 7; ++n) {
        double moved = n == 0 ? 0 : 8 * n * ModelEntry(amount, 8 * n);
        double whole = std::floor(moved + 1e-9);
        if (n != 0 && moved - whole < 1e-4)
            return false;
        lines->insert(64 - static_cast<int>(whole));
        lines->insert(64 + static_cast<int>(whole));
    }
    return true;
}

TEST_F(GridPreviewTest, ProfileFollowsTheTwoFormulasInTheirReversePairing) {
    for (int16_t amount : {-100, -35, -1, 0, 1, 35, 100}) {
        pluginState.currentAmount = amount;
        BuildGridProfile();
        EXPECT_EQ(gridProfile[0], amount > 0 ? 0xFFFF : 0x7FFFFFFF) << "amount " << amount;
        double worst = 0;
        for (int j = 1; j < GRID_PROFILE_SIZE; ++j) {
            double u = std::min(1.0, j / 63.0);
            // The quotient u and the blend are truncated to 16 fraction bits; dividing by
            // u magnifies that near the centre.
            double bound = 3.0 / 65536 / u + 3.0 / 65536;
            double got = gridProfile[j] / 65536.0, want = ModelEntry(amount, j);
            worst = std::max(worst, std::abs(got - want));
            EXPECT_NEAR(got, want, bound) << "amount " << amount << ", entry " << j;
            if (j >= 63) {
                EXPECT_LE(std::abs(gridProfile[j] - 0x10000), 1) << "amount " << amount << ", entry " << j;
            }
            if (amount == 0) {
                EXPECT_EQ(gridProfile[j], 0x10000) << "entry " << j;
            }
        }
        RecordProperty("worst_amount_" + std::to_string(amount + 100), std::to_string(worst));
    }
    pluginState.currentAmount = 100;
    BuildGridProfile();
    EXPECT_NEAR(gridProfile[1] / 65536.0, 1.55, 0.02) << "pushed outward near the centre";
}

TEST_F(GridPreviewTest, AmountZeroIsTheRegularGridInEveryMode) {
    for (int16_t mode : {MODE_NORMAL, MODE_HORIZONTAL, MODE_VERTICAL})
        EXPECT_TRUE(SamePicture(Draw(0, mode), StraightLines(PlainLines(), PlainLines()))) << "mode " << mode;
}

TEST_F(GridPreviewTest, OneAxisModesPlaceTheMovedLinesExactly) {
    struct Case {
        int16_t amount, mode;
        std::set<int> moved;
    };
    const Case cases[] = {
        {100, MODE_HORIZONTAL, {3, 6, 12, 20, 29, 40, 52, 64, 76, 88, 99, 108, 116, 122, 125}},
        {-100, MODE_VERTICAL, {20, 30, 37, 43, 49, 54, 59, 64, 69, 74, 79, 85, 91, 98, 108}},
    };
    for (const Case& c : cases) {
        auto picture = Draw(c.amount, c.mode);
        auto want = c.mode == MODE_HORIZONTAL ? StraightLines(c.moved, PlainLines())
                                              : StraightLines(PlainLines(), c.moved);
        EXPECT_TRUE(SamePicture(picture, want)) << "amount " << c.amount << ", mode " << c.mode;
    }
    // The other amounts, with the model's positions.
    for (int16_t amount : {-100, -35, -1, 1, 35, 100})
        for (int16_t mode : {MODE_HORIZONTAL, MODE_VERTICAL}) {
            std::set<int> moved;
            ASSERT_TRUE(ModelMovedLines(amount, &moved)) << "amount " << amount;
            auto want = mode == MODE_HORIZONTAL ? StraightLines(moved, PlainLines())
                                                : StraightLines(PlainLines(), moved);
            EXPECT_TRUE(SamePicture(Draw(amount, mode), want)) << "amount " << amount << ", mode " << mode;
        }
}

// The normal mode's picture from the model of its construction: sample points of the
// line at -8n every 4 pixels below the centre, scaled by the entry at their (floored)
// distance, joined by segments and reflected into the four quarters and across the
// diagonal; the two centre lines; the frame.
std::vector<uint32_t> BentLines(int amount) {
    pluginState.currentAmount = static_cast<int16_t>(amount);
    BuildGridProfile();
    HDC model = CreateCompatibleDC(0);
    HBITMAP picture = CreateCompatibleBitmap(0, SIZE, SIZE);
    HGDIOBJ former = SelectObject(model, picture);
    RECT all{0, 0, SIZE, SIZE};
    FillRect(model, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    FrameRect(model, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    auto segment = [&](int x0, int y0, int x1, int y1) {
        MoveToEx(model, static_cast<int16_t>(x0), static_cast<int16_t>(y0), nullptr);
        LineTo(model, static_cast<int16_t>(x1), static_cast<int16_t>(y1));
    };
    segment(64, 0, 64, 128);
    segment(0, 64, 128, 64);
    for (int n = 1; n <= 7; ++n) {
        int X = -8 * n;
        int xs[17], ys[17];
        for (int i = 0; i <= 16; ++i) {
            int m = 4 * i;
            int32_t g = gridProfile[static_cast<int>(std::floor(std::sqrt(double(X * X + m * m))))];
            xs[i] = 64 + WideFixMul(X, g);
            ys[i] = 64 + WideFixMul(m, g);
        }
        for (int i = 0; i < 16; ++i)
            for (int quarter = 0; quarter < 4; ++quarter) {
                int x0 = quarter & 2 ? 128 - xs[i] : xs[i], x1 = quarter & 2 ? 128 - xs[i + 1] : xs[i + 1];
                int y0 = quarter & 1 ? 128 - ys[i] : ys[i], y1 = quarter & 1 ? 128 - ys[i + 1] : ys[i + 1];
                segment(x0, y0, x1, y1);
                segment(y0, x0, y1, x1);
            }
    }
    std::vector<uint32_t> pixels(SIZE * SIZE);
    int16_t w = 0, h = 0;
    GdiGetBitmapPixels(picture, pixels.data(), SIZE * SIZE, &w, &h);
    SelectObject(model, former);
    DeleteObject(picture);
    DeleteDC(model);
    return pixels;
}

TEST_F(GridPreviewTest, NormalModeBendsTheLinesThroughTheirSamplePoints) {
    for (int16_t amount : {-100, -35, -1, 0, 1, 35, 100}) {
        auto want = BentLines(amount);
        EXPECT_TRUE(SamePicture(Draw(amount, MODE_NORMAL), want)) << "amount " << amount;
    }
    // Amount 100: the innermost lines start on the centre lines 12 pixels out, and every
    // line meets the frame at its undisplaced place.
    auto picture = Draw(100, MODE_NORMAL);
    auto at = [&](int x, int y) { return picture[y * SIZE + x]; };
    for (auto [x, y] : {std::pair{52, 64}, {76, 64}, {64, 52}, {64, 76}})
        EXPECT_EQ(at(x, y), BLACK) << x << ", " << y;
    for (int x : {53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63})
        EXPECT_EQ(at(x, 63), WHITE) << "nothing between the centre and the innermost line, x " << x;
    for (int n = 1; n <= 7; ++n) {
        EXPECT_EQ(at(64 - 8 * n, 127), BLACK) << n;
        EXPECT_EQ(at(64 + 8 * n, 1), BLACK) << n;
        EXPECT_EQ(at(1, 64 - 8 * n), BLACK) << n;
    }
}

TEST_F(GridPreviewTest, AnUnknownModeLeavesTheFramedWhiteSquare) {
    Draw(100, MODE_NORMAL);
    for (int16_t mode : {-1, 3, 7})
        EXPECT_TRUE(SamePicture(Draw(100, mode), StraightLines({}, {}))) << "mode " << mode;
}

TEST_F(GridPreviewTest, CopiedWholeToTheTopLeftOfItsPlaceWithoutAllocating) {
    DWORD blocks = PlatformLiveBlockCount();
    int32_t objects = GdiLiveObjectCount();
    auto picture = Draw(-35, MODE_NORMAL);
    EXPECT_EQ(PlatformLiveBlockCount(), blocks);
    EXPECT_EQ(GdiLiveObjectCount(), objects);
    POINT origin{GRID_PLACE_X, GRID_PLACE_Y};
    ClientToScreen(dialog, &origin);
    int differ = 0;
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x)
            differ += At(origin.x + x, origin.y + y) != picture[y * SIZE + x];
    EXPECT_EQ(differ, 0) << "pixels of the screen copy that differ from the bitmap";
    // The static is 135 x 146, the picture always 129 x 129: the dialog's own background
    // stays right of and below it.
    uint32_t background = At(origin.x + 132, origin.y + 10);
    EXPECT_NE(background, BLACK);
    EXPECT_EQ(At(origin.x + 129, origin.y + 64), background);
    EXPECT_EQ(At(origin.x + 64, origin.y + 129), background);
}

} // namespace
