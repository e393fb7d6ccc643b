/*
 * Implements the strip rules as free functions that keep no state of their own: callers pass the
 * grid boundaries, extent and counts each time, so results must be recomputed whenever the grid
 * changes.
 */
#include "strip_geometry.h"

#include <cmath>

#include "pixel_math.h"

int axisExtent(const std::vector<int>& bounds)
{
    return bounds.empty() ? 1 : bounds.back();
}

int labelFontSize(double f, int extent, int count)
{
    if (f < 0) {
        if (count <= 0) {
            return 1;
        }
        // Example: f = -0.9, extent 500 and 50 labels give floor(0.9 * 500 / 50) = 9 points.
        const int v = pixel::floor(-f * extent / count);
        return v <= 1 ? 1 : v;
    }
    if (f <= 2) {
        return 2;
    }
    return pixel::trunc(f);
}

bool labelCentres(const std::vector<int>& bounds, int n, int extent, int continents, int contsize,
                  std::vector<int>& centres)
{
    if (n < 0 || bounds.size() < static_cast<std::size_t>(n) + 1) {
        return false;
    }
    const std::int64_t c = continents;
    const std::int64_t units = c * contsize + static_cast<std::int64_t>(bounds.size()) - c;
    // The offset uses every boundary, not just n + 1. Example: bounds {0, 10, 20} with no
    // continents gives 3 units, added = 20 / 3.5 ≈ 5.71, and centre 0 = trunc((0 + 10 + 5.71) / 2)
    // = 7.
    const double added = extent / (static_cast<double>(units) + 0.5);
    centres.assign(static_cast<std::size_t>(n), 0);
    for (std::size_t i = 0; i < centres.size(); ++i) {
        centres[i] = pixel::trunc((static_cast<double>(bounds[i]) + bounds[i + 1] + added) / 2);
    }
    return true;
}

bool individualLabelShown(const std::vector<int>& centres, std::size_t i)
{
    if (i >= centres.size()) {
        return false;
    }
    if (centres.size() == 1) {
        return true;
    }
    const std::size_t other = i == 0 ? 1 : i - 1;
    return centres[i] != centres[other];
}

int classificationColourIndex(std::size_t i, std::size_t colourCount, const std::vector<int>& order)
{
    if (i < order.size()) {
        const int shown = order[i];
        return shown >= 0 && static_cast<std::size_t>(shown) < colourCount ? shown : -1;
    }
    return i < colourCount ? static_cast<int>(i) : -1;
}

Nearest nearestOf(const std::vector<std::int64_t>& squaredDistances)
{
    Nearest best;
    for (std::size_t k = 0; k < squaredDistances.size(); ++k) {
        // Strictly smaller, so of equal distances the earliest index wins.
        if (squaredDistances[k] < best.distance) {
            best.index = static_cast<int>(k);
            best.distance = squaredDistances[k];
        }
    }
    return best;
}
