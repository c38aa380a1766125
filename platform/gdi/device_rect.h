// A rectangle in device pixels, [left, right) x [top, bottom), 32-bit so that translated
// 16-bit coordinates cannot overflow.
#pragma once
#include <algorithm>
#include <cstdint>

struct DeviceRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;

    bool isEmpty() const { return right <= left || bottom <= top; }
    bool Contains(int32_t x, int32_t y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool ContainsRect(const DeviceRect& r) const {
        return r.isEmpty() || (r.left >= left && r.right <= right && r.top >= top && r.bottom <= bottom);
    }
    DeviceRect Intersect(const DeviceRect& r) const {
        DeviceRect out{std::max(left, r.left), std::max(top, r.top), std::min(right, r.right),
                       std::min(bottom, r.bottom)};
        if (out.isEmpty())
            return DeviceRect{};
        return out;
    }
    DeviceRect Offset(int32_t dx, int32_t dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
};
