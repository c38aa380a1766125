// Resampling of one 8-bit channel through a buffer of Fixed (16.16) source positions,
// each position clamped to the given bounds of the source first. Positions name pixel
// centres: (2.0, 3.0) is exactly the pixel of row 2, column 3.
//
// The plug-in asks once per channel with the same positions, so the first request of a
// tile works out the source offsets and weights and keeps them; a later request whose
// positions and geometry are byte-for-byte the same only reads and blends pixels.
// Callers check that every address a request can reach is inside the buffers.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct SourcePlane {
    const uint8_t* base; // the sample of row 0, column 0
    ptrdiff_t rowStep;
    ptrdiff_t columnStep;
};

struct TargetPlane {
    uint8_t* base;
    ptrdiff_t rowStep;
    ptrdiff_t columnStep;
};

// Rows top..bottom - 1 and columns left..right - 1 may be sampled; both non-empty.
struct SampleBounds {
    int32_t top;
    int32_t bottom;
    int32_t left;
    int32_t right;
    bool operator==(const SampleBounds&) const = default;
};

// One request with every address resolved and checked: what the services hand the
// resampler, at once or later on another thread.
struct ResampleJob {
    bool rowsOnly; // target row r from source row r, one Fixed per sample
    const uint8_t* positions;
    int32_t rows;
    int32_t columns;
    SourcePlane source;
    TargetPlane target;
    SampleBounds bounds;
    int16_t interpolation;
    bool wholePixels;
    size_t positionBytes() const {
        return static_cast<size_t>(rows) * static_cast<size_t>(columns) * (rowsOnly ? 4 : 8);
    }
};

class ChannelResampler {
  public:
    // Either of the two below, as the job says.
    void Resample(const ResampleJob& job);
    // `positions`: rows x columns little-endian (vertical, horizontal) Fixed pairs.
    // `wholePixels`: the caller has checked that every sampled byte is the first of a
    // whole pixel of source.columnStep bytes (channel 0 of interleaved pixels). Then the
    // other channels are blended in the same pass and kept for the requests that follow
    // for them, until ForgetChannels().
    void Resample2D(const uint8_t* positions, int32_t rows, int32_t columns, const SourcePlane& source,
                    const TargetPlane& target, const SampleBounds& bounds, int16_t interpolation,
                    bool wholePixels = false);
    // The source may change from here on: blended channels kept so far are dropped.
    void ForgetChannels() { keptChannels = 0; }
    // `positions`: rows x columns little-endian horizontal Fixed values; target row r is
    // taken from source row r. Only bounds.left and bounds.right are used.
    void ResampleRows(const uint8_t* positions, int32_t rows, int32_t columns, const SourcePlane& source,
                      const TargetPlane& target, const SampleBounds& bounds, int16_t interpolation,
                      bool wholePixels = false);

    // How many requests reused the offsets of the one before (for tests).
    int64_t reusedCount() const { return reused; }
    // How many requests were answered from channels blended ahead (for tests).
    int64_t keptCount() const { return keptAnswers; }

  private:
    struct Geometry {
        int32_t rows, columns;
        ptrdiff_t rowStep, columnStep;
        SampleBounds bounds;
        int16_t interpolation;
        bool rowsOnly;
        bool operator==(const Geometry&) const = default;
    };
    bool Reusable(const Geometry& geometry, const uint8_t* positions, size_t positionBytes);
    void PlanBilinear2D(const uint8_t* positions, const Geometry& geometry);
    void PlanNearest2D(const uint8_t* positions, const Geometry& geometry);
    void PlanRows(const uint8_t* positions, const Geometry& geometry);
    // Answers from the channels kept for a reused plan, or blends (every channel when
    // wholePixels allows); `down` is the step to the row below (0 for rows requests).
    void BlendWithPlan(bool reused, bool nearest, ptrdiff_t down, int32_t rows, int32_t columns,
                       const SourcePlane& source, const TargetPlane& target, bool wholePixels);

    Geometry planned{};
    bool havePlan = false;
    std::vector<uint8_t> plannedPositions;
    std::vector<ptrdiff_t> offsets; // per sample: source offset of the top-left pixel
    std::vector<uint32_t> weights;  // per sample: horizontal weight | vertical weight << 16 (of 256)
    ptrdiff_t nextColumn = 0;       // byte step to the right neighbour (0 for a one-column source)
    ptrdiff_t nextRow = 0;          // byte step to the neighbour below (0 for a one-row source)
    int64_t reused = 0;
    // Channels blended ahead: per sample `keptChannels` values, from the source at keptBase.
    std::vector<uint8_t> kept;
    const uint8_t* keptBase = nullptr;
    int32_t keptChannels = 0;
    int64_t keptAnswers = 0;
};

// Bicubic needs no plan: every request computes its taps afresh. `wideSamples`: the
// planes hold native uint16_t samples (the steps still count bytes).
void ResampleBicubic2D(const uint8_t* positions, int32_t rows, int32_t columns, const SourcePlane& source,
                       const TargetPlane& target, const SampleBounds& bounds, bool wideSamples = false);
void ResampleBicubicRows(const uint8_t* positions, int32_t rows, int32_t columns, const SourcePlane& source,
                         const TargetPlane& target, const SampleBounds& bounds, bool wideSamples = false);
