// Every coordinate the tile loop writes, over whole areas, against the double-precision
// model: the difference is the fixed-point rounding only. Reports the largest difference
// and how many coordinates exceed the bound.
#include "tests/engine/engine_run_support.h"
#include "tests/engine/profile_model.h"
#include <gtest/gtest.h>

namespace {

// An asymmetric mask covering every byte value.
uint8_t MaskPattern(int32_t row, int32_t col) {
    return static_cast<uint8_t>(row * 31 + col * 17 + 5);
}

struct Shape {
    int16_t width, height;
};

struct Agreement {
    double worst = 0;
    int over = 0;
    size_t compared = 0;
};

Agreement CompareRun(Shape shape, int16_t amount, int16_t mode, bool mask, double bound) {
    auto host = OpenRun(AreaSetup(shape.width, shape.height, mask), amount, mode);
    if (mask)
        for (int32_t r = 0; r < shape.height; ++r)
            for (int32_t c = 0; c < shape.width; ++c)
                host->SetMaskByte(r, c, MaskPattern(r, c));
    bool single = !mask && mode == MODE_HORIZONTAL;
    int16_t outcome = -1;
    // Only start has run: the ratios are the run's once it has.
    std::vector<WrittenCoordinate> written;
    {
        int16_t result = host->Call(SEL_START);
        EXPECT_EQ(result, 0);
        ProfileModel model(shape.width, shape.height, amount, pluginState.widthPerHeight,
                           pluginState.heightPerWidth);
        for (int calls = 0; result == 0 && calls < 1000; ++calls) {
            HostRect tile = host->block().targetArea;
            if (tile.top.get() == 0 && tile.left.get() == 0 && tile.bottom.get() == 0 &&
                tile.right.get() == 0)
                break;
            result = host->Call(SEL_CONTINUE);
            auto part = ReadTileCoordinates(*host, tile, single);
            written.insert(written.end(), part.begin(), part.end());
        }
        outcome = result;
        Agreement a;
        for (const WrittenCoordinate& w : written) {
            ModelPoint p = model.Map(w.row, w.col, mode, mask ? MaskPattern(w.row, w.col) : -1);
            double d = std::abs(w.h / 65536.0 - p.h);
            if (w.hasV)
                d = std::max(d, std::abs(w.v / 65536.0 - p.v));
            a.worst = std::max(a.worst, d);
            a.over += d > bound;
        }
        a.compared = written.size();
        host->Call(SEL_FINISH);
        EXPECT_EQ(outcome, 0);
        EXPECT_EQ(a.compared, static_cast<size_t>(shape.width * shape.height)) << "pixels written";
        return a;
    }
}

void CheckShapes(const Shape* shapes, size_t count, double bound) {
    for (size_t n = 0; n < count; ++n)
        for (int16_t amount : {-100, -37, 0, 37, 100})
            for (int16_t mode : {MODE_NORMAL, MODE_HORIZONTAL, MODE_VERTICAL})
                for (bool mask : {false, true}) {
                    Agreement a = CompareRun(shapes[n], amount, mode, mask, bound);
                    EXPECT_EQ(a.over, 0)
                        << shapes[n].width << " x " << shapes[n].height << ", amount " << amount << ", mode "
                        << mode << (mask ? ", mask" : "") << ": " << a.over << " of " << a.compared
                        << " coordinates beyond " << bound << ", largest difference " << a.worst;
                }
}

TEST(ModelAgreement, SmallAreasWithinOne256thPixel) {
    // Square, wide, tall, odd, one pixel, two pixels across; 91 rows make two bands.
    const Shape shapes[] = {{64, 64}, {96, 40}, {37, 91}, {91, 37}, {1, 1}, {2, 17}, {17, 2}, {3, 3}, {2, 2}};
    CheckShapes(shapes, std::size(shapes), 1.0 / 256);
}

TEST(ModelAgreement, LargerAreasWithinThree256thsPixel) {
    // The table's normalised radius has 16 fraction bits whatever the size, so the source
    // distance carries an error near (larger side) / 2^17 pixel, and arcsin's slope at the
    // rim magnifies the rounding of 1 - u^2: beyond ~100 pixels 1/256 is out of reach
    // (these areas reach 2.2/256 at amount 100).
    const Shape shapes[] = {{200, 100}, {100, 200}, {300, 100}, {129, 129}};
    CheckShapes(shapes, std::size(shapes), 3.0 / 256);
}

TEST(ModelAgreement, SquareAtAmountZeroOrMaskZeroStaysExact) {
    for (int16_t side : {1, 2, 7, 130}) {
        for (int16_t mode : {MODE_NORMAL, MODE_HORIZONTAL, MODE_VERTICAL}) {
            for (int16_t amount : {0, -100, 100}) {
                for (bool mask : {false, true}) {
                    if (amount != 0 && !mask)
                        continue; // with a mask of 0 every amount keeps the pixels
                    auto host = OpenRun(AreaSetup(side, side, mask), amount, mode);
                    auto written = RunAndCollect(*host, !mask && mode == MODE_HORIZONTAL);
                    int moved = 0;
                    for (const WrittenCoordinate& w : written)
                        moved += w.h != (w.col << 16) || (w.hasV && w.v != (w.row << 16));
                    EXPECT_EQ(written.size(), static_cast<size_t>(side * side));
                    EXPECT_EQ(moved, 0) << side << " x " << side << ", mode " << mode << ", amount " << amount
                                        << (mask ? ", mask 0" : "");
                }
            }
        }
    }
}

} // namespace
