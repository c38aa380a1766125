// The displacement profile: Fixed scale factors by distance from the area's centre.
#pragma once
#include <cstdint>

// A quarter turn as both profile formulas use it (not the nearest Fixed to pi/2).
constexpr int32_t QUARTER_TURN = 0x1921E;

// Writes the run's geometry into pluginState, then builds a new ProfileTable from
// currentAmount into FilterSettings.profileTable; ERR_NO_MEMORY on failure.
void BuildProfileTable();
