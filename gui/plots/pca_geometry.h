#pragma once
// The PCA plot's geometry and legend layout, apart from any window so that
// they can be tested alone.
//
// Two axes cross at the centre of the panel and run to the ends of the plot
// area (the panel less a margin on either side). Each axis is scaled by the
// largest absolute value of its coordinates: +max lies on the right (top)
// end, -max on the left (bottom) end. Everything is in double precision;
// callers truncate toward zero when they draw.
#include <vector>

struct PcaGeometry {
    double pw = 0.0; // plot width
    double ph = 0.0; // plot height
    double cx = 0.0; // centre, where the axes cross
    double cy = 0.0;
    double xl = 0.0;   // left end of the horizontal axis
    double xr = 0.0;   // right end
    double yt = 0.0;   // top end of the vertical axis
    double yb = 0.0;   // bottom end
    double xmax = 0.0; // largest absolute horizontal coordinate
    double ymax = 0.0; // largest absolute vertical coordinate

    // Position of a point with coordinates (x, y). An axis whose largest
    // absolute value is 0 (every point on it at 0) puts the points on the
    // axis line rather than dividing by zero.
    double px(double x) const { return xmax > 0.0 ? cx + (pw / 2.0) * x / xmax : cx; }
    double py(double y) const { return ymax > 0.0 ? cy - (ph / 2.0) * y / ymax : cy; }
};

// The largest absolute value of `values`, starting at 0 and replaced only
// by a strictly larger value (so a value that is not a number never is).
double largestMagnitude(const std::vector<double>& values);

// The geometry of a panel of outer size width x height with the given
// margins, over the coordinates xs and ys.
PcaGeometry pcaGeometry(int width, int height, double xMargin, double yMargin, const std::vector<double>& xs,
                        const std::vector<double>& ys);

// The legend's corners: 0 bottom right, 1 bottom left, 2 top right, 3 top
// left; any other code is the top left.
enum LegendCorner { kBottomRight = 0, kBottomLeft = 1, kTopRight = 2, kTopLeft = 3 };

struct TextSize {
    int width;
    int height;
};

// Where the legend's rows go: row j's name has its top-left corner at
// (nameLeft, nameTop[j]) and its circle its centre at (circleX,
// circleY[j]); all truncated toward zero.
struct LegendLayout {
    int left = 0; // the legend's origin, truncated toward zero
    int top = 0;
    int nameLeft = 0;
    int circleX = 0;
    std::vector<int> nameTop;
    std::vector<int> circleY;
};

// The legend of names measuring `sizes` (one per row, in row order) in
// corner `location` of the plot area of `g`. The box is 20 pixels wider
// than the longest name (10 to the circle's centre, 10 more to the text)
// and as tall as the names' heights together; rows are spaced by the first
// name's height, each circle on its row's level and each name centred on
// it. Right corners end the box at the right end of the horizontal axis,
// bottom corners at the bottom end of the vertical axis. No rows without
// names.
LegendLayout legendLayout(int location, const PcaGeometry& g, const std::vector<TextSize>& sizes);
