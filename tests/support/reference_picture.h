// Stored reference pictures for the screenshot tests: a part of the test screen compared
// pixel for pixel with a PNG beside the tests. With DOMEWARP_UPDATE_REFERENCES=1 in the
// environment the PNG is written from the screen instead (look at it before committing).
#pragma once
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// Pixels 0x00RRGGBB, row after row.
struct ScreenPart {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
};

// A whole PNG (a screenshot) as a screen part; false when it cannot be read.
bool LoadScreenPart(const std::string& path, ScreenPart* part);

// The width x height pixels at (x, y) of a screen of `stride`-pixel rows.
ScreenPart CutScreen(const uint32_t* screen, int stride, int x, int y, int width, int height);

// Compares with `folder`/`name`.png; on a difference reports how many pixels differ and
// the largest channel difference, and leaves the picture seen in the test's temporary
// folder for a look.
::testing::AssertionResult MatchesReference(const ScreenPart& part, const std::string& folder,
                                            const std::string& name);
