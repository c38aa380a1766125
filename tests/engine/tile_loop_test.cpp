// FilterNextTile through the test host: the tile sequence, the row prologue, cancel,
// the mask's rectangles, the paths' layouts and requests, and the continue calls that
// find nothing to work with.
#include "engine/lane_rows.h"
#include "engine/tile_loop.h"
#include "fixmath/fixmath_internal.h"
#include "host/plugin_memory.h"
#include "tests/engine/engine_run_support.h"
#include <gtest/gtest.h>

namespace {

// The arguments run top, left, bottom, right, so the column bounds are the second and the fourth.
// Bottom and right are exclusive: a first tile of 64 rows and 128 columns is 0, 0, 64, 128.
bool SameRect(const HostRect& r, int16_t top, int16_t left, int16_t bottom, int16_t right) {
    return r.top.get() == top && r.left.get() == left && r.bottom.get() == bottom && r.right.get() == right;
}

// Only four zeros count as empty. A rectangle such as 10, 20, 10, 20 holds no pixels and still is
// not the mark that ends a run, which the loops below wait for in targetArea.
bool IsEmpty(const HostRect& r) {
    return SameRect(r, 0, 0, 0, 0);
}

// Mode and mask together select the path, and a mask changes more than the values: it also decides
// which service is called and whether v is written.
struct PathCase {
    int16_t mode;
    bool mask;
};
// All six combinations. Two of them differ in kind from the rest: horizontal without a mask writes
// h alone and uses the rows service, and vertical without a mask writes the column unchanged.
const PathCase EVERY_PATH[] = {{MODE_NORMAL, false}, {MODE_HORIZONTAL, false}, {MODE_VERTICAL, false},
                               {MODE_NORMAL, true},  {MODE_HORIZONTAL, true},  {MODE_VERTICAL, true}};

TEST(TileLoop, TilesOfAThreeHundredByHundredArea) {
    // Tiles are at most 64 rows by 128 columns and run left to right, then down. The last column
    // of tiles keeps 300 - 256 = 44 columns and the second row of tiles 100 - 64 = 36 rows.
    const int16_t expected[][4] = {{0, 0, 64, 128},   {0, 128, 64, 256},   {0, 256, 64, 300},
                                   {64, 0, 100, 128}, {64, 128, 100, 256}, {64, 256, 100, 300}};
    for (const PathCase& path : EVERY_PATH) {
        SCOPED_TRACE(testing::Message() << "mode " << path.mode << (path.mask ? ", mask" : ""));
        TestHostSetup setup;
        setup.bottom = 100;
        setup.right = 300;
        setup.maskAvailable = path.mask;
        auto host = OpenRun(setup, 100, path.mode);
        // Start already puts the first tile into targetArea, so the loop checks a tile first and
        // then makes the continue call that processes it and moves on.
        ASSERT_EQ(host->Call(SEL_START), 0);
        for (int n = 0; n < 6; ++n) {
            // The reference looks into the record itself, so the checks must come before the
            // continue call, which overwrites the tile with the next one.
            const HostRect& tile = host->block().targetArea;
            EXPECT_TRUE(SameRect(tile, expected[n][0], expected[n][1], expected[n][2], expected[n][3]))
                << "tile " << n << " is (" << tile.top.get() << ", " << tile.left.get() << ", "
                << tile.bottom.get() << ", " << tile.right.get() << ")";
            ASSERT_EQ(host->Call(SEL_CONTINUE), 0);
        }
        // The sixth continue call finds no further tile and leaves both areas empty, which tells
        // the host that the run is over.
        EXPECT_TRUE(IsEmpty(host->block().targetArea));
        EXPECT_TRUE(IsEmpty(host->block().sourceArea));
        EXPECT_EQ(pluginState.donePixels, 30000);
        EXPECT_EQ(pluginState.totalPixels, 30000);
        // Calling back() on an empty vector is undefined, so the test stops here if no progress
        // was reported.
        ASSERT_FALSE(host->progressReports.empty());
        EXPECT_EQ(host->progressReports.back(), std::make_pair(30000, 30000));
        // One progress report and one cancel check per row of every tile.
        EXPECT_EQ(host->progressReports.size(), 3u * 100u);
        // Three tiles across with 64 rows each and three with 36 give 192 + 108 = 300 checks. A
        // row of the selection is counted once for each tile it crosses.
        EXPECT_EQ(host->cancelChecks, 300);
        host->Call(SEL_FINISH);
    }
}

TEST(TileLoop, RowPrologueThenOneRequestPerChannel) {
    for (const PathCase& path : EVERY_PATH) {
        SCOPED_TRACE(testing::Message() << "mode " << path.mode << (path.mask ? ", mask" : ""));
        // 100 columns by 50 rows fit into one tile, so a single continue call yields all the
        // events of the run.
        auto host = OpenRun(AreaSetup(100, 50, path.mask), 37, path.mode);
        ASSERT_EQ(host->Call(SEL_START), 0);
        // Drops what start recorded, so that event 0 is the progress report of the first row.
        host->ClearRecords();
        ASSERT_EQ(host->Call(SEL_CONTINUE), 0);
        // Without a mask the horizontal path has the same h in every row, so one row of
        // coordinates is enough for the rows service. The other five paths need coordinates for
        // each pixel.
        int16_t service =
            !path.mask && path.mode == MODE_HORIZONTAL ? HOSTSVC_RESAMPLE_ROWS : HOSTSVC_RESAMPLE_2D;
        std::vector<HostEvent>& events = host->events;
        // Two events for each of the 50 rows and one request for each of the 3 channels make 103.
        // The loops below index by these numbers, so a different size has to end the test.
        ASSERT_EQ(events.size(), 50u * 2 + 3);
        // Counted instead of expected one by one, so that one shifted event gives a single message
        // and not up to a hundred.
        int misplaced = 0;
        for (size_t n = 0; n < 100; ++n) {
            HostEventKind expected = n % 2 == 0 ? HostEventKind::PROGRESS : HostEventKind::CANCEL_CHECK;
            misplaced += events[n].kind != expected;
            if (n % 2 == 0) {
                // Even events are progress reports, and the count includes the row just finished:
                // event 0 reports 100 pixels, event 98 reports 100 * 50 = 5000.
                EXPECT_EQ(events[n].done, static_cast<int32_t>(100 * (n / 2 + 1)));
            }
        }
        EXPECT_EQ(misplaced, 0) << "events out of the order progress, cancel check per row";
        // The requests come after the last row: the whole tile is mapped before the first channel
        // is resampled, so a cancel can still leave the target untouched.
        for (size_t n = 100; n < events.size(); ++n) {
            EXPECT_EQ(events[n].kind, HostEventKind::SERVICE);
            EXPECT_EQ(events[n].serviceCode, service);
        }
        // A single tile: the first continue call also ends the run.
        EXPECT_TRUE(IsEmpty(host->block().targetArea));
        host->Call(SEL_FINISH);
    }
}

TEST(TileLoop, CancelAbandonsTheTile) {
    // Cancel answered on the first row of the first tile, and of the second tile.
    const struct {
        int tile;
        int32_t done;
        int16_t left;
    } cases[] = {{1, 128, 0}, {2, 64 * 128 + 128, 128}};
    for (const PathCase& path : EVERY_PATH)
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << "mode " << path.mode << (path.mask ? ", mask" : "") << ", tile " << c.tile);
            TestHostSetup setup;
            setup.bottom = 100;
            setup.right = 300;
            setup.maskAvailable = path.mask;
            auto host = OpenRun(setup, -100, path.mode);
            ASSERT_EQ(host->Call(SEL_START), 0);
            // The tiles before the one to be cancelled run to their end, so that donePixels holds
            // their pixels.
            for (int n = 1; n < c.tile; ++n)
                ASSERT_EQ(host->Call(SEL_CONTINUE), 0);
            host->ClearRecords();
            host->cancelAtCheck = 1; // counted from the records' clearing
            EXPECT_EQ(host->Call(SEL_CONTINUE), RESULT_CANCELLED);
            EXPECT_EQ(pluginState.donePixels, c.done);
            // The tile does not advance on a cancel: targetArea still names the abandoned tile,
            // and sourceArea still covers the whole selection.
            EXPECT_TRUE(
                SameRect(host->block().targetArea, 0, c.left, 64, static_cast<int16_t>(c.left + 128)));
            EXPECT_TRUE(SameRect(host->block().sourceArea, 0, 0, 100, 300));
            // Both service codes are added up, since the path decides which of them would be used.
            // Zero means that no channel of the tile was resampled.
            EXPECT_EQ(host->CountServiceCalls(HOSTSVC_RESAMPLE_2D) +
                          host->CountServiceCalls(HOSTSVC_RESAMPLE_ROWS),
                      0);
            // One check only: the rows after the cancelled one are not started.
            EXPECT_EQ(host->cancelChecks, 1);
            host->Call(SEL_FINISH);
        }
}

TEST(TileLoop, MaskRectanglesAndFollowUpFlag) {
    // The mask is in use only when it is available and not suppressed; the table holds all four
    // combinations.
    const struct {
        uint8_t available, suppressed;
        bool inUse;
    } cases[] = {{1, 0, true}, {1, 1, false}, {0, 0, false}, {0, 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "available " << int(c.available) << ", suppressed " << int(c.suppressed));
        TestHostSetup setup = AreaSetup(200, 70);
        setup.maskAvailable = c.available;
        setup.maskSuppressed = c.suppressed;
        auto host = OpenRun(setup, 100, MODE_NORMAL);
        ASSERT_EQ(host->Call(SEL_START), 0);
        // A copy and not a reference, since it is compared with the record after later calls may
        // have changed it.
        HostRect maskBefore = host->block().maskArea;
        int calls = 0;
        // The limit of 10 ends the loop even if targetArea never becomes empty; the count of calls
        // below then fails.
        while (!IsEmpty(host->block().targetArea) && calls < 10) {
            host->block().maskFollowUp = 0x5A; // the host may set it again between calls
            ASSERT_EQ(host->Call(SEL_CONTINUE), 0);
            ++calls;
            // With the mask in use each continue call clears the flag, also when the host has set
            // it again. Otherwise the byte is not touched and 0x5A survives.
            EXPECT_EQ(host->block().maskFollowUp, c.inUse ? 0 : 0x5A) << "after call " << calls;
            // While tiles remain, maskArea has to stay as start left it. It does not follow the
            // tile, so it is compared with the copy byte for byte.
            if (!IsEmpty(host->block().targetArea)) {
                EXPECT_EQ(std::memcmp(&host->block().maskArea, &maskBefore, sizeof(HostRect)), 0);
            }
        }
        // 200 columns split into 128 + 72 and 70 rows into 64 + 6, which makes 2 * 2 tiles.
        EXPECT_EQ(calls, 4);
        // The last call empties maskArea together with the other areas, but only if the mask is in
        // use.
        if (c.inUse) {
            EXPECT_TRUE(IsEmpty(host->block().maskArea));
        } else {
            EXPECT_EQ(std::memcmp(&host->block().maskArea, &maskBefore, sizeof(HostRect)), 0)
                << "maskArea written without the mask in use";
        }
        host->Call(SEL_FINISH);
    }
}

TEST(TileLoop, VerticalPathKeepsColumnsExact) {
    // Taller than wide: with the mask the column goes through the aspect shrink (3 x 1/3
    // is not exactly 1 in 16 bits); without it the column is written as it is.
    for (bool mask : {false, true}) {
        auto host = OpenRun(AreaSetup(30, 90, mask), 100, MODE_VERTICAL);
        // The mask is the same everywhere, so a v that varies within a row cannot come from the
        // mask.
        for (int32_t r = 0; r < 90; ++r)
            for (int32_t c = 0; c < 30; ++c)
                host->SetMaskByte(r, c, 255);
        // False because this path writes h and v for each pixel; true is for the horizontal path
        // without a mask, which writes h alone.
        auto written = RunAndCollect(*host, false);
        ASSERT_EQ(written.size(), 30u * 90u);
        int inexact = 0;
        // Coordinates are 16.16 fixed point, so column 5 is exact only as 0x00050000.
        for (const WrittenCoordinate& w : written)
            inexact += w.h != static_cast<Fixed>(w.col << 16);
        if (mask)
            EXPECT_GT(inexact, 0);
        else
            EXPECT_EQ(inexact, 0) << "columns not written exactly";
        // v depends on the row only.
        int varying = 0;
        // The lookup needs the records row by row from row 0. The area is 30 columns wide, less
        // than a tile's 128, so no row is split between tiles and entry row * 30 is the first
        // pixel of that row.
        for (const WrittenCoordinate& w : written)
            varying += w.v != written[w.row * 30].v;
        EXPECT_EQ(varying, 0);
    }
}

// The paths compute what rows and columns share once; the result must still be
// MapCoordinate's, bit for bit, for every pixel (the vertical path's column aside).
TEST(TileLoop, WritesExactlyWhatMapCoordinateGives) {
    // Wide, tall and square areas, one smaller than a tile in its columns, and one of a single
    // row. 130 x 130 leaves a last tile of 2 x 2, and no shape comes near the loop's limit of 20
    // tiles.
    const int16_t shapes[][2] = {{200, 100}, {100, 200}, {130, 130}, {37, 91}, {5, 1}};
    for (const auto& shape : shapes)
        for (const PathCase& path : EVERY_PATH) {
            SCOPED_TRACE(testing::Message() << shape[0] << " x " << shape[1] << ", mode " << path.mode
                                            << (path.mask ? ", mask" : ""));
            auto host = OpenRun(AreaSetup(shape[0], shape[1], path.mask), -71, path.mode);
            // Runs of equal bytes and changes, so that any reuse across pixels is tried.
            for (int32_t r = 0; r < shape[1]; ++r)
                for (int32_t c = 0; c < shape[0]; ++c)
                    host->SetMaskByte(r, c, static_cast<uint8_t>((c / 3) % 2 == 0 ? 255 : r * 13 + c));
            ASSERT_EQ(host->Call(SEL_START), 0);
            // Only this path leaves v out, and the reader has to know the layout to find the
            // coordinates.
            bool single = !path.mask && path.mode == MODE_HORIZONTAL;
            int differ = 0, tiles = 0;
            Fixed largest = 0;
            while (!IsEmpty(host->block().targetArea) && tiles < 20) {
                // Copied before the call, because continue moves targetArea on while the
                // coordinates read afterwards still belong to this tile.
                HostRect tile = host->block().targetArea;
                ASSERT_EQ(host->Call(SEL_CONTINUE), 0);
                ++tiles;
                // The table has profileRadius + 1 entries of 4 bytes, and the far pointer is
                // resolved with that byte length. It is resolved again after each call, so no
                // pointer is held while the plug-in runs.
                auto* table = static_cast<const le32*>(
                    FarResolve(CurrentSettings().profileTable.get(),
                               static_cast<DWORD>(pluginState.profileRadius + 1) * 4));
                MapGeometry geometry = CurrentMapGeometry(table);
                // Read before the next continue call, which fills the same coordinate buffer with
                // the next tile.
                for (const WrittenCoordinate& w : ReadTileCoordinates(*host, tile, single)) {
                    // Repeats the byte pattern written to the host above. Columns 0 to 2 have 255;
                    // row 2, column 4 has 2 * 13 + 4 = 30; row 20, column 3 has 263, which wraps
                    // to 7 in a byte.
                    int16_t mask = path.mask
                                       ? (w.col / 3) % 2 == 0 ? 255 : static_cast<uint8_t>(w.row * 13 + w.col)
                                       : MAP_NO_MASK;
                    SourcePoint p = MapCoordinate(geometry, static_cast<int16_t>(w.row),
                                                  static_cast<int16_t>(w.col), path.mode, mask);
                    // This path skips the aspect arithmetic for the column, so the expected h is
                    // the plain column and not MapCoordinate's, which may be off by a rounding
                    // step.
                    if (!path.mask && path.mode == MODE_VERTICAL)
                        p.h = w.col << 16;
                    // For records without v only h is compared; otherwise the larger of the two
                    // deviations counts.
                    Fixed d = std::max(std::abs(w.h - p.h), w.hasV ? std::abs(w.v - p.v) : 0);
                    differ += d != 0;
                    largest = std::max(largest, d);
                }
            }
            EXPECT_EQ(differ, 0) << "coordinates differing from MapCoordinate, largest by " << largest
                                 << "/65536";
            host->Call(SEL_FINISH);
        }
}

// The rows in lanes and in scalar steps write the same bits on every path, on both
// instruction paths (the 16-bit path never takes the lanes).
TEST(TileLoop, LanesWriteWhatTheScalarRowsWrite) {
    // The shapes vary the length of a tile row: the last tiles are 44, 2 and 7 columns wide for
    // widths 300, 130 and 1031 (8 * 128 + 7), and the small shapes are a single narrow tile.
    const int16_t shapes[][2] = {{300, 100}, {100, 300}, {130, 130}, {37, 91}, {9, 2}, {1031, 70}};
    // CpuPath is global and read by the other tests too, so the value found here is kept and put
    // back at the end.
    int16_t savedPath = CpuPath;
    for (int16_t cpuPath : {CPU_PATH_32, CPU_PATH_16})
        for (const auto& shape : shapes)
            for (const PathCase& path : EVERY_PATH) {
                bool mask = path.mask, single = !mask && path.mode == MODE_HORIZONTAL;
                SCOPED_TRACE(testing::Message()
                             << shape[0] << " x " << shape[1] << ", mode " << path.mode
                             << (mask ? ", mask" : "") << (cpuPath == CPU_PATH_16 ? ", 16-bit path" : ""));
                CpuPath = cpuPath;
                std::vector<WrittenCoordinate> written[2];
                for (bool lanes : {true, false}) {
                    // Set before the run is opened, so that the switch holds for all of its tiles.
                    // It is global as well and goes back to true below.
                    laneRowsAllowed = lanes;
                    auto host = OpenRun(AreaSetup(shape[0], shape[1], mask), 83, path.mode);
                    // Both runs get the same mask: columns 0 to 4 of every 15 hold 0 and the other
                    // ten hold changing bytes, so that zero and nonzero values meet within one
                    // row.
                    for (int32_t r = 0; r < shape[1]; ++r)
                        for (int32_t c = 0; c < shape[0]; ++c)
                            host->SetMaskByte(r, c,
                                              static_cast<uint8_t>((c / 5) % 3 == 0 ? 0 : r * 7 + c * 3));
                    // The bool serves as the index: the run with lanes goes to entry 1, the scalar
                    // run to entry 0.
                    written[lanes] = RunAndCollect(*host, single);
                }
                laneRowsAllowed = true;
                // The runs are compared by position, so both must hold exactly one record for each
                // pixel.
                ASSERT_EQ(written[0].size(), static_cast<size_t>(shape[0]) * shape[1]);
                ASSERT_EQ(written[1].size(), written[0].size());
                int differ = 0;
                for (size_t n = 0; n < written[0].size(); ++n)
                    differ += written[0][n].v != written[1][n].v || written[0][n].h != written[1][n].h;
                EXPECT_EQ(differ, 0) << "coordinates differing between the lanes and the scalar rows";
            }
    CpuPath = savedPath;
}

TEST(TileLoop, HorizontalPathRepeatsTheFirstRow) {
    // 150 x 70 gives 2 x 2 tiles, so rows 64 to 69 are computed in other tiles than row 0 and
    // still have to repeat it.
    auto host = OpenRun(AreaSetup(150, 70), -37, MODE_HORIZONTAL);
    auto written = RunAndCollect(*host, true);
    ASSERT_EQ(written.size(), 150u * 70u);
    std::vector<Fixed> firstRow(150);
    // Row 0 is spread over two tiles, 128 + 22 columns, so it is gathered in a pass of its own
    // before anything is compared.
    for (const WrittenCoordinate& w : written)
        if (w.row == 0)
            firstRow[w.col] = w.h;
    int differ = 0;
    for (const WrittenCoordinate& w : written)
        differ += w.h != firstRow[w.col];
    EXPECT_EQ(differ, 0) << "rows of one column with different coordinates";
}

// The fields of every resampling request of a whole run, for each path and channel.
TEST(TileLoop, RequestsFieldByField) {
    for (const PathCase& path : EVERY_PATH) {
        SCOPED_TRACE(testing::Message() << "mode " << path.mode << (path.mask ? ", mask" : ""));
        TestHostSetup setup = AreaSetup(140, 70, path.mask);
        // With four interleaved channels the step between columns is 4 bytes and channel k starts
        // k bytes after the first.
        setup.channelCount = 4;
        auto host = OpenRun(setup, 100, path.mode);
        // The answer is set to 7 while the requests below are expected to carry 6, so the host's
        // number must not reach them unchanged.
        host->resampleParamAnswer = 7;
        ASSERT_EQ(host->Call(SEL_START), 0);
        bool rowsService = !path.mask && path.mode == MODE_HORIZONTAL;
        const FilterParamBlock& block = host->block();
        int tiles = 0;
        while (!IsEmpty(block.targetArea) && tiles < 10) {
            // A copy, since the record's own targetArea already names the next tile when the
            // requests are checked.
            HostRect tile = block.targetArea;
            host->ClearRecords();
            ASSERT_EQ(host->Call(SEL_CONTINUE), 0);
            ++tiles;
            // AreaSetup puts the selection's top at 10, so rowStart counts from the selection: the
            // second row of tiles starts at 74, which is row 64.
            int32_t rowStart = tile.top.get() - 10, rows = tile.bottom.get() - tile.top.get();
            int32_t columns = tile.right.get() - tile.left.get();
            // The pointers lead into the host's list, so they hold only until the records are
            // cleared for the next tile.
            std::vector<const RecordedServiceCall*> requests;
            for (const RecordedServiceCall& call : host->serviceCalls)
                requests.push_back(&call);
            ASSERT_EQ(requests.size(), 4u);
            for (int k = 0; k < 4; ++k) {
                SCOPED_TRACE(testing::Message() << "tile " << tiles << ", channel " << k);
                const RecordedServiceCall& call = *requests[k];
                // Offsets 0 to 31 are the same in both records; only the source differs.
                auto checkCommon = [&](const auto& r, FARPTR source) {
                    EXPECT_EQ(r.coords.get(), pluginState.coordBuffer);
                    EXPECT_EQ(r.source.get(), source);
                    // The target starts at targetPixels without a tile offset; only the channel is
                    // added.
                    EXPECT_EQ(r.target.get(), FarAdd(block.targetPixels.get(), k));
                    EXPECT_EQ(r.rows.get(), rows);
                    EXPECT_EQ(r.columns.get(), columns);
                    EXPECT_EQ(r.sourceRowStep.get(), host->pixelRowStride());
                    EXPECT_EQ(r.sourceColumnStep.get(), 4);
                    EXPECT_EQ(r.targetRowStep.get(), host->pixelRowStride());
                    EXPECT_EQ(r.targetColumnStep.get(), 4);
                    // The source bounds count from the selection and not from the document: 0 to
                    // 140, although the selection's left edge is at 20.
                    EXPECT_EQ(r.sourceLeft.get(), 0);
                    EXPECT_EQ(r.sourceRight.get(), 140);
                    EXPECT_EQ(r.resampleParam.get(), 6);
                };
                // The rows service gets no vertical coordinate, so the source pointer itself has
                // to name the row: the tile at row 64 starts 64 strides down.
                if (rowsService) {
                    ASSERT_EQ(call.code, HOSTSVC_RESAMPLE_ROWS);
                    // Tile row r comes from source row rowStart + r.
                    checkCommon(call.RequestAs<RowResampleRequest>(),
                                FarAdd(block.sourcePixels.get(), rowStart * host->pixelRowStride() + k));
                } else {
                    ASSERT_EQ(call.code, HOSTSVC_RESAMPLE_2D);
                    auto r = call.RequestAs<ResampleRequest>();
                    // Here the coordinates hold the place in the whole source, so the pointer
                    // stays at the selection's first row for every tile, and the request needs top
                    // and bottom bounds as well.
                    checkCommon(r, FarAdd(block.sourcePixels.get(), k));
                    EXPECT_EQ(r.sourceTop.get(), 0);
                    EXPECT_EQ(r.sourceBottom.get(), 70);
                }
            }
        }
        EXPECT_EQ(tiles, 4);
        host->Call(SEL_FINISH);
    }
}

// End to end through the test host's resampler: a square at amount 0 (or under a mask of
// 0) comes back as it went in, every channel at its place, in every path.
TEST(TileLoop, IdentityRunReproducesTheSource) {
    for (const PathCase& path : EVERY_PATH) {
        SCOPED_TRACE(testing::Message() << "mode " << path.mode << (path.mask ? ", mask 0" : ""));
        // With a mask the amount is 100, so only the mask bytes of 0 can keep the pixels in place.
        // 150 x 150 makes 2 x 3 tiles, so the seams between tiles are compared too.
        auto host = OpenRun(AreaSetup(150, 150, path.mask), path.mask ? 100 : 0, path.mode);
        host->FillSourcePattern();
        // Clears the target, so that a pixel never written shows wherever its source byte is not
        // 0.
        host->FillTarget(0);
        ASSERT_EQ(host->RunWhole(), 0);
        int differ = 0;
        for (int32_t r = 0; r < 150; ++r)
            for (int32_t c = 0; c < 150; ++c)
                for (int32_t k = 0; k < 3; ++k)
                    differ += host->TargetByte(r, c, k) != host->SourceByte(r, c, k);
        EXPECT_EQ(differ, 0) << "target bytes differing from the source";
    }
}

TEST(TileLoop, NothingToMapWithEndsWithNoMemory) {
    for (bool dropTable : {true, false}) {
        SCOPED_TRACE(dropTable ? "no table" : "no coordinate buffer");
        auto host = OpenRun(AreaSetup(100, 50, true), 100, MODE_NORMAL);
        ASSERT_EQ(host->Call(SEL_START), 0);
        if (dropTable) {
            // The block is released before its handle is cleared: clearing alone would lose the
            // block, and a handle left in place would lead the later calls to released memory.
            ReleaseLocked(CurrentSettings().profileTable.get());
            CurrentSettings().profileTable.set(0);
        } else {
            ReleaseLocked(pluginState.coordBuffer);
            pluginState.coordBuffer = 0;
        }
        host->ClearRecords();
        // A mask is in use here, so a normal call would clear this byte. It must still be 0x5A
        // after a refused one, which therefore has to check the table and the buffer first.
        host->block().maskFollowUp = 0x5A;
        EXPECT_EQ(host->Call(SEL_CONTINUE), ERR_NO_MEMORY);
        EXPECT_TRUE(host->events.empty()) << host->events.size() << " calls into the host";
        EXPECT_TRUE(host->ChangedOffsets().empty()) << "the record changed";
        EXPECT_EQ(pluginState.donePixels, 0);
        host->Call(SEL_FINISH);
    }
}

TEST(TileLoop, UnknownModeSkipsTheTilesWork) {
    for (bool mask : {false, true}) {
        SCOPED_TRACE(mask ? "mask" : "no mask");
        // Mode 3 belongs to none of the three paths.
        auto host = OpenRun(AreaSetup(200, 50, mask), 100, 3);
        ASSERT_EQ(host->Call(SEL_START), 0);
        host->ClearRecords();
        // The call succeeds without a row, a cancel check or a request, so an unknown mode leaves
        // the target as it is and is not an error.
        EXPECT_EQ(host->Call(SEL_CONTINUE), 0);
        EXPECT_TRUE(host->events.empty()) << host->events.size() << " calls into the host";
        // The selection is 10, 20, 60, 220. After the first tile, columns 20 to 148, the rest runs
        // from 148 to 220, so a run in this mode still comes to its end.
        EXPECT_TRUE(SameRect(host->block().targetArea, 10, 148, 60, 220)) << "the tile did not advance";
        EXPECT_EQ(pluginState.donePixels, 0);
        // The flag is cleared for the mask whether or not the tile is mapped.
        if (mask) {
            EXPECT_EQ(host->block().maskFollowUp, 0);
        }
        host->Call(SEL_FINISH);
    }
}

TEST(TileLoop, ForeignTargetAreaIsRefused) {
    // Outside the selection, or larger than the coordinate buffer: nothing is mapped.
    const int16_t areas[][4] = {{0, 20, 40, 120}, {10, 20, 80, 120}, {10, 100, 40, 260}, {40, 20, 100, 148}};
    // The selection is 10, 20, 90, 320. The first area starts above it and the fourth ends below
    // it. The second has 70 rows and the third 160 columns: each side is limited by itself, since
    // 70 * 100 and 30 * 160 pixels are both fewer than the 64 * 128 of a full tile.
    for (const auto& a : areas) {
        auto host = OpenRun(AreaSetup(300, 80), 100, MODE_NORMAL);
        ASSERT_EQ(host->Call(SEL_START), 0);
        // A reference, so that the values set here are what the continue call finds in the record.
        HostRect& tile = host->block().targetArea;
        tile.top.set(a[0]);
        tile.left.set(a[1]);
        tile.bottom.set(a[2]);
        tile.right.set(a[3]);
        host->ClearRecords();
        EXPECT_EQ(host->Call(SEL_CONTINUE), ERR_NO_MEMORY)
            << a[0] << ", " << a[1] << ", " << a[2] << ", " << a[3];
        EXPECT_TRUE(host->events.empty());
        host->Call(SEL_FINISH);
    }
}

TEST(TileLoop, ContinueAfterTheLastTileDoesNothing) {
    // At the origin an empty targetArea lies inside the selection; it must not be taken
    // for a tile and advanced into a new one.
    TestHostSetup setup;
    // 70 rows and 150 columns make 2 x 2 tiles, which the four continue calls below use up
    // exactly.
    setup.bottom = 70;
    setup.right = 150;
    auto host = OpenRun(setup, 100, MODE_NORMAL);
    ASSERT_EQ(host->Call(SEL_START), 0);
    for (int n = 0; n < 4; ++n)
        ASSERT_EQ(host->Call(SEL_CONTINUE), 0);
    ASSERT_TRUE(IsEmpty(host->block().targetArea));
    host->ClearRecords();
    // A surplus call returns 0 and not an error, unlike a missing buffer or a foreign area.
    EXPECT_EQ(host->Call(SEL_CONTINUE), 0);
    EXPECT_TRUE(host->events.empty()) << host->events.size() << " calls into the host";
    EXPECT_TRUE(IsEmpty(host->block().targetArea));
    // Still 150 * 70 = 10500: the extra call added no pixels.
    EXPECT_EQ(pluginState.donePixels, 150 * 70);
    host->Call(SEL_FINISH);
}

TEST(TileLoop, DialogCallBuildsTheTableAndNoTile) {
    auto host = OpenRun(AreaSetup(100, 50), -50, MODE_NORMAL);
    // Asking for the parameters before start leaves the dialog pending, and start then puts off
    // building the table, since the amount may still change.
    host->Call(SEL_PARAMETERS);
    ASSERT_EQ(host->Call(SEL_START), 0);
    EXPECT_EQ(CurrentSettings().profileTable.get(), 0u) << "start built a table with the dialog pending";
    host->ClearRecords();
    // The dialog is not built yet: it ends as one that cannot be created, a cancel.
    EXPECT_EQ(host->Call(SEL_CONTINUE), RESULT_CANCELLED);
    // The table is built in the call that ends as cancelled, with the amount of -50 the run was
    // opened with.
    EXPECT_NE(CurrentSettings().profileTable.get(), 0u);
    EXPECT_EQ(pluginState.currentAmount, -50);
    // The request is used up, so the next continue call maps a tile instead of turning to the
    // dialog again.
    EXPECT_EQ(pluginState.dialogRequested, 0);
    // The tile set by start is still the first one, so the cancelled dialog costs no part of the
    // selection.
    EXPECT_TRUE(SameRect(host->block().targetArea, 10, 20, 60, 120));
    EXPECT_TRUE(host->events.empty());
    // The next call processes the first (and only) tile.
    EXPECT_EQ(host->Call(SEL_CONTINUE), 0);
    EXPECT_TRUE(IsEmpty(host->block().targetArea));
    host->Call(SEL_FINISH);
}

TEST(TileLoop, DialogCallReplacesAHeldTable) {
    // Parameters asked for after start: the table built at start is not lost.
    auto host = OpenRun(AreaSetup(100, 50), 100, MODE_NORMAL);
    ASSERT_EQ(host->Call(SEL_START), 0);
    ASSERT_NE(CurrentSettings().profileTable.get(), 0u);
    // Counted while the table from start is alive. Building the new one without releasing the old
    // would leave one block more.
    DWORD liveBefore = PlatformLiveBlockCount();
    host->Call(SEL_PARAMETERS);
    // The result is not checked, because only the number of live blocks matters here.
    host->Call(SEL_CONTINUE);
    EXPECT_EQ(PlatformLiveBlockCount(), liveBefore);
    host->Call(SEL_FINISH);
}

} // namespace
