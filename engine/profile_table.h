// The displacement profile: Fixed scale factors by distance from the area's centre.
#pragma once
#include "fixmath/fixmath.h"
#include "host/protocol/filter_limits.h"
#include "host/protocol/le_field.h"
#include <cstdint>

// A quarter turn as both profile formulas use it (not the nearest Fixed to pi/2).
constexpr int32_t QUARTER_TURN = 0x1921E;

// The weight divisor of the run's table: the amount is a percentage, full at its end.
constexpr int32_t AMOUNT_DIVISOR = AMOUNT_MAX;

// The two formulas of an entry at normalised radius u, g(u) / u with
// g = ((divisor - weight) u + weight f(u)) / divisor in 32-bit integer arithmetic:
// sine, f = sin(u quarter turns), u clamped to just under 1.0 and 0xFFFF at the centre;
// arcsine, f = arcsin(u) in quarter turns, u clamped to 1.0 and the centre the
// saturated 0 / 0 (it only ever scales a zero offset). The run's table pinches with the
// sine and bulges with the arcsine; the grid preview, showing where points go rather
// than where they come from, pairs them the other way round.
Fixed SineProfileEntry(Fixed u, int32_t weight, int32_t divisor);
Fixed ArcsineProfileEntry(Fixed u, int32_t weight, int32_t divisor);

// Writes the run's geometry into pluginState, then builds a new ProfileTable from
// currentAmount into FilterSettings.profileTable; ERR_NO_MEMORY on failure.
void BuildProfileTable();

// The table's entries 0 to count - 1 for an area of diameter c (twice its larger side,
// a 16-bit quantity) and the given amount; the pure part of BuildProfileTable.
void FillProfileEntries(le32* entries, int32_t count, int16_t diameter, int16_t amount);
