// The orientation tag (0x0112) in the first image directory of EXIF's TIFF structure:
// how a viewer turns the stored pixels to show them upright, 1 (as stored) to 8. EXIF
// comes from files, so every offset is checked against the bytes before it is followed.
#pragma once
#include <cstdint>
#include <vector>

// 1 when there is no tag, or it is damaged or outside 1..8.
int ReadExifOrientation(const std::vector<uint8_t>& exif);

// Rewrites an existing tag in place; answers false when there is none to rewrite.
bool WriteExifOrientation(std::vector<uint8_t>& exif, int orientation);
