// A floating-point model of the distortion, written from the formulas rather than from
// the fixed-point code: the profile g(u)/u in double precision with sin and arcsin, the
// ellipse stretch and shrink, and the mask weight. The ratios of the sides and the
// quarter-pixel index are the run's own (inputs of the mapping, not its arithmetic), so
// the model and the engine look up the same distance for every pixel and differ only by
// the rounding of the fixed-point routines.
#pragma once
#include <cmath>
#include <cstdint>
#include <vector>

struct ModelPoint {
    double v;
    double h;
};

class ProfileModel {
  public:
    // widthPerHeight and heightPerWidth are the run's Fixed ratios.
    ProfileModel(int width, int height, int amount, int32_t widthPerHeight, int32_t heightPerWidth)
        : width_(width), height_(height), amount_(amount), halfWidth_(width >> 1), halfHeight_(height >> 1),
          widthPerHeight_(widthPerHeight / 65536.0), heightPerWidth_(heightPerWidth / 65536.0),
          radiusDivisor_(2 * std::max(width, height) - 4) {}

    // g(u)/u at a distance of `index` quarter pixels, u clamped to the unit circle.
    double Scale(int index) const {
        double u = radiusDivisor_ > 0 ? std::min(1.0, double(index) / radiusDivisor_) : 1.0;
        double weight = std::abs(amount_) / 100.0;
        if (u == 0.0) // the limit at the centre; it only ever scales a zero offset
            return 1.0 - weight + weight * (amount_ < 0 ? M_PI / 2 : 2 / M_PI);
        double f = amount_ < 0 ? std::sin(u * M_PI / 2) : std::asin(u) * 2 / M_PI;
        return ((1.0 - weight) * u + weight * f) / u;
    }

    // mode 0 both axes, 1 horizontal only, 2 vertical only; mask -1 for none.
    ModelPoint Map(int row, int col, int mode, int mask) const {
        double dx = col - halfWidth_, dy = row - halfHeight_;
        if (width_ > height_)
            dy *= widthPerHeight_;
        if (width_ < height_)
            dx *= heightPerWidth_;
        double qx = std::floor(4 * dx), qy = std::floor(4 * dy);
        int index = int(mode == 0 ? std::floor(std::sqrt(qx * qx + qy * qy)) : std::abs(mode == 1 ? qx : qy));
        double s = Scale(index);
        if (mask >= 0)
            s = 1.0 + (mask / 256.0) * (s - 1.0);
        double x = mode == 2 ? dx : dx * s;
        double y = mode == 1 ? dy : dy * s;
        if (width_ > height_)
            y *= heightPerWidth_;
        if (width_ < height_)
            x *= widthPerHeight_;
        return {y + halfHeight_, x + halfWidth_};
    }

  private:
    int width_, height_, amount_, halfWidth_, halfHeight_;
    double widthPerHeight_, heightPerWidth_;
    int radiusDivisor_;
};
