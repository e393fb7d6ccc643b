#pragma once
// Rules shared by the label and tree strips beside the heat map: where along
// the strip a label or a tree node lies, how large the labels are, and which
// leaf or node a click hits. A strip's position along its axis is a pixel of
// the heat map's cell grid.
#include <cstdint>
#include <vector>

// The heat map's extent along an axis: the last boundary of its grid, or 1
// when the list is empty.
int axisExtent(const std::vector<int>& bounds);

// Point size of the labels for a strip of `extent` pixels holding `count`
// labels, from the settings' font size f: f < 0 is a share of the average
// cell length (-0.9 gives 90 per cent of it, never below 1); 0 <= f <= 2
// gives 2; a larger f is its integer part.
int labelFontSize(double f, int extent, int count);

// The pixel along the axis from which each of the n individual labels is
// placed: about half a cell past the middle of its cell,
// trunc((b[i] + b[i+1] + E / (c k + B - c + 0.5)) / 2) with B the number of
// boundaries, c the continent cells and k their size. False, leaving
// `centres` alone, when the list holds fewer than n + 1 boundaries (a grid
// made for other data).
bool labelCentres(const std::vector<int>& bounds, int n, int extent, int continents, int contsize,
                  std::vector<int>& centres);

// Whether individual label i is drawn: only when its centre differs from the
// centre of the label before it (for the first label, from the second's), so
// labels whose cells collapse onto one pixel are skipped. A lone label is
// drawn.
bool individualLabelShown(const std::vector<int>& centres, std::size_t i);

// The classification colour of display position i: the index into a list
// of `colourCount` colours (one per row), or -1 for black. The colour of
// the individual that `order` shows there when order has an entry i (black
// when that individual has no colour), else colour i; black beyond the list.
int classificationColourIndex(std::size_t i, std::size_t colourCount, const std::vector<int>& order);

// The nearest of a list of points to a click: the first with the smallest
// squared distance, starting from 1e9 and replacing only on a strictly
// smaller distance. index -1 when no distance is below 1e9.
struct Nearest {
    int index = -1;
    std::int64_t distance = 1000000000;
};
Nearest nearestOf(const std::vector<std::int64_t>& squaredDistances);

// A click hits a leaf or node within 9 pixels: a squared distance below 100.
constexpr std::int64_t kClickReach = 100;

// Squared distance between two pixels, in 64 bits; INT64_MAX when the
// pixels lie more than 2e9 apart along either axis (far beyond any reach,
// where the square would not fit).
inline std::int64_t squaredDistance(int x0, int y0, int x1, int y1)
{
    constexpr std::int64_t kFar = 2000000000;
    const std::int64_t dx = static_cast<std::int64_t>(x0) - x1;
    const std::int64_t dy = static_cast<std::int64_t>(y0) - y1;
    if (dx > kFar || dx < -kFar || dy > kFar || dy < -kFar) {
        return INT64_MAX;
    }
    return dx * dx + dy * dy;
}
