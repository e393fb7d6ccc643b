#include "trace_geometry.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

TraceRange traceRange(const std::vector<double>& primary, const std::vector<double>& secondary)
{
    TraceRange r{DBL_MAX, DBL_MIN};
    for (const std::vector<double>* trace : {&primary, &secondary}) {
        for (double v : *trace) {
            if (v < r.lo) {
                r.lo = v;
            }
            if (v > r.hi) {
                r.hi = v;
            }
        }
    }
    // A quotient that is not a number fails the comparison and keeps the range.
    if (r.hi / r.lo < 1.01) {
        r.lo *= 0.99;
        r.hi *= 1.01;
    }
    return r;
}

std::size_t traceSpan(const std::vector<double>& primary, const std::vector<double>& secondary)
{
    return std::max(primary.size(), secondary.size());
}

int axisDecimals(double range)
{
    if (range == 0.0) {
        return 0;
    }
    double scale = 1.0;
    for (int i = 0; i <= 8; ++i) {
        // floor() gives a whole number, which is 0 as an int exactly when it
        // is 0 as a double; a value beyond the int range, or not a number,
        // is not 0, without ever being converted.
        if (!(std::floor(range * scale) == 0.0)) {
            return i + 2;
        }
        scale *= 10.0;
    }
    return 10;
}

std::string rangeLabelFormat(int decimals)
{
    return "%0." + std::to_string(decimals) + "f";
}

TraceGeometry traceGeometry(int width, int height, double xMargin, double yMargin, std::size_t n,
                            const TraceRange& range)
{
    const double w = width;
    const double h = height;
    TraceGeometry g;
    g.x0 = w * xMargin;
    g.pw = w - 2.0 * w * xMargin;
    g.dx = g.pw / static_cast<double>(n);
    g.yb = h - h * yMargin;
    g.ph = h - 2.0 * h * yMargin;
    g.yt = g.yb - g.ph;
    g.range = range;
    return g;
}
