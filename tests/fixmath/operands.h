// Operand streams for the fixed-point tests: structured boundary values and seeded
// random values whose magnitudes spread over every bit length.
#pragma once
#include <cstdint>
#include <random>
#include <vector>

// 0, +-1, +-2^k and their neighbours, the extremes, and the rounding and saturation
// edges of the Fixed and Frac formats.
std::vector<int32_t> BoundaryOperands();
std::vector<int16_t> BoundaryShorts();
// Doubles (as bits) at the edges of every conversion: zeros, subnormals, +-2^k and their
// neighbours around each saturation exponent, halves, infinities and NaNs.
std::vector<uint64_t> BoundaryDoubles();

class OperandStream {
  public:
    explicit OperandStream(uint64_t seed) : engine(seed) {}
    // Uniform bits, or a random value shifted right by a random amount so that small
    // magnitudes are as common as large ones; random sign.
    int32_t Next32();
    uint64_t Next64();
    // A double with an exponent near the interesting range, random fraction and sign, or
    // now and then any bit pattern.
    uint64_t NextDouble();

  private:
    std::mt19937_64 engine;
};
