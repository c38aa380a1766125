// Checked access to a strided area the plug-in names by a far pointer: rows x columns
// elements of `elementBytes`, `rowStep` and `columnStep` bytes apart. Answers the native
// address that corresponds to `base`, or null when any byte of the area lies outside a
// live block.
#pragma once
#include "platform/types.h"
#include <cstddef>
#include <cstdint>

uint8_t* ResolveFarArea(FARPTR base, int64_t rows, int64_t columns, int64_t rowStep, int64_t columnStep,
                        int64_t elementBytes);
