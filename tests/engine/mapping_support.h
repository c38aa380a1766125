// A profile and geometry for an area of the given size, built without a host: the
// mapping's run constants are its inputs, so the pure tests lay them out themselves.
#pragma once
#include "engine/coordinate_mapping.h"
#include "engine/profile_table.h"
#include "fixmath/fixmath.h"
#include <algorithm>
#include <memory>
#include <vector>

inline double ToDouble(Fixed x) {
    return x / 65536.0;
}

struct TestProfile {
    std::vector<le32> entries;
    MapGeometry geometry;
};

// The geometry an area of width x height gets from the profile table builder.
inline std::unique_ptr<TestProfile> MakeTestProfile(int16_t width, int16_t height, int16_t amount) {
    auto profile = std::make_unique<TestProfile>();
    auto diameter = static_cast<int16_t>(2 * std::max(width, height));
    MapGeometry& g = profile->geometry;
    g.areaWidth = width;
    g.areaHeight = height;
    g.halfWidth = static_cast<int16_t>(width >> 1);
    g.halfHeight = static_cast<int16_t>(height >> 1);
    g.widthPerHeight = FIXRATIO(width, height);
    g.heightPerWidth = FIXRATIO(height, width);
    g.profileRadius = static_cast<int16_t>(SHORTHYPOT(diameter, diameter));
    profile->entries.resize(g.profileRadius + 1);
    FillProfileEntries(profile->entries.data(), g.profileRadius + 1, diameter, amount);
    g.table = profile->entries.data();
    return profile;
}
