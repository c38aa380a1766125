// The host's services as the plug-in meets them: a query answers exactly the offered
// services (and the plug-in stops at start when drawing or resampling is missing), the
// interpolation code comes back plus one, and the drawing service converts every colour
// model to the screen's RGB.
#include "host/protocol/plugin_codes.h"
#include "host/protocol/service_records.h"
#include "lumograph/image/color_model.h"
#include "lumograph/session/far_block.h"
#include "lumograph/session/far_pixel_storage.h"
#include "lumograph/session/filter_host.h"
#include "lumograph/session/service_provider.h"
#include "platform/gdi.h"
#include "tests/lumograph/test_images.h"
#include <gtest/gtest.h>
#include <vector>

namespace {
// One 4-byte cell carries both the question and the answer: the value goes in, Dispatch gets the
// cell's far address, and whatever the service left there is read back before the block is
// released.
uint32_t Ask(ServiceProvider& services, int16_t code, uint32_t cellValue) {
    std::unique_ptr<FarBlock> cell = FarBlock::Allocate(4, true);
    cell->As<ServiceCell>().value.set(cellValue);
    services.Dispatch(code, cell->address());
    return cell->As<ServiceCell>().value.get();
}

TEST(Services, AQueryAnswersExactlyTheOfferedServices) {
    ServiceProvider services;
    // These are plain numbers rather than the HOSTSVC names, so the codes' numeric values are
    // pinned as well; 16 is the one that the Offer call below turns off.
    for (uint32_t code : {0u, 2u, 15u, 16u, 19u})
        EXPECT_EQ(Ask(services, HOSTSVC_QUERY, code), 1u) << code;
    // 0x10010 has 0x10, that is 16, in its low 16 bits. Since 16 is offered at this point, an
    // answer of 0 shows that the query compares the whole 32-bit value and does not cut it to an
    // int16_t first.
    for (uint32_t code : {1u, 3u, 17u, 20u, 0x10010u})
        EXPECT_EQ(Ask(services, HOSTSVC_QUERY, code), 0u) << code;
    services.Offer(HOSTSVC_RESAMPLE_2D, false);
    EXPECT_EQ(Ask(services, HOSTSVC_QUERY, 16), 0u);
    // Calling a service that is not offered is refused, not followed.
    EXPECT_TRUE(services.refusal().empty());
    // The answer is ignored here because the outcome is read from the refusal text. That text was
    // checked to be empty just before, so the queries with answer 0 left none and this call alone
    // accounts for it.
    Ask(services, HOSTSVC_RESAMPLE_2D, 0);
    EXPECT_NE(services.refusal().find("does not offer"), std::string::npos);
}

TEST(Services, TheInterpolationCodeComesPlusOne) {
    ServiceProvider services;
    // Nothing has set an interpolation yet, so this pins bilinear as the default; the 0xDEAD going
    // in shows that the service overwrites the cell whatever it held.
    EXPECT_EQ(Ask(services, HOSTSVC_RESAMPLE_PARAM, 0xDEAD), uint32_t{INTERP_BILINEAR + 1});
    services.SetInterpolation(INTERP_NEAREST);
    EXPECT_EQ(Ask(services, HOSTSVC_RESAMPLE_PARAM, 0), 1u);
    services.SetInterpolation(INTERP_BICUBIC);
    EXPECT_EQ(Ask(services, HOSTSVC_RESAMPLE_PARAM, 0), 3u);
}

TEST(Services, WithoutDrawingOrResamplingThePluginStopsAtStart) {
    // Each round opens its own host, so exactly one service is withheld at a time.
    for (int16_t missing : {HOSTSVC_DRAW_PIXELS, HOSTSVC_RESAMPLE_2D}) {
        Outcome<std::unique_ptr<FilterHost>> host = FilterHost::Open(DOMEWARP_PLUGIN_FILE);
        ASSERT_TRUE(host.ok());
        // The offer has to be withdrawn before Apply: opening succeeds regardless, and the failed
        // start is reported by Apply.
        host.value()->services().Offer(missing, false);
        // Counts the resample callbacks; it must stay 0, as the run has to end before any pixels
        // are requested.
        int requests = 0;
        host.value()->services().onResample = [&](int16_t, const uint8_t*) { ++requests; };
        Image image = MakePatternImage(20, 10, COLOR_RGB, AllocateFarPixels);
        Outcome<Image> result = host.value()->Apply(image, FilterRunOptions{});
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.failure().kind, FailureKind::PLUGIN_FAILED);
        EXPECT_NE(result.failure().message.find("start with result 1"), std::string::npos)
            << result.failure().message;
        EXPECT_EQ(requests, 0);
    }
}

// Draws a 3 x 2 pixel map of `model` with `pixelBytes` bytes a pixel at (1, 2) of a test
// screen and answers the screen.
std::vector<uint32_t> Draw(int16_t model, int32_t pixelBytes, const std::vector<uint8_t>& pixels) {
    // The fill colour marks untouched pixels, so a write outside the target rectangle shows up in
    // the caller's check.
    std::vector<uint32_t> screen(8 * 6, 0xABCDEF);
    GdiUseTestScreen(screen.data(), 8, 6, 8);
    RECT clip{0, 0, 8, 6};
    HDC dc = GdiCreateWindowDC(0, 0, &clip);
    // One block holds three records at fixed offsets: the pixel map at 0, the request at 64 and
    // the cell at 128. A record that outgrew its gap would overlap the next. The service follows
    // addresses from cell to request to map to pixels, so both blocks must outlive Dispatch.
    std::unique_ptr<FarBlock> memory = FarBlock::Allocate(256, true);
    std::unique_ptr<FarBlock> bytes = FarBlock::Allocate(pixels.size(), false);
    std::copy(pixels.begin(), pixels.end(), bytes->data());
    auto& map = *reinterpret_cast<PixelMapDesc*>(memory->data());
    map.width.set(3);
    map.height.set(2);
    map.colorModel.set(model);
    // Rows are packed without padding, for example 9 bytes for three RGB pixels.
    map.rowBytes.set(3 * pixelBytes);
    map.pixelBytes.set(pixelBytes);
    // A step of 1 means that a pixel's channels lie next to each other.
    map.planeBytes.set(1);
    map.pixels.set(bytes->address());
    auto& request = *reinterpret_cast<DrawPixelsRequest*>(memory->data() + 64);
    request.sourceRect.bottom.set(2);
    request.sourceRect.right.set(3);
    request.destTop.set(2);
    request.destLeft.set(1);
    request.pixelMap.set(memory->address());
    request.deviceContext.set(dc);
    auto& cell = *reinterpret_cast<ServiceCell*>(memory->data() + 128);
    // Going in, the cell holds the request's address; after Dispatch the same cell must hold 1.
    cell.value.set(memory->address() + 64);
    ServiceProvider services;
    services.Dispatch(HOSTSVC_DRAW_PIXELS, memory->address() + 128);
    EXPECT_TRUE(services.refusal().empty()) << services.refusal();
    EXPECT_EQ(cell.value.get(), 1u);
    GdiReleaseWindowDC(dc);
    // Detaches the test screen before its vector passes to the caller, so that GDI keeps no
    // pointer into it.
    GdiUseTestScreen(nullptr, 0, 0, 0);
    return screen;
}

// `pixels` needs 6 * pixelBytes bytes and `expected` needs 6 entries, since the test indexes
// entries 0 to 5 without a bounds check.
struct DrawCase {
    const char* name;
    int16_t model;
    int32_t pixelBytes;
    std::vector<uint8_t> pixels;    // 3 x 2
    std::vector<uint32_t> expected; // 0x00RRGGBB, row after row
};

class DrawPixels : public ::testing::TestWithParam<DrawCase> {};

TEST_P(DrawPixels, ConvertsToRgbAtThePlaceAsked) {
    const DrawCase& c = GetParam();
    std::vector<uint32_t> screen = Draw(c.model, c.pixelBytes, c.pixels);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            // Half-open ranges matching the 3 x 2 map drawn at (1, 2): columns 1 to 3, rows 2 and
            // 3. Screen pixel (3, 3) takes expected[1 * 3 + 2], the last entry.
            bool inside = x >= 1 && x < 4 && y >= 2 && y < 4;
            uint32_t want = inside ? c.expected[(y - 2) * 3 + (x - 1)] : 0xABCDEF;
            EXPECT_EQ(screen[y * 8 + x], want) << "(" << x << ", " << y << ")";
        }
}

// Halves come out as 0x7F because 255 - 128 = 127: magenta 128 leaves green at 127, black 128
// scales yellow's red and green to 127, and black at alpha 128 lets 127 of the white through. The
// lambda at the end turns each case's name into the test's suffix, so names must be unique and
// keep to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Models, DrawPixels,
    ::testing::Values(
        DrawCase{"gray",
                 COLOR_GRAY,
                 1,
                 {0, 50, 100, 150, 200, 255},
                 {0x000000, 0x323232, 0x646464, 0x969696, 0xC8C8C8, 0xFFFFFF}},
        DrawCase{"rgb",
                 COLOR_RGB,
                 3,
                 {255, 0, 0, 0, 255, 0, 0, 0, 255, 1, 2, 3, 10, 20, 30, 200, 100, 50},
                 {0xFF0000, 0x00FF00, 0x0000FF, 0x010203, 0x0A141E, 0xC86432}},
        // Ink: full cyan, full black, nothing, half magenta, yellow with half black, all.
        DrawCase{"cmyk",
                 COLOR_CMYK,
                 4,
                 {255, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0, 0, 0, 128, 0, 0, 0, 0, 255, 128, 255, 255, 255, 255},
                 {0x00FFFF, 0x000000, 0xFFFFFF, 0xFF7FFF, 0x7F7F00, 0x000000}},
        // Over white: opaque red, transparent, half-transparent black.
        DrawCase{"rgba",
                 COLOR_RGBA,
                 4,
                 {255, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 128, 0, 255, 0, 255, 0, 0, 255, 255, 9, 9, 9, 255},
                 {0xFF0000, 0xFFFFFF, 0x7F7F7F, 0x00FF00, 0x0000FF, 0x090909}},
        // The plug-in previews gray + alpha as one channel of gray.
        DrawCase{"gray_alpha_preview",
                 COLOR_GRAY_ALPHA,
                 1,
                 {0, 1, 2, 3, 4, 5},
                 {0x000000, 0x010101, 0x020202, 0x030303, 0x040404, 0x050505}}),
    [](const auto& info) { return std::string(info.param.name); });
} // namespace
