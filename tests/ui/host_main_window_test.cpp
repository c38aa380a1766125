// The editor's window behind the dialog: the image reduced to fit (never enlarged) and
// centred, the selection framed black with white around, checked pixel by pixel on
// the headless screen.
#include "lumograph/session/host_main_window.h"
#include "platform/display.h"
#include "platform/gdi.h"
#include "platform/user.h"
#include <gtest/gtest.h>

namespace {

// The selection is in image pixels as top, left, bottom, right, the frame in client pixels as
// left, top, right, bottom. In both, right and bottom are one past the last pixel.
struct FitCase {
    int32_t imageW, imageH;
    Selection selection;
    int16_t clientW, clientH;
    int16_t left, top, width, height;
    RECT frame;
};

class FitTable : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitTable, PlacesThePictureAndTheFrame) {
    const FitCase& c = GetParam();
    ImageView v = FitImageView(c.imageW, c.imageH, c.selection, c.clientW, c.clientH);
    EXPECT_EQ(v.left, c.left);
    EXPECT_EQ(v.top, c.top);
    EXPECT_EQ(v.width, c.width);
    EXPECT_EQ(v.height, c.height);
    EXPECT_EQ(v.selectionFrame.left, c.frame.left);
    EXPECT_EQ(v.selectionFrame.top, c.frame.top);
    EXPECT_EQ(v.selectionFrame.right, c.frame.right);
    EXPECT_EQ(v.selectionFrame.bottom, c.frame.bottom);
}

// Sizes and centring offsets round down: (453 - 360) / 2 = 46. In the tall case 84 rows stand for
// 1000, so selection top 105 gives 8.82, down to 8, and bottom 999 gives 83.9, up to 84. With the
// frame's pixel that makes 8 + 8 - 1 = 15 and 8 + 84 + 1 = 93.
INSTANTIATE_TEST_SUITE_P(
    Cases, FitTable,
    ::testing::Values(
        // Small enough: full size, centred; the frame one pixel outside the selection.
        FitCase{480, 360, {40, 60, 280, 420}, 632, 453, 76, 46, 480, 360, {135, 85, 497, 327}},
        // Wide: the width decides (room 184 x 84 after the margins of 8).
        FitCase{1000, 300, {0, 0, 300, 1000}, 200, 100, 8, 22, 184, 55, {7, 21, 193, 78}},
        // Tall: the height decides; the selection's edges round outwards.
        FitCase{100, 1000, {105, 3, 999, 97}, 200, 100, 96, 8, 8, 84, {95, 15, 105, 93}},
        // One pixel stays one pixel.
        FitCase{1, 1, {0, 0, 1, 1}, 200, 100, 99, 49, 1, 1, {98, 48, 101, 51}}));

constexpr uint32_t BLACK = 0x000000, WHITE = 0xFFFFFF;

TEST(HostMainWindowScreen, ShowsThePictureWithTheSelectionFramed) {
    PlatformResetUser();
    PlatformResetDisplay();
    // An asymmetric 7 x 5 picture: every pixel a colour of its own.
    Outcome<Image> image = Image::Allocate(7, 5, 3);
    ASSERT_TRUE(image.ok());
    // The largest bytes are 181, 162 and 27, so none wraps. The first byte tells the column and
    // the second the row, which exposes a shifted, mirrored or transposed picture.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) {
            uint8_t* p = image.value().Row(y) + x * 3;
            p[0] = static_cast<uint8_t>(30 * x + 1);
            p[1] = static_cast<uint8_t>(40 * y + 2);
            p[2] = static_cast<uint8_t>(x * y + 3);
        }
    {
        // The inner scope destroys the window before the platform is reset below.
        HostMainWindow window;
        ASSERT_NE(window.handle(), 0);
        window.ShowImage(image.value(), Selection{1, 2, 4, 6});
        MSG m;
        while (PeekMessage(&m, 0, 0, 0, PM_REMOVE))
            DispatchMessage(&m);
        POINT origin{0, 0};
        ClientToScreen(window.handle(), &origin);
        const ImageView& v = window.view();
        ASSERT_EQ(v.width, 7);
        ASSERT_EQ(v.height, 5);
        const uint32_t* screen = DisplayGetFramebuffer().pixels;
        auto at = [&](int x, int y) {
            return screen[static_cast<size_t>(origin.y + y) * 640 + static_cast<size_t>(origin.x + x)];
        };
        COLORREF ws = GetSysColor(COLOR_APPWORKSPACE);
        // A COLORREF holds red in its low byte, the framebuffer in bits 16 to 23, so the
        // background is rearranged before it can be compared.
        uint32_t background = static_cast<uint32_t>(GetRValue(ws)) << 16 |
                              static_cast<uint32_t>(GetGValue(ws)) << 8 | GetBValue(ws);
        RECT black = v.selectionFrame;
        RECT client;
        GetClientRect(window.handle(), &client);
        for (int y = 0; y < client.bottom; ++y)
            for (int x = 0; x < client.right; ++x) {
                // The black frame is the outermost ring inside its rectangle, so its last column
                // is right - 1 and its last row bottom - 1.
                bool onBlack =
                    (x == black.left || x == black.right - 1) && y >= black.top && y < black.bottom;
                onBlack = onBlack ||
                          ((y == black.top || y == black.bottom - 1) && x >= black.left && x < black.right);
                // The white ring lies one pixel further out, so right and bottom themselves belong
                // to it.
                bool inWhite =
                    x >= black.left - 1 && x <= black.right && y >= black.top - 1 && y <= black.bottom;
                bool inBlack = x >= black.left && x < black.right && y >= black.top && y < black.bottom;
                // The frame wins where it covers the picture. Selection 1, 2, 4, 6 in the 7 x 5
                // picture puts the black ring on picture rows 0 and 4 and columns 1 and 6.
                uint32_t want = background;
                if (onBlack)
                    want = BLACK;
                else if (inWhite && !inBlack)
                    want = WHITE;
                else if (x >= v.left && x < v.left + v.width && y >= v.top && y < v.top + v.height) {
                    const uint8_t* p = image.value().Row(y - v.top) + (x - v.left) * 3;
                    want = static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
                }
                ASSERT_EQ(at(x, y), want) << "client pixel " << x << "," << y;
            }
    }
    PlatformResetUser();
    PlatformResetDisplay();
}

// Twice as wide as the room: each picture pixel shows the odd column under its centre.
TEST(HostMainWindowScreen, AReducedPictureSamplesUnderEachPixelsCentre) {
    PlatformResetUser();
    PlatformResetDisplay();
    {
        HostMainWindow window;
        ASSERT_NE(window.handle(), 0);
        RECT client;
        GetClientRect(window.handle(), &client);
        // With a margin of 8 on each side the room is client.right - 16, so this width is halved
        // exactly and the 40 rows become 20.
        int32_t width = 2 * (client.right - 16), height = 40;
        Outcome<Image> image = Image::Allocate(width, height, 1);
        ASSERT_TRUE(image.ok());
        // The values are 10, 60, 200 and 250, the last where both coordinates are odd. The centre
        // of picture pixel x lies at 2 * (x + 0.5) = 2x + 1 in the image, so the right samples are
        // 250 throughout.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.value().Row(y)[x] =
                    static_cast<uint8_t>((x % 2 == 1 ? 200 : 10) + (y % 2 == 1 ? 50 : 0));
        // Selecting the whole image puts the frame outside the picture and leaves its pixels free
        // to compare.
        window.ShowImage(image.value(), Selection{0, 0, height, width});
        const ImageView& v = window.view();
        ASSERT_EQ(v.width, width / 2);
        ASSERT_EQ(v.height, height / 2);
        POINT origin{0, 0};
        ClientToScreen(window.handle(), &origin);
        const uint32_t* screen = DisplayGetFramebuffer().pixels;
        for (int y = 0; y < v.height; ++y)
            for (int x = 0; x < v.width; ++x)
                ASSERT_EQ(screen[static_cast<size_t>(origin.y + v.top + y) * 640 +
                                 static_cast<size_t>(origin.x + v.left + x)],
                          250u * 0x010101u)
                    << x << "," << y;
    }
    PlatformResetUser();
    PlatformResetDisplay();
}

} // namespace
