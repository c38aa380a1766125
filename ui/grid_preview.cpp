// The grid preview: where the points of a square grid go under the current amount and
// mode. The engine's profile tells where a target pixel's source lies; the grid shows
// the opposite direction, so its profile pairs the two formulas the other way round.
#include "ui/grid_preview.h"
#include "engine/profile_table.h"
#include "host/plugin_state.h"
#include "host/protocol/plugin_codes.h"
#include "platform/gdi.h"
#include "platform/user.h"
#include "resources/resource_ids.h"
#include "ui/dialog_utils.h"

Fixed gridProfile[GRID_PROFILE_SIZE];

namespace {

constexpr int16_t GRID_EDGE = 128;           // the last row and column
constexpr int16_t GRID_CENTRE = 64;          // both axes
constexpr int16_t GRID_SPACING = 8;          // the lines lie at the centre +- 8n
constexpr int16_t GRID_LINES = 7;            // n = 1 to 7 on each side
constexpr int32_t GRID_RADIUS = 63;          // distance at which the normalised radius is 1.0
constexpr int32_t GRID_WEIGHT_DIVISOR = 101; // even +-100 keeps 1/101 of the plain grid
constexpr int16_t SAMPLE_SPACING = 4;        // along a bent line: 17 points, 16 segments a half

void Line(HDC dc, int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

// FIXMUL of a plain integer: a whole number of pixels, with FIXMUL's rounding.
int16_t Displaced(int16_t offset, Fixed scale) {
    return static_cast<int16_t>(GRID_CENTRE + FIXMUL(offset, scale));
}

// The bent lines at -8n and +8n across both axes, from the sample points of the lower
// left quarter: the other three quarters by reflection, the horizontal lines by
// exchanging x and y. Sample points are kept as bytes.
void DrawBentLines(HDC dc) {
    constexpr int SAMPLES = GRID_CENTRE / SAMPLE_SPACING + 1;
    uint8_t xs[SAMPLES], ys[SAMPLES];
    for (int16_t n = 1; n <= GRID_LINES; ++n) {
        auto column = static_cast<int16_t>(-GRID_SPACING * n);
        for (int i = 0; i < SAMPLES; ++i) {
            auto below = static_cast<int16_t>(i * SAMPLE_SPACING);
            Fixed scale = gridProfile[SHORTHYPOT(column, below)];
            xs[i] = static_cast<uint8_t>(Displaced(column, scale));
            ys[i] = static_cast<uint8_t>(Displaced(below, scale));
        }
        for (int i = 0; i + 1 < SAMPLES; ++i) {
            int16_t x0 = xs[i], y0 = ys[i], x1 = xs[i + 1], y1 = ys[i + 1];
            auto mx0 = static_cast<int16_t>(GRID_EDGE - x0), my0 = static_cast<int16_t>(GRID_EDGE - y0);
            auto mx1 = static_cast<int16_t>(GRID_EDGE - x1), my1 = static_cast<int16_t>(GRID_EDGE - y1);
            Line(dc, x0, y0, x1, y1);
            Line(dc, x0, my0, x1, my1);
            Line(dc, mx0, y0, mx1, y1);
            Line(dc, mx0, my0, mx1, my1);
            Line(dc, y0, x0, y1, x1);
            Line(dc, y0, mx0, y1, mx1);
            Line(dc, my0, x0, my1, x1);
            Line(dc, my0, mx0, my1, mx1);
        }
    }
}

// One-axis modes: the lines across the moving axis at the centre -+ d, the others at
// their plain places. n = 0 draws each centre line twice.
void DrawOneAxisLines(HDC dc, bool verticalLinesMove) {
    for (int16_t n = 0; n <= GRID_LINES; ++n) {
        auto plain = static_cast<int16_t>(GRID_SPACING * n);
        // The integer part of 8n times its entry: the floor of the displaced distance.
        auto moved = static_cast<int16_t>(FIXMUL(static_cast<Fixed>(plain) << 16, gridProfile[plain]) >> 16);
        auto before = static_cast<int16_t>(GRID_CENTRE - moved),
             after = static_cast<int16_t>(GRID_CENTRE + moved);
        auto plainBefore = static_cast<int16_t>(GRID_CENTRE - plain);
        auto plainAfter = static_cast<int16_t>(GRID_CENTRE + plain);
        if (verticalLinesMove) {
            Line(dc, before, 0, before, GRID_EDGE);
            Line(dc, after, 0, after, GRID_EDGE);
            Line(dc, 0, plainBefore, GRID_EDGE, plainBefore);
            Line(dc, 0, plainAfter, GRID_EDGE, plainAfter);
        } else {
            Line(dc, 0, before, GRID_EDGE, before);
            Line(dc, 0, after, GRID_EDGE, after);
            Line(dc, plainBefore, 0, plainBefore, GRID_EDGE);
            Line(dc, plainAfter, 0, plainAfter, GRID_EDGE);
        }
    }
}

} // namespace

void BuildGridProfile() {
    int16_t amount = pluginState.currentAmount;
    for (int32_t j = 0; j < GRID_PROFILE_SIZE; ++j) {
        Fixed u = FIXDIV(j, GRID_RADIUS);
        // A grid point moves the opposite way of a source point: sine for a bulge.
        gridProfile[j] = amount > 0 ? SineProfileEntry(u, amount, GRID_WEIGHT_DIVISOR)
                                    : ArcsineProfileEntry(u, -amount, GRID_WEIGHT_DIVISOR);
    }
}

void DrawGridPreview(HWND dialog) {
    HDC dc = pluginState.gridMemoryDC;
    RECT picture;
    SetRect(&picture, 0, 0, GRID_SIZE, GRID_SIZE);
    FillRect(dc, &picture, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    FrameRect(dc, &picture, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    BuildGridProfile();
    switch (pluginState.currentMode) {
    case MODE_NORMAL:
        Line(dc, GRID_CENTRE, 0, GRID_CENTRE, GRID_EDGE);
        Line(dc, 0, GRID_CENTRE, GRID_EDGE, GRID_CENTRE);
        DrawBentLines(dc);
        break;
    case MODE_HORIZONTAL:
        DrawOneAxisLines(dc, true);
        break;
    case MODE_VERTICAL:
        DrawOneAxisLines(dc, false);
        break;
    default:
        break; // no lines: the white square in its frame
    }
    RECT place;
    GetItemRectInDialog(dialog, IDC_GRID_PREVIEW, &place);
    HDC screen = GetDC(dialog);
    BitBlt(screen, static_cast<int16_t>(place.left), static_cast<int16_t>(place.top), GRID_SIZE, GRID_SIZE,
           dc, 0, 0, SRCCOPY);
    ReleaseDC(dialog, screen);
}
