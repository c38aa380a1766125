// The plan of a nearest or bilinear request: per sample the source offset of its
// top-left pixel and its weights, worked out once from the positions. The plug-in asks
// once per channel with the same positions, so a later request whose positions and
// geometry are byte for byte the same reuses the plan and only reads and blends pixels.
#pragma once
#include "lumograph/resample/resample_job.h"
#include <vector>

class ResamplePlan {
  public:
    // Everything besides the positions that the offsets and weights depend on.
    struct Geometry {
        int32_t rows, columns;
        ptrdiff_t rowStep, columnStep;
        SampleBounds bounds; // rows requests: top 0, bottom 1
        int16_t interpolation;
        bool rowsOnly;
        bool operator==(const Geometry&) const = default;
    };
    static Geometry Of(const ResampleJob& job);

    // Whether the plan was made for this geometry and these positions.
    bool Matches(const Geometry& geometry, const uint8_t* positions, size_t positionBytes) const;
    void Make(const Geometry& geometry, const uint8_t* positions, size_t positionBytes);
    // Only the geometry and the positions, no offsets or weights: for bicubic requests,
    // which work out their taps afresh but may be answered from the channels kept.
    void Remember(const Geometry& geometry, const uint8_t* positions, size_t positionBytes);

    bool nearest() const;
    size_t samples() const { return offsets.size(); }
    const ptrdiff_t* offsetData() const { return offsets.data(); }
    const uint32_t* weightData() const { return weights.data(); }
    ptrdiff_t rightStep() const { return nextColumn; }
    ptrdiff_t downStep() const { return nextRow; }

  private:
    static bool FitsLanes(const Geometry& geometry);
    void PlanBilinear2D(const uint8_t* positions);
    void PlanNearest2D(const uint8_t* positions);
    void PlanRows(const uint8_t* positions);

    Geometry planned{};
    bool made = false;
    std::vector<uint8_t> plannedPositions;
    std::vector<ptrdiff_t> offsets; // per sample: source offset of the top-left pixel
    std::vector<uint32_t> weights;  // per sample: horizontal weight | vertical weight << 16 (of 256)
    ptrdiff_t nextColumn = 0;       // byte step to the right neighbour (0 for a one-column source)
    ptrdiff_t nextRow = 0;          // byte step to the neighbour below (0 for rows or a one-row source)
};
