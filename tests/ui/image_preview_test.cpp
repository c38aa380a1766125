// The image preview on the test dialog: its size and place for a selection, every
// resampling request field by field, the coordinates of every band against the
// double-precision model, the drawn pixels against the source, the interruption by
// pending input, the cases where nothing can be shown, and the clean-up.
#include "engine/profile_table.h"
#include "host/plugin_state.h"
#include "host/protocol/plugin_codes.h"
#include "host/service_scratch.h"
#include "platform/display.h"
#include "platform/kernel.h"
#include "platform/user.h"
#include "tests/engine/profile_model.h"
#include "tests/platform_user/message_log.h"
#include "tests/platform_user/scripted_input.h"
#include "tests/ui/preview_dialog.h"
#include "ui/image_preview.h"
#include <cmath>

namespace {

constexpr uint32_t BLACK = 0x000000;

// Builds a set-up whose selection is width x height pixels: Selection(1000, 500) covers rows 10 to
// 509 and columns 20 to 1019, as right and bottom are exclusive.
TestHostSetup Selection(int16_t width, int16_t height, int16_t channels = 3, int16_t colorModel = 3) {
    TestHostSetup setup;
    // Away from the image's corner, so that selection and image coordinates differ.
    setup.top = 10;
    setup.left = 20;
    setup.bottom = static_cast<int16_t>(10 + height);
    setup.right = static_cast<int16_t>(20 + width);
    setup.channelCount = channels;
    setup.colorModel = colorModel;
    return setup;
}

// Wraps modulo 256: row 8, column 8 gives 389, stored as 133. Neighbours in a row or column always
// differ, so a mask read one pixel off gets another value.
uint8_t MaskPattern(int32_t row, int32_t col) {
    return static_cast<uint8_t>(row * 31 + col * 17 + 5);
}

// Clears the preview's size globals before each test, so the values a test reads come from its own
// rendering, and resets the plugin state before the base class tears the screen down.
class ImagePreviewTest : public UserScreenTest {
  protected:
    void SetUp() override {
        UserScreenTest::SetUp();
        previewScale = previewWidth = previewHeight = 0;
    }
    void TearDown() override {
        pluginState = PluginState{};
        UserScreenTest::TearDown();
    }
    // The screen pixel at (x, y) of the dialog's client area.
    uint32_t InDialog(HWND dialog, int x, int y) const {
        POINT p{static_cast<int16_t>(x), static_cast<int16_t>(y)};
        ClientToScreen(dialog, &p);
        return At(p.x, p.y);
    }
    std::vector<uint32_t> PreviewArea(HWND dialog) const {
        std::vector<uint32_t> pixels;
        for (int y = 0; y < TEMPLATE_AREA_H; ++y)
            for (int x = 0; x < TEMPLATE_AREA_W; ++x)
                pixels.push_back(InDialog(dialog, IMAGE_PLACE_X + x, IMAGE_PLACE_Y + y));
        return pixels;
    }
};

// The offsets are those of the picture, not of its frame, from the top left of the preview's
// place. They are half the space left over, rounded down: 4096 x 3072 at scale 31 gives 132 x 99,
// so (135 - 132) / 2 = 1 and (146 - 99) / 2 = 23.
struct GeometryCase {
    int16_t width, height, areaWidth, areaHeight;
    int16_t scale, previewWidth, previewHeight, offsetX, offsetY;
};

TEST_F(ImagePreviewTest, SizedToTheAreaAndFramedJustOutsideThePicture) {
    const GeometryCase cases[] = {
        // 1000 / 7 = 142 does not fit 135: one step more.
        {1000, 500, 135, 135, 8, 125, 62, 5, 36},
        // Smaller than the area: full size, centred, never enlarged.
        {100, 50, 135, 146, 1, 100, 50, 17, 48},
        {135, 146, 135, 146, 1, 135, 146, 0, 0},
        {136, 10, 135, 146, 2, 68, 5, 33, 70},
        {4096, 3072, 135, 146, 31, 132, 99, 1, 23},
        // One pixel high and wide enough for scale 3: no rows, a frame 2 pixels high.
        {400, 1, 135, 146, 3, 133, 0, 1, 73},
    };
    // The scale is the smallest whole divisor with which both sides fit: 4096 / 30 = 136 is still
    // wider than 135, 4096 / 31 = 132 fits. The preview's sides are the quotients rounded down,
    // which is how one row at scale 3 becomes none.
    for (const GeometryCase& c : cases) {
        PreviewDialog dialog(Selection(c.width, c.height), c.areaWidth, c.areaHeight);
        ASSERT_TRUE(dialog.ready());
        dialog.Paint(0, MODE_NORMAL);
        std::string which = std::to_string(c.width) + " x " + std::to_string(c.height);
        EXPECT_EQ(previewScale, c.scale) << which;
        EXPECT_EQ(previewWidth, c.previewWidth) << which;
        EXPECT_EQ(previewHeight, c.previewHeight) << which;
        const PixelMapDesc& map = PreviewPixelMap();
        EXPECT_EQ(map.reserved0.get(), 0);
        EXPECT_EQ(map.reserved4.get(), 0);
        EXPECT_EQ(map.reserved8.get(), 0);
        EXPECT_EQ(map.width.get(), c.previewWidth) << which;
        EXPECT_EQ(map.height.get(), c.previewHeight) << which;
        EXPECT_EQ(map.colorModel.get(), 3);
        EXPECT_EQ(map.rowBytes.get(), 3 * c.previewWidth) << which;
        EXPECT_EQ(map.pixelBytes.get(), 3);
        EXPECT_EQ(map.planeBytes.get(), 1);
        EXPECT_EQ(map.pixels.get(), 0u) << "no picture outside a rendering";
        const LongRect& rect = PreviewSourceRect();
        EXPECT_EQ(rect.top.get(), 0);
        EXPECT_EQ(rect.left.get(), 0);
        EXPECT_EQ(rect.bottom.get(), c.previewHeight) << which;
        EXPECT_EQ(rect.right.get(), c.previewWidth) << which;

        // The frame: one black pixel all round the picture's place; nothing else of it.
        int left = IMAGE_PLACE_X + c.offsetX - 1, top = IMAGE_PLACE_Y + c.offsetY - 1;
        int right = IMAGE_PLACE_X + c.offsetX + c.previewWidth,
            bottom = IMAGE_PLACE_Y + c.offsetY + c.previewHeight;
        for (int x = left; x <= right; ++x) {
            EXPECT_EQ(InDialog(dialog.window(), x, top), BLACK) << which << ": top edge at " << x;
            EXPECT_EQ(InDialog(dialog.window(), x, bottom), BLACK) << which << ": bottom edge at " << x;
            EXPECT_NE(InDialog(dialog.window(), x, top - 1), BLACK) << which << ": above at " << x;
        }
        for (int y = top; y <= bottom; ++y) {
            EXPECT_EQ(InDialog(dialog.window(), left, y), BLACK) << which << ": left edge at " << y;
            EXPECT_EQ(InDialog(dialog.window(), right, y), BLACK) << which << ": right edge at " << y;
            EXPECT_NE(InDialog(dialog.window(), left - 1, y), BLACK) << which << ": left of it at " << y;
        }
        if (c.previewHeight == 0) {
            EXPECT_EQ(bottom - top + 1, 2) << "the frame alone";
            EXPECT_EQ(dialog.host().CountServiceCalls(HOSTSVC_RESAMPLE_2D), 0);
            EXPECT_TRUE(dialog.pictures.empty());
        } else {
            ASSERT_EQ(dialog.pictures.size(), 1u) << which;
            EXPECT_EQ(dialog.pictures[0].left, left + 1) << which << ": drawn inside the frame";
            EXPECT_EQ(dialog.pictures[0].top, top + 1) << which;
        }
    }
}

// What service 16 asked for, with the coordinates it was given.
struct Band {
    ResampleRequest request;
    std::vector<int32_t> coords; // rows x columns pairs, vertical first
};

// Collects every resampling request and copies its coordinates while the call lasts.
std::vector<Band>* RecordBands(PreviewDialog& dialog) {
    // The caller owns the vector, while the installed callback keeps the bare pointer, so the
    // vector has to outlive the renderings it records. The handler found in place is called after
    // the recording, and the dialog's own handling goes on as before.
    auto* bands = new std::vector<Band>;
    auto draw = dialog.host().afterService;
    dialog.host().afterService = [bands, draw](const RecordedServiceCall& call) {
        if (call.code == HOSTSVC_RESAMPLE_2D) {
            Band band{call.RequestAs<ResampleRequest>(), {}};
            // There is one pair for each target pixel, made of two 32-bit values, hence 8 bytes a
            // pair. The copy must be made during the call, as the next band is written to the same
            // buffer.
            auto pairs = static_cast<DWORD>(band.request.rows.get() * band.request.columns.get());
            const auto* fields = static_cast<const le32*>(FarToNative(band.request.coords.get(), pairs * 8));
            EXPECT_NE(fields, nullptr);
            for (DWORD i = 0; fields && i < 2 * pairs; ++i)
                band.coords.push_back(fields[i].get());
            bands->push_back(std::move(band));
        }
        if (draw)
            draw(call);
    };
    return bands;
}

TEST_F(ImagePreviewTest, TwoBandsOfSixtyFiveAndFiftyFiveRowsOneRequestPerChannel) {
    // 1000 x 960 in 135 x 135: scale 8, a preview of 125 x 120; 8192 / 125 = 65 rows fit
    // the coordinate buffer of 128 x 64 tiles.
    PreviewDialog dialog(Selection(1000, 960), 135, 135);
    ASSERT_TRUE(dialog.ready());
    std::unique_ptr<std::vector<Band>> bands(RecordBands(dialog));
    dialog.Paint(37, MODE_NORMAL);
    ASSERT_EQ(previewWidth, 125);
    ASSERT_EQ(previewHeight, 120);
    ASSERT_EQ(bands->size(), 6u);
    ASSERT_EQ(dialog.pictures.size(), 1u);
    const FilterParamBlock& block = dialog.host().block();
    // The drawing request has to be the last call recorded. Its pixel map is read from the copy
    // kept with the call, because the live descriptor's pixel pointer is zero again once the
    // rendering has ended.
    FARPTR picture = dialog.host().serviceCalls.back().RequestAs<DrawPixelsRequest>().pixelMap.get();
    ASSERT_NE(picture, 0u);
    PixelMapDesc map{};
    std::memcpy(&map, dialog.host().serviceCalls.back().pixelMap.data(), sizeof map);
    FARPTR buffer = map.pixels.get();
    // The second band starts 65 * 375 = 24375 bytes into the picture, a row being 125 pixels of 3
    // bytes.
    const int16_t firstRows[] = {0, 65}, rows[] = {65, 55};
    for (int b = 0; b < 2; ++b)
        for (int k = 0; k < 3; ++k) {
            // Requests come band by band with the channels inside, so band 1, channel 2 is entry
            // 5.
            const ResampleRequest& r = (*bands)[b * 3 + k].request;
            std::string which = "band " + std::to_string(b) + ", channel " + std::to_string(k);
            EXPECT_EQ(r.coords.get(), pluginState.coordBuffer) << which;
            EXPECT_EQ(r.source.get(), FarAdd(block.sourcePixels.get(), k)) << which;
            EXPECT_EQ(r.target.get(), FarAdd(buffer, firstRows[b] * 375 + k)) << which;
            EXPECT_EQ(r.rows.get(), rows[b]) << which;
            EXPECT_EQ(r.columns.get(), 125) << which;
            EXPECT_EQ(r.sourceRowStep.get(), dialog.host().pixelRowStride()) << which;
            EXPECT_EQ(r.sourceColumnStep.get(), 3) << which;
            EXPECT_EQ(r.targetRowStep.get(), 375) << which;
            EXPECT_EQ(r.targetColumnStep.get(), 3) << which;
            EXPECT_EQ(r.sourceTop.get(), 0) << which;
            EXPECT_EQ(r.sourceBottom.get(), 960) << which;
            EXPECT_EQ(r.sourceLeft.get(), 0) << which;
            EXPECT_EQ(r.sourceRight.get(), 1000) << which;
            EXPECT_EQ(r.resampleParam.get(), 0) << which << ": service 2 answered 1";
        }
    EXPECT_EQ(CurrentSettings().profileTable.get(), 0u) << "the rendering's table is released";
}

struct ModelCase {
    int16_t width, height, areaWidth, areaHeight, amount, mode;
    bool mask;
};

// Two checks are chained by the recorded coordinates: these are held against the model, then the
// drawn bytes against the source at those same coordinates. A failure of the first alone points to
// the mapping, of the second alone to the sampling or the picture buffer.
TEST_F(ImagePreviewTest, EveryBandsCoordinatesFollowTheModelAndThePixelsTheSource) {
    // Wide and tall, odd and even sides, one band and two, with and without the mask.
    const ModelCase cases[] = {
        {1000, 960, 135, 135, 100, MODE_NORMAL, false},  {1000, 960, 135, 135, -100, MODE_NORMAL, true},
        {301, 77, 135, 146, 37, MODE_HORIZONTAL, false}, {301, 77, 135, 146, -37, MODE_VERTICAL, true},
        {77, 301, 135, 146, 100, MODE_VERTICAL, false},  {77, 301, 135, 146, -100, MODE_HORIZONTAL, true},
        {120, 120, 135, 146, 0, MODE_NORMAL, false},     {121, 121, 135, 146, 0, MODE_NORMAL, true},
        {120, 90, 135, 146, 0, MODE_VERTICAL, false},    {500, 499, 135, 146, 60, MODE_NORMAL, true},
    };
    for (const ModelCase& c : cases) {
        TestHostSetup setup = Selection(c.width, c.height);
        setup.maskAvailable = c.mask ? 1 : 0;
        PreviewDialog dialog(setup, c.areaWidth, c.areaHeight);
        ASSERT_TRUE(dialog.ready());
        TestHost& host = dialog.host();
        for (int32_t r = 0; c.mask && r < c.height; ++r)
            for (int32_t col = 0; col < c.width; ++col)
                host.SetMaskByte(r, col, MaskPattern(r, col));
        std::unique_ptr<std::vector<Band>> bands(RecordBands(dialog));
        dialog.Paint(c.amount, c.mode);
        std::string which = std::to_string(c.width) + " x " + std::to_string(c.height) + ", amount " +
                            std::to_string(c.amount) + ", mode " + std::to_string(c.mode) +
                            (c.mask ? ", mask" : "");
        ASSERT_EQ(dialog.pictures.size(), 1u) << which;
        const DrawnPicture& picture = dialog.pictures[0];
        int s = previewScale;
        ProfileModel model(c.width, c.height, c.amount, pluginState.widthPerHeight,
                           pluginState.heightPerWidth);
        // The preview's centre is half the area exactly: half a pixel further along an odd side.
        double shiftV = (c.height & 1) * 0.5, shiftH = (c.width & 1) * 0.5;
        // Counts preview rows across the bands, while i below restarts in each band.
        int y = 0;
        // Largest deviation on either axis, in source pixels. Its limit grows with the longer
        // side: 0.1 for 1000 x 960, 0.0121 for 121 x 121.
        double worst = 0;
        int mismatched = 0;
        // The three requests of a band share the coordinate buffer, so the coordinates copied at
        // the first serve to check the three channels.
        for (size_t b = 0; b < bands->size(); b += 3) {
            const Band& band = (*bands)[b];
            for (int i = 0; i < band.request.rows.get(); ++i, ++y)
                for (int x = 0; x < previewWidth; ++x) {
                    // Pixel x of band row i is pair i * previewWidth + x: with 125 columns, row 2,
                    // pixel 3 is pair 253, held in entries 506 and 507.
                    int32_t v = band.coords[2 * (i * previewWidth + x)];
                    int32_t h = band.coords[2 * (i * previewWidth + x) + 1];
                    // Preview pixel (y, x) stands for the source pixel at (s * y, s * x), the top
                    // left of its s x s block. The mask is taken there too, and -1 means there is
                    // none.
                    ModelPoint p = model.Map(s * y, s * x, c.mode, c.mask ? MaskPattern(s * y, s * x) : -1);
                    worst = std::max(
                        {worst, std::abs(v / 65536.0 - p.v - shiftV), std::abs(h / 65536.0 - p.h - shiftH)});
                    // Nearest sampling of those coordinates, clamped to the area.
                    int row = std::clamp(static_cast<int>((int64_t{v} + 0x8000) >> 16), 0, c.height - 1);
                    // Adding half before the shift rounds to the nearest pixel: 2.5 is 0x28000 and
                    // gives 3, -0.25 gives 0. The sum is made in 64 bits because a coordinate near
                    // the top of the 32-bit range would overflow. The clamp repeats the edge pixel
                    // for coordinates outside the selection.
                    int col = std::clamp(static_cast<int>((int64_t{h} + 0x8000) >> 16), 0, c.width - 1);
                    for (int k = 0; k < 3; ++k)
                        mismatched += picture.At(y, x, k) != host.SourceByte(row, col, k);
                }
        }
        // A band lost or cut short would leave y below the preview's height, which the loops alone
        // would not notice.
        EXPECT_EQ(y, previewHeight) << which << ": rows covered by the bands";
        // The fixed-point rounding alone, as in the engine's own agreement with the model:
        // the table's normalised radius has 16 fraction bits whatever the size, and
        // arcsin's slope at the rim magnifies it (0.068 pixel for 1000 x 960 at amount 100).
        EXPECT_LT(worst, std::max(c.width, c.height) / 10000.0) << which;
        EXPECT_EQ(mismatched, 0) << which << ": drawn bytes that are not the source's at their coordinates";
        // Among the cases this selects 120 x 120 without a mask, shown at scale 1: preview row 3,
        // pixel 5 must read exactly 3 << 16 and 5 << 16, with no allowance for rounding.
        if (c.amount == 0 && !c.mask && c.width == c.height) {
            // The undistorted samples: the top-left pixel of each block, whole pixels.
            EXPECT_EQ((*bands)[0].coords[2 * (3 * previewWidth + 5)], (3 * s) << 16) << which;
            EXPECT_EQ((*bands)[0].coords[2 * (3 * previewWidth + 5) + 1], (5 * s) << 16) << which;
        }
    }
}

// At scale 2 the 200 x 100 selection becomes 100 x 50, which fits in one band. The two colour
// models differ in the number of channels shown, 3 or 4 out of 5.
TEST_F(ImagePreviewTest, ShowsOnlyTheFirstPreviewChannelsOfAFiveChannelImage) {
    for (int16_t colorModel : {3, 4}) {
        PreviewDialog dialog(Selection(200, 100, 5, colorModel));
        ASSERT_TRUE(dialog.ready());
        int16_t shown = colorModel == 4 ? 4 : 3;
        ASSERT_EQ(pluginState.previewChannels, shown);
        dialog.Paint(100, MODE_NORMAL);
        ASSERT_EQ(dialog.host().CountServiceCalls(HOSTSVC_RESAMPLE_2D), shown)
            << "one band, one call a channel";
        int k = 0;
        for (const RecordedServiceCall& call : dialog.host().serviceCalls) {
            if (call.code != HOSTSVC_RESAMPLE_2D)
                continue;
            auto r = call.RequestAs<ResampleRequest>();
            EXPECT_EQ(r.source.get(), FarAdd(dialog.host().block().sourcePixels.get(), k));
            // The source step passes over the channels not shown, while the target packs those
            // shown without gaps, so a row of 100 pixels takes 300 or 400 bytes.
            EXPECT_EQ(r.sourceColumnStep.get(), 5);
            EXPECT_EQ(r.targetColumnStep.get(), shown);
            EXPECT_EQ(r.targetRowStep.get(), shown * previewWidth);
            ++k;
        }
        EXPECT_EQ(PreviewPixelMap().pixelBytes.get(), shown);
        EXPECT_EQ(PreviewPixelMap().colorModel.get(), colorModel);
    }
}

TEST_F(ImagePreviewTest, PendingInputAbandonsTheRenderingAndLeavesTheFormerPicture) {
    struct Case {
        const char* what;
        int interruptAfterCalls; // service 16 calls served before the input comes; -1: before the rendering
        bool mouse;
        bool releaseOnly;
    };
    // Three calls complete the first band, one for each channel, so input queued after the third
    // is met where the second band begins.
    const Case cases[] = {
        {"a key press before the first row", -1, false, false},
        {"a mouse button before the first row", -1, true, false},
        {"a key press before the second band's first row", 3, false, false},
        {"a mouse button before the second band's first row", 3, true, false},
    };
    for (const Case& c : cases) {
        UseInputScript("");
        PreviewDialog dialog(Selection(1000, 960), 135, 135);
        ASSERT_TRUE(dialog.ready());
        dialog.Paint(0, MODE_NORMAL);
        RunQueue();
        ASSERT_EQ(dialog.pictures.size(), 1u);
        std::vector<uint32_t> former = PreviewArea(dialog.window());
        // Baseline for the release check, taken after the first rendering so that it includes what
        // stays allocated between renderings, such as the coordinate buffer.
        DWORD blocks = PlatformLiveBlockCount();
        dialog.host().ClearRecords();
        int calls = 0;
        auto draw = dialog.host().afterService;
        auto queueInput = [&c] {
            if (c.mouse)
                ScriptButtonDown(300, 300, false, 0);
            else
                ScriptKeyDown('A', false, false, 0);
            DisplayWaitForInput(); // the clock reaches it: it is due
        };
        // Runs inside the rendering: after the chosen resampling call it queues the input, then
        // hands the call on as before. With -1 the count never matches, and the input is queued
        // ahead of the rendering instead. The references it captures belong to this round of the
        // loop, so it must be replaced before another rendering outside the round.
        dialog.host().afterService = [&](const RecordedServiceCall& call) {
            if (call.code == HOSTSVC_RESAMPLE_2D && ++calls == c.interruptAfterCalls)
                queueInput();
            draw(call);
        };
        if (c.interruptAfterCalls < 0)
            queueInput();
        dialog.Render(100, MODE_NORMAL);
        // Either nothing or the complete first band has been resampled: 0 or 3 calls, where a full
        // rendering makes 6.
        EXPECT_EQ(dialog.host().CountServiceCalls(HOSTSVC_RESAMPLE_2D), std::max(0, c.interruptAfterCalls))
            << c.what;
        // Drawing comes after the last band, so an abandoned rendering puts no part of itself on
        // the screen.
        EXPECT_EQ(dialog.host().CountServiceCalls(HOSTSVC_DRAW_PIXELS), 0) << c.what;
        EXPECT_EQ(PreviewArea(dialog.window()), former) << c.what << ": the former picture stays";
        EXPECT_EQ(PlatformLiveBlockCount(), blocks) << c.what << ": buffer and table released";
        EXPECT_EQ(CurrentSettings().profileTable.get(), 0u) << c.what;
        // Being interrupted is not an error: there is no message and the result code stays 0.
        EXPECT_TRUE(TestSystemCalls().messageBoxes.empty()) << c.what;
        EXPECT_EQ(pluginState.resultCode, 0) << c.what;
        // The input is still queued for the dialog's loop; once it is handled the next
        // rendering draws the new picture, which differs from the former.
        RunQueue();
        dialog.host().afterService = draw;
        dialog.Render(100, MODE_NORMAL);
        EXPECT_EQ(dialog.host().CountServiceCalls(HOSTSVC_DRAW_PIXELS), 1) << c.what;
        EXPECT_NE(PreviewArea(dialog.window()), former) << c.what;
    }
}

TEST_F(ImagePreviewTest, AKeyReleaseAloneDoesNotInterrupt) {
    PreviewDialog dialog(Selection(1000, 960), 135, 135);
    ASSERT_TRUE(dialog.ready());
    dialog.Paint(0, MODE_NORMAL);
    RunQueue();
    dialog.host().ClearRecords();
    ScriptKeyUp('A', false, false, 0);
    // Makes the release due before the rendering starts, so the rendering meets it in the queue
    // rather than finishing ahead of it.
    DisplayWaitForInput();
    dialog.Render(100, MODE_NORMAL);
    EXPECT_EQ(dialog.host().CountServiceCalls(HOSTSVC_RESAMPLE_2D), 6);
    EXPECT_EQ(dialog.host().CountServiceCalls(HOSTSVC_DRAW_PIXELS), 1);
}

// At 130 pixels the row fits the 135 of the preview's place and stays at scale 1, but the buffer's
// 128 pairs hold no complete row of it, so there is no band to compute.
TEST_F(ImagePreviewTest, ARowWiderThanTheCoordinateBufferShowsOnlyTheEmptyFrame) {
    // One pixel high: tiles of 128 x 1, and a preview row of 130 pixels does not fit.
    PreviewDialog dialog(Selection(130, 1));
    ASSERT_TRUE(dialog.ready());
    DWORD blocks = PlatformLiveBlockCount();
    dialog.Paint(100, MODE_NORMAL);
    EXPECT_EQ(previewWidth, 130);
    EXPECT_EQ(previewHeight, 1);
    EXPECT_EQ(dialog.host().CountServiceCalls(HOSTSVC_RESAMPLE_2D), 0);
    EXPECT_TRUE(dialog.pictures.empty());
    EXPECT_EQ(PlatformLiveBlockCount(), blocks);
    // The frame around the one empty row.
    int top = IMAGE_PLACE_Y + 71, left = IMAGE_PLACE_X + 1;
    // The frame's corner follows from centring 130 x 1 in 135 x 146: (146 - 1) / 2 - 1 = 71 and
    // (135 - 130) / 2 - 1 = 1. With one row and 130 columns inside, the lower edge is 2 rows below
    // the top one and the right edge 131 columns from the left one.
    uint32_t inside = InDialog(dialog.window(), left + 1, top + 1);
    EXPECT_NE(inside, BLACK);
    EXPECT_EQ(InDialog(dialog.window(), left, top + 1), BLACK);
    EXPECT_EQ(InDialog(dialog.window(), left + 1, top), BLACK);
    EXPECT_EQ(InDialog(dialog.window(), left + 1, top + 2), BLACK);
    EXPECT_EQ(InDialog(dialog.window(), left + 131, top + 1), BLACK);
}

// Each round starts with a complete painting, so the failure hits a later rendering, with the
// dialog and the coordinate buffer already in place.
TEST_F(ImagePreviewTest, ShortMemoryDrawsNothingAndKeepsNothing) {
    // The first allocation of a rendering is the preview buffer, the second the table.
    for (int failing : {1, 2}) {
        PreviewDialog dialog(Selection(300, 200));
        ASSERT_TRUE(dialog.ready());
        dialog.Paint(0, MODE_NORMAL);
        dialog.host().ClearRecords();
        dialog.pictures.clear();
        DWORD blocks = PlatformLiveBlockCount();
        FARPTR coordBuffer = pluginState.coordBuffer;
        // The count starts here, so nothing that allocates may come between this line and the
        // rendering. Passing 0 afterwards switches the failing off before the checks, which may
        // allocate themselves.
        PlatformFailNthAllocation(failing);
        dialog.Render(100, MODE_NORMAL);
        PlatformFailNthAllocation(0);
        EXPECT_EQ(dialog.host().CountServiceCalls(HOSTSVC_RESAMPLE_2D), 0) << failing;
        EXPECT_TRUE(dialog.pictures.empty()) << failing;
        EXPECT_EQ(CurrentSettings().profileTable.get(), 0u) << failing;
        // With the preview buffer refused, the rendering ends before a table is built, and the
        // coordinate buffer stays for the next one.
        if (failing == 1) {
            EXPECT_EQ(PlatformLiveBlockCount(), blocks);
            EXPECT_EQ(pluginState.coordBuffer, coordBuffer);
            continue;
        }
        // The table builder's failure releases the coordinate buffer, as it does in a run.
        EXPECT_EQ(pluginState.resultCode, ERR_NO_MEMORY);
        EXPECT_EQ(pluginState.coordBuffer, 0u);
        // One block fewer than before: the coordinate buffer is gone, and the preview buffer
        // obtained by the failed rendering has been released too.
        EXPECT_EQ(PlatformLiveBlockCount(), blocks - 1);
        // A later rendering has no buffer to write into: it shows nothing rather than fault.
        dialog.Render(50, MODE_NORMAL);
        EXPECT_EQ(dialog.host().CountServiceCalls(HOSTSVC_RESAMPLE_2D), 0);
        EXPECT_TRUE(dialog.pictures.empty());
        EXPECT_EQ(PlatformLiveBlockCount(), blocks - 1);
    }
}

} // namespace
