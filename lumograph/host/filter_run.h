// One run of a FilterHost over one image: checks the request, lays out the record,
// delivers the buffers each step asks for, copies every finished tile into the output
// and calls finish whatever happened after prepare.
#pragma once
#include "lumograph/host/far_image_area.h"
#include "lumograph/host/filter_host.h"
#include "lumograph/host/progress_meter.h"
#include <memory>
#include <utility>
#include <vector>

class FilterRun {
  public:
    FilterRun(FilterHost& host, const Image& source, const FilterRunOptions& options);
    // The run also fills a 16-bit output from `wide`, the 16-bit image the source is the
    // 8-bit view of, following each resampling request; Execute answers that output.
    void FollowInSixteenBits(const Image& wide);
    Outcome<Image> Execute();
    void OnProgress(int32_t done, int32_t total) { progress.Report(done, total); }

  private:
    Status CheckOptions() const;
    Status PrepareOutput();
    void LayRecord();
    Status Step(int16_t selector, const char* stepName);
    Status CheckMemoryRequest();
    Status WriteSettings();
    Status CheckRequests();
    Status Deliver();
    void CopyTileBack();
    void FillUncovered();
    void ApplyMaskFollowUp();
    std::string FollowRequest(const ServiceProvider::ServedRequest& request);
    Failure Fail(FailureKind kind, const std::string& reason) const;
    FilterParamBlock& block() const;

    FilterHost& host;
    const Image& source;
    const FilterRunOptions& options;
    Selection selection;
    ProgressMeter progress;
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
    std::vector<uint8_t> wideTile;
    // Per row of the selection: the column spans the tiles have written.
    std::vector<std::vector<std::pair<int32_t, int32_t>>> covered;
};
