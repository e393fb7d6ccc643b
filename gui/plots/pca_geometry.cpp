/*
 * Turns a panel size and margin fractions into the PCA plot area, its centre, its axis ends and
 * each axis's scale. legendLayout then places the legend rows in one corner of the area that
 * pcaGeometry returns.
 */
#include "pca_geometry.h"

#include <cmath>

#include "pixel_math.h"

double largestMagnitude(const std::vector<double>& values)
{
    double largest = 0.0;
    for (double v : values) {
        if (std::fabs(v) > largest) {
            largest = std::fabs(v);
        }
    }
    return largest;
}

PcaGeometry pcaGeometry(int width, int height, double xMargin, double yMargin, const std::vector<double>& xs,
                        const std::vector<double>& ys)
{
    const double w = width;
    const double h = height;
    PcaGeometry g;
    // Example: width 1000 with margin 0.1 gives pw = 800, cx = 100 + 400 = 500, xl = 100 and xr =
    // 900.
    g.pw = w - 2.0 * w * xMargin;
    g.ph = h - 2.0 * h * yMargin;
    g.cx = w * xMargin + g.pw / 2.0;
    g.cy = h * yMargin + g.ph / 2.0;
    g.xl = g.cx - g.pw / 2.0;
    g.xr = g.cx + g.pw / 2.0;
    g.yt = g.cy - g.ph / 2.0;
    g.yb = g.cy + g.ph / 2.0;
    g.xmax = largestMagnitude(xs);
    g.ymax = largestMagnitude(ys);
    return g;
}

LegendLayout legendLayout(int location, const PcaGeometry& g, const std::vector<TextSize>& sizes)
{
    LegendLayout layout;
    if (sizes.empty()) {
        return layout;
    }
    int widest = 0;
    double totalHeight = 0.0;
    for (const TextSize& s : sizes) {
        if (s.width > widest) {
            widest = s.width;
        }
        totalHeight += s.height;
    }
    // Example: two names 40 and 60 wide, each 12 high, give a box 80 wide and 24 tall with rows 12
    // apart; bottom right puts left at xr - 80 and top at yb - 24.
    const double boxWidth = static_cast<double>(widest) + 20.0;
    const double pitch = sizes.front().height;

    double left = g.xl;
    double top = g.yt;
    switch (location) {
    case kBottomRight:
        left = g.xr - boxWidth;
        top = g.yb - totalHeight;
        break;
    case kBottomLeft:
        top = g.yb - totalHeight;
        break;
    case kTopRight:
        left = g.xr - boxWidth;
        break;
    default:
        break;
    }
    layout.left = pixel::trunc(left);
    layout.top = pixel::trunc(top);
    layout.nameLeft = pixel::trunc(static_cast<double>(layout.left) + 20.0);
    layout.circleX = pixel::trunc(static_cast<double>(layout.left) + 10.0);
    for (std::size_t j = 0; j < sizes.size(); ++j) {
        const double level = static_cast<double>(layout.top) + static_cast<double>(j) * pitch;
        // Each name's top sits half a pitch above its circle's level, so row 0's text starts above
        // the legend's top.
        layout.nameTop.push_back(pixel::trunc(level - pitch / 2.0));
        layout.circleY.push_back(pixel::trunc(level));
    }
    return layout;
}
