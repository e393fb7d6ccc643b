// The PCA plot's geometry: the axes, the scale of each axis, the points and
// the legend's corners and rows.
#include "pca_geometry.h"

#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(PcaGeometry, AxesCrossAtTheCentreAndEndAtTheMargins)
{
    // Margins of a tenth on each side leave a plot area of 1000 × 0.8 = 800 by 800 × 0.8 = 640. It
    // spans 100..900 across and 80..720 down, around the centre (500, 400). xmax is the largest
    // magnitude, 1.5 from -1.5, not the largest value 0.5.
    const PcaGeometry g = pcaGeometry(1000, 800, 0.1, 0.1, {0.5, -1.5}, {2.0, 1.0});
    EXPECT_DOUBLE_EQ(g.pw, 800.0);
    EXPECT_DOUBLE_EQ(g.ph, 640.0);
    EXPECT_DOUBLE_EQ(g.cx, 500.0);
    EXPECT_DOUBLE_EQ(g.cy, 400.0);
    EXPECT_DOUBLE_EQ(g.xl, 100.0);
    EXPECT_DOUBLE_EQ(g.xr, 900.0);
    EXPECT_DOUBLE_EQ(g.yt, 80.0);
    EXPECT_DOUBLE_EQ(g.yb, 720.0);
    EXPECT_DOUBLE_EQ(g.xmax, 1.5);
    EXPECT_DOUBLE_EQ(g.ymax, 2.0);
}

TEST(PcaGeometry, TheLargestMagnitudesLieOnTheAxisEnds)
{
    // Here xmax is 0.5 and ymax 3, and the area spans 60..540 across and 40..360 down. y grows
    // upward on screen, so +3 maps to yt = 40 and -3 to yb = 360. x = 0.25 lands halfway between
    // cx = 300 and xr = 540, at 420.
    const PcaGeometry g = pcaGeometry(600, 400, 0.1, 0.1, {0.25, -0.5, 0.1}, {-3.0, 1.0, 2.0});
    struct Case {
        const char* name;
        double x;
        double y;
        double px;
        double py;
    };
    const Case cases[] = {
        {"right end", 0.5, 0.0, g.xr, g.cy},
        {"left end", -0.5, 0.0, g.xl, g.cy},
        {"top end", 0.0, 3.0, g.cx, g.yt},
        {"bottom end", 0.0, -3.0, g.cx, g.yb},
        {"bottom-left corner", -0.5, -3.0, g.xl, g.yb},
        {"halfway up and right", 0.25, 1.5, (g.cx + g.xr) / 2.0, (g.cy + g.yt) / 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(g.px(c.x), c.px);
        EXPECT_DOUBLE_EQ(g.py(c.y), c.py);
    }
}

TEST(PcaGeometry, AnAxisOfZeroRangePutsThePointsOnTheAxisLine)
{
    // Every x is zero, negative zero included, so xmax is 0 and px puts each point on the vertical
    // axis at cx.
    const PcaGeometry g = pcaGeometry(600, 400, 0.1, 0.1, {0.0, 0.0, -0.0}, {1.0, -2.0, 0.5});
    EXPECT_EQ(g.xmax, 0.0);
    for (double x : {0.0, -0.0}) {
        EXPECT_DOUBLE_EQ(g.px(x), g.cx);
    }
    // A single point whose y is zero: ymax is 0 and py gives cy, while x = 1.0 is its own largest
    // magnitude and reaches xr.
    const PcaGeometry h = pcaGeometry(600, 400, 0.1, 0.1, {1.0}, {0.0});
    EXPECT_DOUBLE_EQ(h.py(0.0), h.cy);
    EXPECT_DOUBLE_EQ(h.px(1.0), h.xr);
}

TEST(LargestMagnitude, StartsAtZeroAndSkipsValuesThatAreNotNumbers)
{
    // Magnitudes are absolute values, so -4 beats 3. NaN entries are passed over, and with nothing
    // left the result is the starting 0.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(largestMagnitude({}), 0.0);
    EXPECT_EQ(largestMagnitude({-4.0, 3.0}), 4.0);
    EXPECT_EQ(largestMagnitude({nan, 2.0, nan}), 2.0);
    EXPECT_EQ(largestMagnitude({nan}), 0.0);
}

TEST(LegendLayout, EachCornerAlignsTheBoxWithTheAxisEnds)
{
    // Plot area 100..900 across, 80..720 down.
    const PcaGeometry g = pcaGeometry(1000, 800, 0.1, 0.1, {1.0}, {1.0});
    const std::vector<TextSize> names = {{40, 12}, {70, 12}, {55, 12}};
    struct Case {
        int location;
        int left;
        int top;
    };
    // Box 90 wide (longest name + 20) and 36 tall.
    const Case cases[] = {
        {kBottomRight, 810, 684},
        {kBottomLeft, 100, 684},
        {kTopRight, 810, 80},
        {kTopLeft, 100, 80},
        {4, 100, 80},
        {-1, 100, 80},
    };
    // Codes outside the four named corners, 4 and -1 here, are placed like kTopLeft. For the
    // bottom-right case, left = xr - 90 = 810 and top = yb - 36 = 684.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        const LegendLayout l = legendLayout(c.location, g, names);
        EXPECT_EQ(l.left, c.left);
        EXPECT_EQ(l.top, c.top);
        EXPECT_EQ(l.circleX, c.left + 10);
        EXPECT_EQ(l.nameLeft, c.left + 20);
        ASSERT_EQ(l.circleY.size(), 3u);
        ASSERT_EQ(l.nameTop.size(), 3u);
        // Each row's circle centre sits 12 × j below the top. Its name starts half a pitch (6)
        // higher, so the text's middle lines up with the circle.
        for (int j = 0; j < 3; ++j) {
            EXPECT_EQ(l.circleY[j], c.top + 12 * j);
            EXPECT_EQ(l.nameTop[j], c.top + 12 * j - 6);
        }
    }
}

TEST(LegendLayout, RowsAreSpacedByTheFirstNamesHeight)
{
    const PcaGeometry g = pcaGeometry(1000, 800, 0.1, 0.1, {1.0}, {1.0});
    // Heights 10, 20, 30: total 60, pitch 10.
    const LegendLayout l = legendLayout(kBottomLeft, g, {{30, 10}, {30, 20}, {30, 30}});
    // The box's height is the sum of all heights, while rows step by the first height only, so the
    // rows sit at 660, 670 and 680 inside a box reaching down to 720.
    EXPECT_EQ(l.top, 720 - 60);
    EXPECT_EQ(l.circleY, (std::vector<int>{660, 670, 680}));
    EXPECT_EQ(l.nameTop, (std::vector<int>{655, 665, 675}));
}

TEST(LegendLayout, CoordinatesAreTruncatedTowardZero)
{
    // Plot area 100.5 .. 904.5 across (a width of 1005).
    const PcaGeometry g = pcaGeometry(1005, 805, 0.1, 0.1, {1.0}, {1.0});
    const LegendLayout l = legendLayout(kBottomRight, g, {{11, 7}});
    // xr is 904.5 and the box is 11 + 20 = 31 wide, so left is int(873.5) = 873. yb is 805 × 0.9 =
    // 724.5, so top is int(717.5) = 717.
    EXPECT_EQ(l.left, static_cast<int>(g.xr - 31.0));
    EXPECT_EQ(l.top, static_cast<int>(g.yb - 7.0));
    // Half a pitch of 7 is 3.5: the name's top is truncated toward zero.
    EXPECT_EQ(l.nameTop[0], static_cast<int>(l.top - 3.5));
}

TEST(LegendLayout, NoNamesNoRows)
{
    const PcaGeometry g = pcaGeometry(1000, 800, 0.1, 0.1, {1.0}, {1.0});
    // With no names there is no first height to take a pitch from; the layout still returns, with
    // no rows.
    const LegendLayout l = legendLayout(kTopLeft, g, {});
    EXPECT_TRUE(l.circleY.empty());
    EXPECT_TRUE(l.nameTop.empty());
}

} // namespace
