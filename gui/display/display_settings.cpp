/*
 * Builds the heat map's cell boundaries along x and y, either evenly or in proportion to weights.
 * The leading continent cells are contsizeFactor cells wide, or 0 on an axis that hides them.
 * prepareGrid runs first on each layout: it sizes both lists and stores the continent settings
 * that the axis fills read.
 */
#include "display_settings.h"

#include <cmath>

#include "pixel_math.h"

DisplaySettings::DisplaySettings(int n, int width, int height)
{
    setGridUniform(static_cast<unsigned>(n < 0 ? 0 : n), static_cast<unsigned>(width < 0 ? 0 : width),
                   static_cast<unsigned>(height < 0 ? 0 : height), 0, 1);
}

void DisplaySettings::prepareGrid(unsigned n, int continents, int contsize)
{
    // The lists are reallocated only when the cell count changes; a relayout
    // of the same data rewrites the boundaries in place.
    if (gridCells < 0 || static_cast<std::int64_t>(n) != gridCells) {
        xBounds.assign(static_cast<std::size_t>(n) + 1, 0);
        yBounds.assign(static_cast<std::size_t>(n) + 1, 0);
    }
    xBounds[0] = 0;
    yBounds[0] = 0;
    if (continents >= 0) {
        continentCells = continents;
    }
    if (contsize >= 0) {
        contsizeFactor = contsize;
    }
    gridCells = static_cast<int>(n);
}

void DisplaySettings::uniformAxis(std::vector<int>& bounds, unsigned n, std::int64_t length, bool shown) const
{
    const std::int64_t s = shown ? 1 : 0;
    const std::int64_t c = continentCells;
    const std::int64_t k = contsizeFactor;
    // extra is the change in cell count that continents cause: c(k - 1) when shown, -c when
    // hidden. E.g. n 10, c 2, k 3 shown gives extra 4 and divisor 14.5.
    const std::int64_t extra = c * (s * k - 1);
    const double divisor = static_cast<double>(static_cast<std::int64_t>(n) + 1 + extra) - 0.5;
    for (unsigned i = 1; i <= n; ++i) {
        if (!(divisor > 0.0)) {
            // More hidden continents than cells: nothing has room.
            bounds[i] = 0;
            continue;
        }
        // Continent boundaries step k cells each (0 when hidden), and later ones shift by extra.
        // With the numbers above and length 290, bounds[1] = 290 * 3 / 14.5 = 60 and bounds[3] =
        // 290 * 7 / 14.5 = 140.
        const std::int64_t m = i <= c ? s * k * i : static_cast<std::int64_t>(i) + extra;
        bounds[i] = pixel::trunc(static_cast<double>(length * m) / divisor);
    }
}

void DisplaySettings::setGridUniform(unsigned n, unsigned width, unsigned height, int continents,
                                     int contsize)
{
    prepareGrid(n, continents, contsize);
    uniformAxis(xBounds, n, width, showContinentCols);
    uniformAxis(yBounds, n, height, showContinentRows);
}

void DisplaySettings::setGrid(unsigned n, const std::vector<double>& weights, int width, int height,
                              int continents, int contsize)
{
    bool usable = weights.size() == n;
    double total = 0.0;
    for (double w : weights) {
        usable = usable && std::isfinite(w);
        total += w;
    }
    if (!usable) {
        setGridUniform(n, static_cast<unsigned>(width < 0 ? 0 : width),
                       static_cast<unsigned>(height < 0 ? 0 : height), continents, contsize);
        return;
    }
    prepareGrid(n, continents, contsize);
    const auto weightedAxis = [&](std::vector<int>& bounds, int length, bool shown) {
        const std::int64_t s = shown ? 1 : 0;
        const std::int64_t c = continentCells;
        const std::int64_t k = contsizeFactor;
        // The divisor counts weight units as uniformAxis counts cells: hidden continents remove c
        // units and shown ones add c(k - 1). A bad divisor falls back to uniform on this axis
        // only.
        const double divisor = total + static_cast<double>(c * (s * k - 1));
        if (!(divisor > 0.0) || !std::isfinite(divisor)) {
            uniformAxis(bounds, n, length < 0 ? 0 : length, shown);
            return;
        }
        for (unsigned i = 1; i <= n; ++i) {
            if (i <= c) {
                bounds[i] = pixel::trunc(static_cast<double>(length * (s * k * i)) / divisor);
            } else {
                // Each ordinary boundary adds its scaled weight to the previous truncated
                // boundary, so losses accumulate. E.g. length 100, divisor 3 and weights 1, 1, 1
                // give 33, 66, 99.
                bounds[i] = pixel::trunc(bounds[i - 1] + length * weights[i - 1] / divisor);
            }
        }
    };
    weightedAxis(xBounds, width, showContinentCols);
    weightedAxis(yBounds, height, showContinentRows);
}

double DisplaySettings::remapPosition(double x, bool axis) const
{
    if (axis ? showContinentCols : showContinentRows) {
        return x;
    }
    const std::int64_t c = continentCells;
    const std::int64_t k = contsizeFactor;
    if (c == 0) {
        return x;
    }
    const std::int64_t boundaries = static_cast<std::int64_t>(yBounds.size());
    // r is the share of the axis that hidden continents would take (ck of ck + boundaries - c
    // units). x is rescaled as (x - r) / (1 - r), so r maps to 0 and 1 stays 1.
    const double r = static_cast<double>(c * k) / static_cast<double>(c * k + boundaries - c);
    const double d = 1.0 / (1.0 - r);
    return x * d - r * d;
}
