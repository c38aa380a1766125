/*
 * Computes each pixel from its coordinates alone and paints it in layers: ramps, ring, grid, then
 * the corner mark. A later layer covers the earlier ones, so the order decides what shows.
 */
#include "lumograph/image/test_card.h"
#include "lumograph/image/color_model.h"
#include <algorithm>

namespace {
void Paint(uint8_t* pixel, uint8_t red, uint8_t green, uint8_t blue) {
    pixel[0] = red;
    pixel[1] = green;
    pixel[2] = blue;
}
} // namespace

Outcome<Image> MakeTestCard(int32_t width, int32_t height, const PixelStorageFactory& factory) {
    Outcome<Image> card = Image::Allocate(width, height, COLOR_RGB, factory);
    if (!card.ok())
        return card;
    Image& image = card.value();
    // The minimum of 8 keeps the remainders below from dividing by zero and the ring at least 2
    // pixels thick. At 480 x 360 the cell is 30 and the ring's radii are 125 and 135.
    const int32_t cell = std::max<int32_t>(8, std::min(width, height) / 12);
    const int64_t centreX = width / 2, centreY = height / 2;
    const int64_t ringOuter = std::min(width, height) * 3 / 8, ringInner = ringOuter - cell / 3;
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* row = image.Row(y);
        for (int32_t x = 0; x < width; ++x) {
            // In the ramps, max(1, ...) guards the division when a side is one pixel long.
            uint8_t* pixel = row + 3 * x;
            // Red grows to the right, green downwards, blue along the other diagonal.
            Paint(pixel, static_cast<uint8_t>(255 * x / std::max(1, width - 1)),
                  static_cast<uint8_t>(255 * y / std::max(1, height - 1)),
                  static_cast<uint8_t>(255 - 255 * (x + y) / std::max(1, width + height - 2)));
            int64_t dx = x - centreX, dy = y - centreY;
            int64_t distance2 = dx * dx + dy * dy;
            // Comparing squared distances avoids a square root.
            if (distance2 <= ringOuter * ringOuter && distance2 >= ringInner * ringInner)
                Paint(pixel, 255, 255, 255);
            if (x % cell == 0 || y % cell == 0)
                Paint(pixel, 20, 20, 20);
            // An L in the top-left cell pair: tall bar down, short foot to the right.
            bool bar = x >= cell / 2 && x < cell && y >= cell / 2 && y < 3 * cell;
            // With a cell of 30 the bar covers x 15..29, y 15..89 and the foot x 15..59, y 75..89.
            bool foot = y >= 5 * cell / 2 && y < 3 * cell && x >= cell / 2 && x < 2 * cell;
            if (bar || foot)
                Paint(pixel, 250, 220, 0);
        }
    }
    return card;
}
