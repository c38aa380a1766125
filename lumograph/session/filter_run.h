// One run of a FilterHost over one image: checks the request, lays out the record,
// delivers the buffers each step asks for, copies every finished tile into the output
// and calls finish whatever happened after prepare.
//
// With a row sink, the selection's rows go to it in bands of a tile's height while the
// run goes on: a band goes as soon as the tiles have filled it exactly once over, from
// the copy of the tile that completes it. Whatever may have changed a band after that (a
// plug-in that comes back to it, leaves part of it to the host, or has the host blend by
// the mask) has it go again at the end, with the rows outside the selection.
#pragma once
#include "lumograph/session/far_image_area.h"
#include "lumograph/session/filter_host.h"
#include "lumograph/session/tile_pipeline.h"
#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

class FilterRun {
  public:
    FilterRun(FilterHost& host, const Image& source, const FilterRunOptions& options);
    // The run also fills a 16-bit output from `wide`, the 16-bit image the source is the
    // 8-bit view of, following each resampling request; Execute answers that output.
    void FollowInSixteenBits(const Image& wide);
    Outcome<Image> Execute();

  private:
    Status CheckOptions() const;
    Status PrepareOutput();
    void LayRecord();
    Status Step(int16_t selector, const char* stepName);
    Status CheckMemoryRequest();
    Status WriteSettings();
    Status CheckRequests();
    Status Deliver();
    // The source's pixels at a tile, into its buffer.
    void FillTile(const TileRect& rect, uint8_t* buffer) const;
    // The 16-bit source's pixels at the tile being delivered, into `twin`.
    void FillWideTile(std::vector<uint8_t>& twin, size_t rowBytes) const;
    void NoteCovered(const HostRect& area);
    // The finished tile at `area` (its channels first..last) into the output, and its
    // 16-bit copy (`wide`, or null) into the 16-bit output.
    void CopyTileBack(const HostRect& area, int16_t first, int16_t last, const uint8_t* tile,
                      const uint8_t* wide);
    void FillUncovered();
    // Hands the sink every row it does not yet hold as it finally is.
    void HandOverRemainingRows(const Image& result);
    void ApplyMaskFollowUp();
    std::string FollowRequest(const ResampleJob& request);
    Failure Fail(FailureKind kind, const std::string& reason) const;
    FilterParamBlock& block() const;

    FilterHost& host;
    const Image& source;
    const FilterRunOptions& options;
    Selection selection;
    FarImageArea farSource, farMask; // what the plug-in reaches of the image and mask
    Image output;
    std::unique_ptr<FarBlock> tileBuffer;
    HostRect tileArea{};
    int16_t tileFirstChannel = 0, tileLastChannel = 0;
    bool maskInUse = false;
    bool dialogPending = false;
    // The 16-bit copies that follow the 8-bit ones, when the source has 16 bits.
    const Image* wideSource = nullptr;
    Image wideOutput;
    std::vector<uint8_t> wideTile; // without a pipeline
    // With a pipeline: each tile buffer's 16-bit twin, by the buffer's bytes.
    std::unordered_map<const uint8_t*, std::vector<uint8_t>> wideTiles;
    uint8_t* currentTile = nullptr; // the buffer of the tile being filled, and its size
    size_t currentTileBytes = 0;
    uint8_t* currentWideTile = nullptr; // its 16-bit twin
    // Per row of the selection: the column spans the tiles have written.
    std::vector<std::vector<std::pair<int32_t, int32_t>>> covered;
    // The selection's bands of rows on their way to the row sink (empty without one).
    struct OutputBand {
        std::mutex lock;     // a tile's copy into the band, or the band's hand-over
        int64_t pixels = 0;  // of the selection, copied into the band so far
        bool handed = false; // went to the sink once full
        bool stale = false;  // changed where the count does not see: must go again
    };
    std::unique_ptr<OutputBand[]> bands;
    static constexpr int32_t BAND_ROWS = TILE_MAX_HEIGHT;
    // The end (exclusive) of the band that starts at row `bandTop`.
    int32_t BandBottom(int32_t bandTop) const { return std::min(bandTop + BAND_ROWS, selection.bottom); }
    // Whether each of the band's selection pixels came from one tile's copy and nothing
    // the count does not see has changed it since.
    bool FilledOnce(const OutputBand& band, int32_t bandTop) const {
        return !band.stale &&
               band.pixels == int64_t{BandBottom(bandTop) - bandTop} * (selection.right - selection.left);
    }
    // With a work pool of more than one thread; last, so that its work ends before the
    // buffers go.
    std::unique_ptr<TilePipeline> pipeline;
};
