#pragma once
// The trace plot's geometry, its vertical range and the decimals of its
// range labels, apart from any window so that they can be tested alone.
//
// The plot area leaves a margin (a fraction of the size) on either side:
// samples run from the left end x0 in steps of the plot width divided by
// the span, the length of the longer trace, so that both traces end inside
// the axis; values run from lo at the bottom to hi at the top. Everything is
// in double precision; callers truncate toward zero when they draw.
#include <cstddef>
#include <string>
#include <vector>

struct TraceRange {
    double lo;
    double hi;
};

// The vertical range of two traces: lo starts at the largest finite double
// and hi at the smallest positive normal double, every value of the primary
// and then of the secondary trace lowers lo or raises hi when it lies
// strictly beyond them, and a quotient hi / lo strictly below 1.01 widens
// the range to lo * 0.99 .. hi * 1.01 (a quotient that is not a number does
// not). A constant positive trace v gets 0.99 v .. 1.01 v; a trace of zeros
// keeps hi at the smallest positive double.
TraceRange traceRange(const std::vector<double>& primary, const std::vector<double>& secondary);

// The number of samples the horizontal axis spans: the length of the
// longer of the two traces (0 when both are empty). The picture and the CSV
// file both cover this many samples.
std::size_t traceSpan(const std::vector<double>& primary, const std::vector<double>& secondary);

// Decimals of the range labels for a range hi - lo: 0 for a range of
// exactly 0; otherwise i + 2 for the first i in 0 .. 8 at which
// floor(range * 10^i) is not 0 (a value that is not finite counts as not
// 0); 10 when none is. So 1 or more gives 2, [0.1, 1) gives 3, and so on.
int axisDecimals(double range);

// The printf format of the range labels: "%0." decimals "f".
std::string rangeLabelFormat(int decimals);

struct TraceGeometry {
    double x0 = 0.0; // left end of the plot area
    double pw = 0.0; // plot width
    double dx = 0.0; // step between samples
    double yb = 0.0; // bottom of the plot area
    double ph = 0.0; // plot height
    double yt = 0.0; // top of the plot area
    TraceRange range{0.0, 0.0};

    // Horizontal position of sample i (both traces use the same step).
    double x(std::size_t i) const { return x0 + static_cast<double>(i) * dx; }
    // Right end of the horizontal axis for a span of n samples: x0 + n dx.
    double axisEnd(std::size_t n) const { return x(n); }
    // Vertical position of value v; larger values lie higher.
    double y(double v) const { return yb - (v - range.lo) * ph / (range.hi - range.lo); }
};

// The geometry of a panel of outer size width x height, with the given
// margins, for a span of n samples (n >= 1, see traceSpan) over `range`.
TraceGeometry traceGeometry(int width, int height, double xMargin, double yMargin, std::size_t n,
                            const TraceRange& range);
