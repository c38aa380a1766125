// Both previews on the screen for each kind of image the host hands over: every pixel of
// the picture against the host's colour conversion of the bytes it was asked to draw,
// and the whole test dialog against a stored reference picture.
#include "host/plugin_state.h"
#include "host/protocol/plugin_codes.h"
#include "lumograph/image/color_model.h"
#include "platform/user.h"
#include "tests/platform_user/message_log.h"
#include "tests/support/reference_picture.h"
#include "tests/ui/preview_dialog.h"
#include "ui/image_preview.h"
#include <string>

namespace {

constexpr int16_t WIDTH = 270, HEIGHT = 200; // scale 2: a preview of 135 x 100

bool DarkCell(int row, int col) {
    return ((row / 20 + col / 20) % 2) != 0;
}

// Asymmetric and readable once bulged: channel 0 rises to the right over a faint
// checkerboard of 20-pixel cells, channel 1 rises to the bottom, channel 2 is the
// checkerboard, channel 3 (alpha, or black ink) fades to the right; a fifth channel is
// noise that must never show.
uint8_t Pattern(int row, int col, int k) {
    switch (k) {
    case 0:
        return static_cast<uint8_t>(col * 190 / (WIDTH - 1) + (DarkCell(row, col) ? 0 : 65));
    case 1:
        return static_cast<uint8_t>(row * 255 / (HEIGHT - 1));
    case 2:
        return DarkCell(row, col) ? 230 : 30;
    case 3:
        return static_cast<uint8_t>(255 - col * 200 / (WIDTH - 1));
    default:
        return static_cast<uint8_t>((row * 131 + col * 71) * 97);
    }
}

uint8_t OverWhite(int value, int alpha) {
    return static_cast<uint8_t>((value * alpha + 255 * (255 - alpha) + 127) / 255);
}

// What the host shows for the preview's bytes: gray, RGB, RGB over white, or CMYK inks.
uint32_t Shown(const DrawnPicture& picture, int row, int col, int16_t colorModel) {
    auto at = [&](int k) { return static_cast<int>(picture.At(row, col, k)); };
    int r, g, b;
    if (picture.pixelBytes == 1) {
        r = g = b = at(0);
    } else if (picture.pixelBytes == 4 && colorModel == COLOR_CMYK) {
        r = (255 - at(0)) * (255 - at(3)) / 255;
        g = (255 - at(1)) * (255 - at(3)) / 255;
        b = (255 - at(2)) * (255 - at(3)) / 255;
    } else if (picture.pixelBytes == 4 && colorModel == COLOR_RGBA) {
        r = OverWhite(at(0), at(3));
        g = OverWhite(at(1), at(3));
        b = OverWhite(at(2), at(3));
    } else {
        r = at(0);
        g = at(1);
        b = at(2);
    }
    return static_cast<uint32_t>(r << 16 | g << 8 | b);
}

struct ImageKind {
    const char* name; // of the reference picture: images that must look alike share one
    int16_t channels, colorModel, previewChannels;
};

class PreviewScreenTest : public UserScreenTest {
  protected:
    void TearDown() override {
        pluginState = PluginState{};
        UserScreenTest::TearDown();
    }
};

TEST_F(PreviewScreenTest, EachKindOfImageShowsAsTheHostConvertsItsChannels) {
    const ImageKind kinds[] = {
        {"gray", 1, COLOR_GRAY, 1}, {"gray", 2, COLOR_GRAY_ALPHA, 1}, {"rgb", 3, COLOR_RGB, 3},
        {"rgba", 4, COLOR_RGBA, 4}, {"cmyk", 4, COLOR_CMYK, 4},       {"cmyk", 5, COLOR_CMYK, 4},
        {"rgb", 5, COLOR_RGB, 3},
    };
    for (const ImageKind& kind : kinds) {
        TestHostSetup setup;
        setup.top = 30;
        setup.left = 40;
        setup.bottom = 30 + HEIGHT;
        setup.right = 40 + WIDTH;
        setup.channelCount = kind.channels;
        setup.colorModel = kind.colorModel;
        PreviewDialog dialog(setup);
        std::string which = std::string(kind.name) + ", " + std::to_string(kind.channels) + " channels";
        ASSERT_TRUE(dialog.ready()) << which;
        EXPECT_EQ(pluginState.previewChannels, kind.previewChannels) << which;
        for (int row = 0; row < HEIGHT; ++row)
            for (int col = 0; col < WIDTH; ++col)
                for (int k = 0; k < kind.channels; ++k)
                    dialog.host().SetSourceByte(row, col, k, Pattern(row, col, k));
        dialog.Paint(100, MODE_NORMAL);
        ASSERT_EQ(dialog.pictures.size(), 1u) << which;
        const DrawnPicture& picture = dialog.pictures[0];
        ASSERT_EQ(picture.pixelBytes, kind.previewChannels) << which;
        ASSERT_EQ(picture.rows, 100);
        ASSERT_EQ(picture.columns, 135);
        int differ = 0;
        for (int row = 0; row < picture.rows; ++row)
            for (int col = 0; col < picture.columns; ++col) {
                POINT p{static_cast<int16_t>(picture.left + col), static_cast<int16_t>(picture.top + row)};
                ClientToScreen(dialog.window(), &p);
                differ += At(p.x, p.y) != Shown(picture, row, col, kind.colorModel);
            }
        EXPECT_EQ(differ, 0) << which << ": screen pixels that are not the host's conversion of the picture";
        POINT origin{0, 0};
        ClientToScreen(dialog.window(), &origin);
        EXPECT_TRUE(MatchesReference(CutScreen(screen.data(), 640, origin.x, origin.y, DIALOG_W, DIALOG_H),
                                     DOMEWARP_PREVIEW_REFERENCES, std::string("previews-") + kind.name))
            << which;
    }
}

} // namespace
