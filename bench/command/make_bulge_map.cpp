// Writes the coordinate map of the full bulge (amount 100, normal mode, the ellipse
// inscribed in the whole image) as a 3-band little-endian PFM of source (x, y, 0), so
// that a general map-resampling tool can be timed on the same distortion:
// make_bulge_map WIDTH HEIGHT OUT.pfm
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_bulge_map WIDTH HEIGHT OUT.pfm\n");
        return 2;
    }
    const int width = std::atoi(argv[1]), height = std::atoi(argv[2]);
    FILE* out = std::fopen(argv[3], "wb");
    if (!out || width <= 0 || height <= 0)
        return 1;
    std::fprintf(out, "PF\n%d %d\n-1.0\n", width, height);
    const double halfWidth = width / 2, halfHeight = height / 2;
    const double radius = std::max(halfWidth, halfHeight);
    std::vector<float> row(static_cast<size_t>(width) * 3);
    // Rows top first: the loader of the tool this map is for reads them in that order.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            double dx = x - halfWidth, dy = y - halfHeight;
            double sx = halfWidth >= halfHeight ? 1.0 : halfHeight / halfWidth;
            double sy = halfWidth >= halfHeight ? halfWidth / halfHeight : 1.0;
            double u = std::hypot(dx * sx, dy * sy) / radius;
            double scale = u <= 0 ? 0 : u >= 1 ? 1 : (2 / M_PI) * std::asin(u) / u;
            row[3 * x] = static_cast<float>(halfWidth + dx * scale);
            row[3 * x + 1] = static_cast<float>(halfHeight + dy * scale);
            row[3 * x + 2] = 0;
        }
        std::fwrite(row.data(), sizeof(float), row.size(), out);
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
