// The trace plot's rules: its vertical range, the decimals and format of
// the range labels, and where samples and values are placed.
#include "trace_geometry.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/string.h>

namespace {

// Values that are not numbers or are infinite, used both as trace values and as ranges for
// axisDecimals.
const double kNan = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// The cases fit this rule: lo starts at DBL_MAX and hi at DBL_MIN, NaN values are skipped, and
// when hi / lo is below 1.01, lo is multiplied by 0.99 and hi by 1.01. For {-1, -1}, hi never
// leaves DBL_MIN and the quotient is negative, so lo becomes -0.99; for zeros, DBL_MIN / 0 is
// infinite and nothing changes.
TEST(TraceRange, FollowsTheStartValuesAndTheWideningRule)
{
    struct Case {
        const char* name;
        std::vector<double> primary;
        std::vector<double> secondary;
        double lo;
        double hi;
    };
    const Case cases[] = {
        {"constant positive trace is widened by one percent", {3, 3, 3}, {}, 3 * 0.99, 3 * 1.01},
        {"zeros keep hi at the smallest positive double", {0, 0}, {}, 0.0, DBL_MIN},
        {"negative trace: hi stays tiny, both are widened", {-1, -1}, {}, -0.99, DBL_MIN * 1.01},
        {"quotient exactly 1.01 is left alone", {100, 101}, {}, 100, 101},
        {"quotient above 1.01 is left alone", {2, 5, 3}, {}, 2, 5},
        {"the secondary trace extends the range", {2, 3}, {1, 9}, 1, 9},
        {"values that are not numbers never replace an end", {2, kNan, 4}, {kNan}, 2, 4},
        {"no values: both start values, widened", {}, {}, DBL_MAX * 0.99, DBL_MIN * 1.01},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TraceRange r = traceRange(c.primary, c.secondary);
        EXPECT_DOUBLE_EQ(r.lo, c.lo);
        EXPECT_DOUBLE_EQ(r.hi, c.hi);
    }
}

// Traces of one repeated value, whether zero, tiny or huge, must still span a positive height:
// {1e-300} widens to 0.99e-300 and 1.01e-300.
TEST(TraceRange, DrawnFiniteTracesAlwaysHaveARangeAboveZero)
{
    const std::vector<std::vector<double>> traces = {{0}, {5}, {-5}, {1e-300}, {-1e300, -1e300}, {0, 0, 0}};
    for (const std::vector<double>& trace : traces) {
        SCOPED_TRACE(trace.front());
        const TraceRange r = traceRange(trace, {});
        EXPECT_GT(r.hi - r.lo, 0.0);
    }
}

// The cases expect 0 for a range of 0, and 2 for a range of 1 and above or a negative, infinite or
// NaN range. Otherwise it is 2 plus the decades below one, rounded up, at most 10: 0.1 gives 3,
// 0.06 gives 4, 1e-7 gives 9 and 1e-8 gives 10.
TEST(AxisDecimals, GrowsByOneForEveryDecadeBelowOne)
{
    struct Case {
        double range;
        int decimals;
    };
    const Case cases[] = {
        {0.0, 0},   {5.0, 2},   {1.0, 2},      {1e300, 2}, {0.999, 3}, {0.5, 3},
        {0.1, 3},   {0.06, 4},  {0.05, 4},     {0.01, 4},  {0.004, 5}, {1e-7, 9},
        {1e-8, 10}, {1e-9, 10}, {DBL_MIN, 10}, {-0.5, 2},  {kInf, 2},  {kNan, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range);
        EXPECT_EQ(axisDecimals(c.range), c.decimals);
    }
}

// The decimals come from the widened range: constant 3 spans 2.97 to 3.03, a width of 0.06 and so
// 4 decimals. Zeros span only DBL_MIN and get 10, and all -1 spans about 0.99 and gets 3.
TEST(AxisDecimals, RangeLabelsOfTheTypicalTraces)
{
    struct Case {
        const char* name;
        std::vector<double> trace;
        std::string bottom;
        std::string top;
    };
    const Case cases[] = {
        {"constant 3", {3, 3}, "2.9700", "3.0300"},
        {"zeros", {0, 0, 0}, "0.0000000000", "0.0000000000"},
        {"all -1", {-1, -1}, "-0.990", "0.000"},
        {"populations 1 to 7", {1, 7, 4}, "1.00", "7.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TraceRange r = traceRange(c.trace, {});
        const wxString format = rangeLabelFormat(axisDecimals(r.hi - r.lo));
        EXPECT_EQ(wxString::Format(format, r.lo).utf8_string(), c.bottom);
        EXPECT_EQ(wxString::Format(format, r.hi).utf8_string(), c.top);
    }
}

// With 1000 x 500 pixels, margins of 0.1 and 100 samples: x0 is 100, pw is 800 and dx is 800 / 100
// = 8. So x(99) is 892 and the axis ends at 100 + 100 * 8 = 900, while the value 3 lies a quarter
// of the way up from 2 to 6, at 450 - 400 / 4 = 350.
TEST(TraceGeometry, PlacesSamplesAndValuesInsideTheMargins)
{
    const TraceRange range{2.0, 6.0};
    const TraceGeometry g = traceGeometry(1000, 500, 0.1, 0.1, 100, range);
    EXPECT_DOUBLE_EQ(g.x0, 100.0);
    EXPECT_DOUBLE_EQ(g.pw, 800.0);
    EXPECT_DOUBLE_EQ(g.dx, 8.0);
    EXPECT_DOUBLE_EQ(g.yb, 450.0);
    EXPECT_DOUBLE_EQ(g.ph, 400.0);
    EXPECT_DOUBLE_EQ(g.yt, 50.0);
    EXPECT_DOUBLE_EQ(g.x(0), 100.0);
    EXPECT_DOUBLE_EQ(g.x(99), 892.0);
    EXPECT_DOUBLE_EQ(g.axisEnd(100), 900.0);
    EXPECT_DOUBLE_EQ(g.y(2.0), g.yb);
    EXPECT_DOUBLE_EQ(g.y(6.0), g.yt);
    EXPECT_DOUBLE_EQ(g.y(3.0), 350.0);
}

TEST(TraceSpan, IsTheLengthOfTheLongerTrace)
{
    struct Case {
        const char* name;
        std::size_t primary;
        std::size_t secondary;
        std::size_t span;
    };
    const Case cases[] = {
        {"no traces", 0, 0, 0},
        {"the first data set alone", 3, 0, 3},
        {"the second data set alone", 0, 5, 5},
        {"the same length", 4, 4, 4},
        {"a longer second sample", 100, 200, 200},
        {"a longer first sample", 200, 100, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the lengths of the two vectors decide the span.
        EXPECT_EQ(traceSpan(std::vector<double>(c.primary, 1.0), std::vector<double>(c.secondary, 2.0)),
                  c.span);
    }
}

TEST(TraceGeometry, BothTracesEndInsideTheAxisOfTheLongerOne)
{
    struct Case {
        const char* name;
        std::size_t primary;
        std::size_t secondary;
    };
    const Case cases[] = {
        {"a longer second sample", 100, 200},
        {"a longer first sample", 200, 100},
        {"the second data set alone", 0, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<double> primary(c.primary, 1.0);
        const std::vector<double> secondary(c.secondary, 2.0);
        // n is 200 in every case, so dx is 800 / 200 = 4: the 200th point sits at 100 + 199 * 4 =
        // 896 and the 100th at 100 + 99 * 4 = 496.
        const std::size_t n = traceSpan(primary, secondary);
        const TraceGeometry g = traceGeometry(1000, 1000, 0.1, 0.1, n, traceRange(primary, secondary));
        // The axis runs over the whole plot width and is labelled 200.
        ASSERT_EQ(n, 200u);
        EXPECT_DOUBLE_EQ(g.axisEnd(n), 900.0);
        EXPECT_DOUBLE_EQ(g.dx, 4.0);
        // The last point of the longer line lies one step before the axis's
        // end, inside the panel; that of the shorter line halfway along.
        const std::size_t longer = std::max(c.primary, c.secondary);
        const std::size_t shorter = std::min(c.primary, c.secondary);
        EXPECT_DOUBLE_EQ(g.x(longer - 1), 896.0);
        EXPECT_LT(g.x(longer - 1), g.axisEnd(n));
        // With an empty trace, shorter - 1 would wrap around to the largest size_t, so the check
        // is skipped.
        if (shorter > 0) {
            EXPECT_DOUBLE_EQ(g.x(shorter - 1), 496.0);
        }
    }
}

TEST(TraceGeometry, AConstantTraceLiesAtMidHeightAndZerosOnTheAxis)
{
    const std::vector<double> three = {3, 3, 3};
    const TraceGeometry mid = traceGeometry(400, 300, 0.1, 0.1, 3, traceRange(three, {}));
    // 3 is the midpoint of the widened range 2.97 to 3.03.
    EXPECT_NEAR(mid.y(3.0), (mid.yb + mid.yt) / 2.0, 1e-9);

    const std::vector<double> zeros = {0, 0};
    const TraceGeometry flat = traceGeometry(400, 300, 0.1, 0.1, 2, traceRange(zeros, {}));
    // Zeros leave lo at 0, so the value 0 maps to the bottom edge.
    EXPECT_DOUBLE_EQ(flat.y(0.0), flat.yb);

    const std::vector<double> minusOne = {-1, -1};
    const TraceGeometry below = traceGeometry(400, 300, 0.1, 0.1, 2, traceRange(minusOne, {}));
    // Here lo is -0.99 and the range is about 0.99, so -1 lies 0.01 / 0.99 of the height, ph / 99,
    // below the bottom edge.
    EXPECT_NEAR(below.y(-1.0) - below.yb, below.ph / 99.0, 1e-9);
}

} // namespace
