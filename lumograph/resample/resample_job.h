// One resampling request with every address resolved and checked, and the planes and
// bounds it names: what the host's services hand the resamplers, at once or later on
// another thread. Positions name pixel centres: (2.0, 3.0) is exactly the pixel of row 2,
// column 3, and each position is clamped to the bounds before it is sampled.
#pragma once
#include <cstddef>
#include <cstdint>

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

struct ResampleJob {
    // false: `positions` holds rows x columns little-endian (vertical, horizontal) Fixed
    // pairs. true: rows x columns horizontal Fixed values, target row r taken from source
    // row r, and only bounds.left and bounds.right are used.
    bool rowsOnly;
    const uint8_t* positions;
    int32_t rows;
    int32_t columns;
    SourcePlane source;
    TargetPlane target;
    SampleBounds bounds;
    int16_t interpolation;
    // The caller has checked that every sampled byte is the first of a whole pixel of
    // source.columnStep bytes (channel 0 of interleaved pixels), so the other channels
    // may be read with it.
    bool wholePixels;
    size_t positionBytes() const {
        return static_cast<size_t>(rows) * static_cast<size_t>(columns) * (rowsOnly ? 4 : 8);
    }
};
