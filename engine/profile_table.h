// The displacement profile: Fixed scale factors by distance from the area's centre.
#pragma once
#include "host/le_field.h"
#include <cstdint>

// A quarter turn as both profile formulas use it (not the nearest Fixed to pi/2).
constexpr int32_t QUARTER_TURN = 0x1921E;

// The largest side whose table radius still fits its signed 16-bit field.
constexpr int32_t PROFILE_MAX_SIDE = 11585;

// Writes the run's geometry into pluginState, then builds a new ProfileTable from
// currentAmount into FilterSettings.profileTable; ERR_NO_MEMORY on failure.
void BuildProfileTable();

// The table's entries 0 to count - 1 for an area of diameter c (twice its larger side,
// a 16-bit quantity) and the given amount; the pure part of BuildProfileTable.
void FillProfileEntries(le32* entries, int32_t count, int16_t diameter, int16_t amount);
