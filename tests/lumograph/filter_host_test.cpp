// Whole runs through the real plug-in module: identity at amount 0, nearest sampling at
// exactly the engine's positions, the selection and the mask respected, colour models
// kept, settings kept from run to run, and the plug-in's interpolation code handed back.
#include "host/protocol/plugin_codes.h"
#include "host/protocol/service_records.h"
#include "lumograph/session/cancel_signal.h"
#include "lumograph/session/far_pixel_storage.h"
#include "lumograph/session/filter_host.h"
#include "lumograph/session/plugin_catalog.h"
#include "lumograph/session/run_limits.h"
#include "platform/kernel.h"
#include "tests/lumograph/temp_folder.h"
#include "tests/lumograph/test_images.h"
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>

namespace {
// The tests load the plug-in into a FilterHost, build an image in memory, run it through Apply and
// compare the result with the input or with a second run. OpenPlugin and Filter record a failure
// without ending the test and return null or an empty image, so each caller asserts the host
// before using it. The host carries state from run to run: the stored settings, the interpolation,
// the resample callback and the count of kept channels. Tests that expect a refusal use a new host
// and check that it has stored no settings, which shows that the plug-in was not reached.
std::unique_ptr<FilterHost> OpenPlugin() {
    Outcome<std::unique_ptr<FilterHost>> host = FilterHost::Open(DOMEWARP_PLUGIN_FILE);
    EXPECT_TRUE(host.ok()) << (host.ok() ? "" : host.failure().message);
    return host.ok() ? std::move(host.value()) : nullptr;
}

// Runs the filter where success is expected and moves the image out of the outcome. Tests that
// expect a failure call Apply themselves, as this would report it as an error.
Image Filter(FilterHost& host, const Image& image, const FilterRunOptions& options) {
    Outcome<Image> result = host.Apply(image, options);
    EXPECT_TRUE(result.ok()) << (result.ok() ? "" : result.failure().message);
    return result.ok() ? std::move(result.value()) : Image();
}

// Pixels (x, y) of `a` and `b` that differ, over the whole image.
int DifferingPixels(const Image& a, const Image& b, const Selection& inside, bool countInside) {
    // Both images must have the same size and colour model: the loops and the compared length come
    // from `a` alone.
    int differing = 0;
    for (int32_t y = 0; y < a.height(); ++y)
        for (int32_t x = 0; x < a.width(); ++x) {
            // Bottom and right are exclusive, so Selection{5, 15, 85, 190} covers rows 5..84 and
            // columns 15..189.
            bool in = y >= inside.top && y < inside.bottom && x >= inside.left && x < inside.right;
            // With `countInside` false the test turns round and counts changes outside the area. A
            // pixel counts once, however many of its channels differ.
            if (in == countInside &&
                std::memcmp(a.Row(y) + x * a.channels(), b.Row(y) + x * b.channels(), a.channels()) != 0)
                ++differing;
        }
    return differing;
}

TEST(FilterRuns, AmountZeroOnASquareSelectionGivesTheInputBack) {
    auto host = OpenPlugin();
    ASSERT_TRUE(host);
    Image image = MakePatternImage(300, 150, COLOR_RGB, AllocateFarPixels);
    FilterRunOptions options;
    options.amount = 0;
    options.selection = Selection{10, 20, 140, 150}; // 130 x 130, several tiles
    Image result = Filter(*host, image, options);
    // The whole image is compared, so this also covers the pixels around the selection and the
    // seams between tiles.
    EXPECT_TRUE(SameImage(image, result));
}

TEST(FilterRuns, NearestSamplesExactlyThePixelTheEngineNames) {
    auto host = OpenPlugin();
    ASSERT_TRUE(host);
    // Nearest copies one source pixel per target pixel without blending, which lets the result be
    // checked byte for byte.
    host->services().SetInterpolation(INTERP_NEAREST);
    // Channel 0 holds the column, channel 1 the row, channel 2 both: every pixel is unique.
    const int32_t width = 200, height = 90;
    Outcome<Image> made = Image::Allocate(width, height, COLOR_RGB, AllocateFarPixels);
    ASSERT_TRUE(made.ok());
    Image& image = made.value();
    // Columns up to 199 and rows up to 89 fit a byte, so channels 0 and 1 name the source pixel
    // without wrapping. Channel 2 does wrap, which is harmless as it need not be unique.
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            uint8_t* p = image.Row(y) + 3 * x;
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y);
            p[2] = static_cast<uint8_t>(x * 7 + y * 13);
        }
    const Selection selection{5, 15, 85, 190};
    struct Expected {
        int32_t row, column, sourceRow, sourceColumn;
    };
    std::vector<Expected> expected;
    const FilterHost& view = *host;
    // The callback runs while Apply is at work and notes, for each target pixel, the source pixel
    // that the request names. It holds references to `expected` and `selection`, so both must live
    // through the run. A failed ASSERT in it leaves the callback, not the test.
    host->services().onResample = [&](int16_t code, const uint8_t* record) {
        ASSERT_EQ(code, HOSTSVC_RESAMPLE_2D);
        ResampleRequest request;
        std::memcpy(&request, record, sizeof request);
        EXPECT_EQ(request.resampleParam.get(), INTERP_NEAREST);
        // The first channel's request starts at the tile's own source pointer; the other channels
        // start at later bytes. Without this return each pixel would be listed three times and the
        // size check below would fail.
        if (request.source.get() != view.paramBlockRecord().sourcePixels.get())
            return; // channels 1 and 2 use the same positions
        // The target area is in image coordinates, while the positions count from the selection's
        // corner. That is why the selection's top and left are added to the source pixel but not
        // to the target pixel.
        const HostRect& tile = view.paramBlockRecord().targetArea;
        int32_t rows = request.rows.get(), columns = request.columns.get();
        // A position takes 8 bytes, the row first and the column second, and the tile's rows
        // follow each other without gaps. The far pointer must be translated before it can be read
        // here.
        auto* positions = static_cast<const uint8_t*>(FarToNative(request.coords.get(), rows * columns * 8));
        ASSERT_NE(positions, nullptr);
        for (int32_t r = 0; r < rows; ++r)
            for (int32_t c = 0; c < columns; ++c) {
                int32_t v, h;
                std::memcpy(&v, positions + 8 * (r * columns + c), 4);
                std::memcpy(&h, positions + 8 * (r * columns + c) + 4, 4);
                // Adding 0x8000 before the shift rounds halves up: row 1.5 is 98304, plus 32768
                // makes 131072, and the shift gives 2. The clamp keeps the result within the
                // selection, here rows 0..79.
                int32_t sourceRow = std::clamp((v + 0x8000) >> 16, 0, selection.bottom - selection.top - 1);
                int32_t sourceColumn =
                    std::clamp((h + 0x8000) >> 16, 0, selection.right - selection.left - 1);
                expected.push_back({tile.top.get() + r, tile.left.get() + c, selection.top + sourceRow,
                                    selection.left + sourceColumn});
            }
    };
    FilterRunOptions options;
    options.amount = 100;
    options.selection = selection;
    Image result = Filter(*host, image, options);
    // The selection is 80 rows by 175 columns, or 14000 pixels. A tile left out or requested twice
    // would change the count.
    ASSERT_EQ(expected.size(), size_t{80 * 175});
    int moved = 0;
    for (const Expected& e : expected) {
        const uint8_t* got = result.Row(e.row) + 3 * e.column;
        const uint8_t* want = image.Row(e.sourceRow) + 3 * e.sourceColumn;
        ASSERT_EQ(std::memcmp(got, want, 3), 0)
            << "pixel (" << e.column << ", " << e.row << ") should come from (" << e.sourceColumn << ", "
            << e.sourceRow << ")";
        // Counts the pixels whose source is somewhere else. Without this check a filter that
        // copied its input would pass the loop.
        moved += e.row != e.sourceRow || e.column != e.sourceColumn;
    }
    EXPECT_GT(moved, 1000) << "the bulge should move most pixels";
    EXPECT_EQ(DifferingPixels(image, result, selection, false), 0) << "pixels outside the selection changed";
}

TEST(FilterRuns, PixelsOutsideTheSelectionAreUntouched) {
    auto host = OpenPlugin();
    ASSERT_TRUE(host);
    Image image = MakePatternImage(160, 100, COLOR_RGBA, AllocateFarPixels);
    const Selection selection{7, 30, 91, 151};
    FilterRunOptions options;
    options.selection = selection;
    Image result = Filter(*host, image, options);
    // Both counts are needed: the first shows that nothing leaked out of the selection, the second
    // that the filter did work on its 84 x 121 pixels.
    EXPECT_EQ(DifferingPixels(image, result, selection, false), 0);
    EXPECT_GT(DifferingPixels(image, result, selection, true), 1000);
}

TEST(FilterRuns, AMaskOfZerosLeavesTheImageUnchangedAndASuppressedMaskIsNotUsed) {
    auto host = OpenPlugin();
    ASSERT_TRUE(host);
    Image image = MakePatternImage(120, 120, COLOR_RGB, AllocateFarPixels);
    Outcome<Image> mask = Image::Allocate(120, 120, COLOR_GRAY, AllocateFarPixels);
    ASSERT_TRUE(mask.ok());
    // The zeros are written here, so the test doesn't depend on what a new image contains.
    std::memset(mask.value().pixels(), 0, mask.value().byteCount());
    FilterRunOptions options;
    // The options hold a pointer to the mask, so the mask has to stay alive until the last Apply
    // that uses it.
    options.mask = &mask.value();
    Image masked = Filter(*host, image, options);
    EXPECT_TRUE(SameImage(image, masked));
    // The same zero mask stays set. If the flag had no effect, this run too would return the input
    // and the count would be 0.
    options.ignoreMask = true;
    Image suppressed = Filter(*host, image, options);
    EXPECT_GT(DifferingPixels(image, suppressed, Selection{0, 0, 120, 120}, true), 1000);
}

TEST(FilterRuns, AMaskWeightsTheEffectPixelByPixel) {
    auto host = OpenPlugin();
    ASSERT_TRUE(host);
    Image image = MakePatternImage(100, 100, COLOR_GRAY, AllocateFarPixels);
    // Left half selected, right half not.
    Outcome<Image> mask = Image::Allocate(100, 100, COLOR_GRAY, AllocateFarPixels);
    ASSERT_TRUE(mask.ok());
    // The step lies between columns 49 and 50, so a mask read one column off would show as changed
    // pixels in the right half.
    for (int32_t y = 0; y < 100; ++y)
        for (int32_t x = 0; x < 100; ++x)
            mask.value().Row(y)[x] = x < 50 ? 255 : 0;
    FilterRunOptions options;
    options.mask = &mask.value();
    Image result = Filter(*host, image, options);
    EXPECT_EQ(DifferingPixels(image, result, Selection{0, 50, 100, 100}, true), 0);
    EXPECT_GT(DifferingPixels(image, result, Selection{0, 0, 100, 50}, true), 500);
}

TEST(FilterRuns, EveryColourModelKeepsItsChannels) {
    auto host = OpenPlugin();
    ASSERT_TRUE(host);
    for (int16_t model : {COLOR_GRAY, COLOR_GRAY_ALPHA, COLOR_RGB, COLOR_RGBA, COLOR_CMYK}) {
        Image image = MakePatternImage(90, 70, model, AllocateFarPixels);
        // The last channel constant: a channel mix-up would break it.
        const int16_t channels = image.channels();
        // A gray image has one channel, and making it constant would leave the filter nothing
        // visible to change, so it keeps its pattern.
        if (channels > 1) {
            // Starts at the last channel of the first pixel and steps a whole pixel at a time:
            // bytes 3, 7, 11 for RGBA. Any blend of equal values gives 200 again, so another value
            // in the result must come from a different channel.
            for (size_t i = channels - 1; i < image.byteCount(); i += channels)
                image.pixels()[i] = 200;
        }
        Image result = Filter(*host, image, FilterRunOptions{});
        ASSERT_EQ(result.colorModel(), model);
        ASSERT_EQ(result.channels(), channels);
        if (channels > 1) {
            for (size_t i = channels - 1; i < result.byteCount(); i += channels)
                ASSERT_EQ(result.pixels()[i], 200) << ColorModelName(model) << " byte " << i;
        }
        // Without this a run that returned its input would pass the checks above.
        EXPECT_GT(DifferingPixels(image, result, Selection{0, 0, 70, 90}, true), 500)
            << ColorModelName(model);
    }
}

TEST(FilterRuns, SettingsPersistFromRunToRunThroughTheHandle) {
    auto host = OpenPlugin();
    ASSERT_TRUE(host);
    // A new host has nothing stored; the first run fills the settings in, with amount 100 and the
    // normal mode when the options name neither.
    EXPECT_FALSE(host->storedSettings());
    Image image = MakePatternImage(80, 60, COLOR_RGB, AllocateFarPixels);
    Image defaults = Filter(*host, image, FilterRunOptions{});
    ASSERT_TRUE(host->storedSettings());
    EXPECT_EQ(host->storedSettings()->amount, 100);
    EXPECT_EQ(host->storedSettings()->mode, MODE_NORMAL);
    FARPTR handle = host->settingsHandle();
    FilterRunOptions options;
    options.amount = -60;
    options.mode = MODE_VERTICAL;
    Image first = Filter(*host, image, options);
    // These options name no amount or mode, so the run takes -60 and vertical from the settings
    // that the run before left behind.
    Image second = Filter(*host, image, FilterRunOptions{});
    // The plug-in updates its settings in place: the handle from the first run stays the same
    // while the values behind it change.
    EXPECT_EQ(host->settingsHandle(), handle);
    EXPECT_EQ(host->storedSettings()->amount, -60);
    EXPECT_EQ(host->storedSettings()->mode, MODE_VERTICAL);
    EXPECT_TRUE(SameImage(first, second));
    // Shows that the stored settings reached the pixels. If both later runs had fallen back to the
    // defaults, the comparison of `first` and `second` alone would still pass.
    EXPECT_FALSE(SameImage(defaults, second));
}

TEST(FilterRuns, EveryInterpolationCodeComesBackInTheRequests) {
    auto host = OpenPlugin();
    ASSERT_TRUE(host);
    Image image = MakePatternImage(64, 48, COLOR_RGB, AllocateFarPixels);
    for (int16_t code : {INTERP_NEAREST, INTERP_BILINEAR, INTERP_BICUBIC}) {
        for (int16_t mode : {MODE_NORMAL, MODE_HORIZONTAL, MODE_VERTICAL}) {
            host->services().SetInterpolation(code);
            int requests = 0;
            // The callback refers to `requests` and `code` of this pass, so it is set anew in each
            // pass before the filter runs.
            host->services().onResample = [&](int16_t service, const uint8_t* record) {
                ++requests;
                // The normal mode asks for the two-dimensional service and the others may use the
                // rows service. The two records keep the interpolation at different offsets, so
                // the service code decides which one to read.
                int offset = service == HOSTSVC_RESAMPLE_2D ? offsetof(ResampleRequest, resampleParam)
                                                            : offsetof(RowResampleRequest, resampleParam);
                // The field is read as two bytes, the low one first, since the record is packed
                // for the plug-in and need not be aligned.
                EXPECT_EQ(int16_t(record[offset] | record[offset + 1] << 8), code);
            };
            FilterRunOptions options;
            options.mode = mode;
            Filter(*host, image, options);
            EXPECT_EQ(requests, 3) << "one request per channel for the single tile";
        }
    }
}

// The count adds up over the life of the host: two RGB runs of 6 tiles with 2 kept channels each
// give 12 and then 24. The gray runs after them add none.
TEST(FilterRuns, LaterChannelsOfATileAreAnsweredFromTheFirstPass) {
    auto host = OpenPlugin();
    ASSERT_TRUE(host);
    Image image = MakePatternImage(300, 100, COLOR_RGB, AllocateFarPixels);
    Image result = Filter(*host, image, FilterRunOptions{});
    // 6 tiles of 3 channels: channels 1 and 2 of every tile come from the first pass.
    EXPECT_EQ(host->services().channelsKept(), 12);
    // The same for the rows service of the horizontal mode, with the same pixels as
    // each channel filtered alone as a gray image (one channel: nothing to keep).
    FilterRunOptions horizontal;
    horizontal.mode = MODE_HORIZONTAL;
    Image rows = Filter(*host, image, horizontal);
    EXPECT_EQ(host->services().channelsKept(), 24);
    // Each channel is filtered once more as an image of its own, where no earlier channel can
    // supply an answer. Equal bytes show that the shortcut doesn't mix up channels or reuse pixels
    // of another tile.
    for (int k = 0; k < 3; ++k) {
        Image gray = MakePatternImage(300, 100, COLOR_GRAY, AllocateFarPixels);
        for (int32_t y = 0; y < 100; ++y)
            for (int32_t x = 0; x < 300; ++x)
                gray.Row(y)[x] = image.Row(y)[3 * x + k];
        Image grayRows = Filter(*host, gray, horizontal);
        for (int32_t y = 0; y < 100; ++y)
            for (int32_t x = 0; x < 300; ++x)
                ASSERT_EQ(rows.Row(y)[3 * x + k], grayRows.Row(y)[x]) << x << ", " << y << " channel " << k;
    }
    EXPECT_EQ(host->services().channelsKept(), 24);
    // Rules out that both ways agree merely because the filter left the pixels as they were.
    ASSERT_FALSE(SameImage(image, rows));
}

TEST(FilterRuns, ACancelEndsTheRunWithNothingToWrite) {
    auto host = OpenPlugin();
    ASSERT_TRUE(host);
    Image image = MakePatternImage(64, 64, COLOR_RGB, AllocateFarPixels);
    // The request is made before Apply and isn't tied to a host. It is cleared before the first
    // assertion, because a failed ASSERT returns at once and would leave the cancel pending for
    // the tests that follow.
    RequestCancel();
    Outcome<Image> result = host->Apply(image, FilterRunOptions{});
    ClearCancel();
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.failure().kind, FailureKind::INTERRUPTED);
    // The host is still usable afterwards.
    EXPECT_TRUE(host->Apply(image, FilterRunOptions{}).ok());
}

// The plug-in reaches only the selection's source and mask in far memory: an image far
// larger than the whole far heap filters as if it lay there itself.
TEST(FilterRuns, OnlyTheSelectionOfAnImageInTheHostsMemoryGoesIntoFarMemory) {
    auto host = OpenPlugin();
    ASSERT_TRUE(host);
    // Made without AllocateFarPixels, so the pixels lie in the host's own memory; `inFar` has the
    // same pattern in far memory and gives the result to compare with.
    Image native = MakePatternImage(2000, 1500, COLOR_RGB); // 9 MB
    Image inFar = MakePatternImage(2000, 1500, COLOR_RGB, AllocateFarPixels);
    Image mask = MakePatternImage(2000, 1500, COLOR_GRAY);
    FilterRunOptions options;
    // This area has 80 rows of 110 pixels: 26400 bytes of RGB and 8800 of mask, which fit easily
    // in the 1 MiB left below.
    options.selection = Selection{700, 900, 780, 1010}; // top, left, bottom, right
    options.mask = &mask;
    options.amount = 80;
    Image expected = Filter(*host, inFar, options);
    // Gives up the far copy of the image before the ceiling drops, so that its 9,000,000 bytes
    // don't count against the small heap.
    inFar = Image();
    PlatformSetMemoryCeiling(FAR_MEMORY_RESERVE + (1u << 20));
    Outcome<Image> filtered = host->Apply(native, options);
    // A selection whose copy cannot fit is refused before the plug-in is called.
    options.selection = Selection{0, 0, 1500, 2000};
    // Now the selection is the whole image, whose pixels alone need 9,000,000 bytes against the 1
    // MiB granted on top of the reserve.
    Outcome<Image> tooLarge = host->Apply(native, options);
    // The ceiling applies beyond this host, so it is put back before any assertion can end the
    // test early. Both outcomes are kept and checked afterwards.
    PlatformSetMemoryCeiling(0);
    ASSERT_TRUE(filtered.ok()) << filtered.failure().message;
    EXPECT_TRUE(SameImage(expected, filtered.value()));
    ASSERT_FALSE(tooLarge.ok());
    EXPECT_EQ(tooLarge.failure().kind, FailureKind::NO_MEMORY);
    EXPECT_NE(tooLarge.failure().message.find("select a smaller area"), std::string::npos)
        << tooLarge.failure().message;
}

// One run that must be refused. The name becomes part of the test's name, so it may hold letters,
// digits and underscores. A mask width of 0 means no mask, and the mask's height is the image's.
struct BadRunCase {
    const char* name;
    int32_t width, height;
    Selection selection;
    int16_t colorModel, maskModel;
    int32_t maskWidth;
    FailureKind kind;
};

class BadRuns : public ::testing::TestWithParam<BadRunCase> {};

TEST_P(BadRuns, AreRefusedBeforeThePluginIsCalled) {
    auto host = OpenPlugin();
    ASSERT_TRUE(host);
    const BadRunCase& c = GetParam();
    Image image = MakePatternImage(c.width, c.height, c.colorModel, AllocateFarPixels);
    Image mask = c.maskWidth ? MakePatternImage(c.maskWidth, c.height, c.maskModel) : Image();
    FilterRunOptions options;
    options.inputName = "in.png";
    options.selection = c.selection;
    options.mask = c.maskWidth ? &mask : nullptr;
    // Called directly, as Filter would report the expected refusal as a failure.
    Outcome<Image> result = host->Apply(image, options);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.failure().kind, c.kind) << result.failure().message;
    // The message must begin with the input's name from the options, so that a user with several
    // files can tell which one was refused.
    EXPECT_EQ(result.failure().message.rfind("in.png: ", 0), 0u) << result.failure().message;
    EXPECT_FALSE(host->storedSettings()) << "the plug-in was called";
}

// The images are 40 wide and 30 high, and selections read top, left, bottom, right. "empty" has
// top and bottom both 5, "outside" ends at row 31, and "mask_size" is one column short at 39.
// "mask_rgb" has the right size but is not gray.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadRuns,
    ::testing::Values(
        BadRunCase{"empty", 40, 30, {5, 5, 5, 20}, COLOR_RGB, 0, 0, FailureKind::BAD_SELECTION},
        BadRunCase{"outside", 40, 30, {5, 5, 31, 20}, COLOR_RGB, 0, 0, FailureKind::BAD_SELECTION},
        BadRunCase{"negative", 40, 30, {-1, 0, 10, 10}, COLOR_RGB, 0, 0, FailureKind::BAD_SELECTION},
        BadRunCase{"mask_size", 40, 30, {0, 0, 30, 40}, COLOR_RGB, COLOR_GRAY, 39, FailureKind::BAD_MASK},
        BadRunCase{"mask_rgb", 40, 30, {0, 0, 30, 40}, COLOR_RGB, COLOR_RGB, 40, FailureKind::BAD_MASK}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PluginCatalog, FindsTheFilterAndSkipsOtherFiles) {
    TempFolder folder;
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // folder is searched; the copy of the plug-in below relies on the same.
    std::ofstream(folder.Path("notes.txt")) << "not a module";
    std::ifstream plugin(DOMEWARP_PLUGIN_FILE, std::ios::binary);
    std::ofstream(folder.Path("domewarp.so"), std::ios::binary) << plugin.rdbuf();
    Outcome<std::vector<PluginListing>> found = FindPlugins(folder.path());
    ASSERT_TRUE(found.ok());
    // The folder holds two files, so a size of 1 means that the text file was passed over without
    // making the whole search fail.
    ASSERT_EQ(found.value().size(), 1u);
    EXPECT_EQ(found.value()[0].category, "Distort");
    EXPECT_EQ(found.value()[0].menuText, "Domewarp...");
    EXPECT_EQ(found.value()[0].moduleName, "DOMEWAZQ");
    // A folder that doesn't exist is a failure, not an empty list.
    EXPECT_FALSE(FindPlugins(folder.Path("missing")).ok());
}
} // namespace

// The host checks the amount against the plug-in's range before it calls the plug-in,
// and says which range in the message.
TEST(FilterRuns, AnAmountOutsideTheRangeIsRefusedBeforeThePluginIsCalled) {
    auto host = OpenPlugin();
    ASSERT_TRUE(host);
    Image image = MakePatternImage(40, 30, COLOR_RGB, AllocateFarPixels);
    // The first values beyond each end. Both go to the same host, so the settings must still be
    // empty after the second refusal.
    for (int16_t amount : {-101, 101}) {
        FilterRunOptions options;
        options.inputName = "in.png";
        options.amount = amount;
        Outcome<Image> result = host->Apply(image, options);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.failure().kind, FailureKind::BAD_VALUE);
        EXPECT_EQ(result.failure().message,
                  "in.png: amount " + std::to_string(amount) + " is outside -100..100");
        EXPECT_FALSE(host->storedSettings()) << "the plug-in was called";
    }
    // The ends themselves belong to the range. Together with -101 and 101 this fixes the limits
    // exactly, so a check written with the wrong comparison fails on one side or the other.
    for (int16_t amount : {-100, 100}) {
        FilterRunOptions options;
        options.amount = amount;
        options.showProgress = false;
        Outcome<Image> result = host->Apply(image, options);
        EXPECT_TRUE(result.ok()) << amount << ": " << result.failure().message;
    }
}
