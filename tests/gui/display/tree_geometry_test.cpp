// Geometry of the tree strips: depths of nodes, positions along the strip
// and the strips where no tree can be drawn.
#include "tree_geometry.h"

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// With a 50-pixel strip and pen width 1, the usable depth L is 40 and the inner edge is 50. A leaf
// (height 0) sits at depth 40 and the root at 10, so heights span 30 pixels. Half the root height
// gives 40 - 40 * 0.5 * 30 / 40 = 25.
TEST(TreeGeometry, AFiftyPixelStripWithPenWidthOne)
{
    // L = 40, hp = 0, M = rootH * 40 / 30.
    const double rootH = 2.0;
    const TreeGeometry g(800, 50, true, 800, 1, rootH);
    ASSERT_TRUE(g.drawable());
    EXPECT_EQ(g.usableDepth(), 40);
    EXPECT_EQ(g.innerEdge(), 50);
    EXPECT_DOUBLE_EQ(g.heightScale(), rootH * 40 / 30);
    EXPECT_EQ(g.across(0.0), 40);       // a leaf
    EXPECT_EQ(g.across(rootH), 10);     // the root
    EXPECT_EQ(g.across(rootH / 2), 25); // trunc(40 - 40 * 0.5 * 30 / 40)
}

// Half the pen width is taken with integer halving, so widths 3 and 2 both give hp = 1 and the
// same scale of 41/30.
TEST(TreeGeometry, HalfThePenWidthDeepensTheScale)
{
    // Pen width 3: hp = 1, M = rootH * 41 / 30; the root lies at depth
    // L (10 + hp) / (L + hp) = 440 / 41.
    const TreeGeometry g(800, 50, true, 800, 3, 1.0);
    EXPECT_DOUBLE_EQ(g.heightScale(), 41.0 / 30);
    EXPECT_EQ(g.across(1.0), 10);
    // An even pen width must not add a half pixel: width 2 deepens the scale exactly as width 3
    // does.
    const TreeGeometry even(800, 50, true, 800, 2, 1.0);
    EXPECT_DOUBLE_EQ(even.heightScale(), 41.0 / 30);
}

TEST(TreeGeometry, PointsFollowTheStripsAxis)
{
    // On the top strip the position runs along x: 0.5 of an extent of 600 gives x = 300, and a
    // leaf lies at depth 50 in y.
    const TreeGeometry top(600, 60, true, 600, 1, 1.0);
    const TreePoint t = top.point(0.5, 0.0);
    EXPECT_EQ(t.x, 300);
    EXPECT_EQ(t.y, 50);
    // On the left strip the axes swap: 0.5 of the extent of 900 gives y = 450, and the leaf's
    // depth becomes x = 50.
    const TreeGeometry left(60, 600, false, 900, 1, 1.0);
    const TreePoint l = left.point(0.5, 0.0);
    EXPECT_EQ(l.x, 50);
    EXPECT_EQ(l.y, 450);
    // At the inner edge, 60, the depth is the strip's full width, and 0.25 of 900 truncates to
    // 225.
    const TreePoint edge = left.pointAtDepth(0.25, left.innerEdge());
    EXPECT_EQ(edge.x, 60);
    EXPECT_EQ(edge.y, 225);
}

TEST(TreeGeometry, PositionsThatAreNotNumbersStayPixels)
{
    const TreeGeometry g(600, 60, true, 600, 1, 1.0);
    // A position that is not a number falls to 0, and infinities clamp to the int limits instead
    // of overflowing.
    EXPECT_EQ(g.along(std::nan("")), 0);
    EXPECT_EQ(g.along(std::numeric_limits<double>::infinity()), INT_MAX);
    EXPECT_EQ(g.along(-1e300), INT_MIN);
}

TEST(TreeGeometry, StripsWithoutDepthOrRootHeightDrawNoTree)
{
    struct Case {
        std::string name;
        int width;
        int height;
        double rootHeight;
    };
    // Depths of 10 and 5 come from heights 20 and 15, and they leave the height scale infinite or
    // negative. A root height that is zero, negative, not a number or infinite leaves nothing to
    // scale.
    const std::vector<Case> cases = {
        {"height 0", 600, 0, 1.0},
        {"depth 10 (infinite scale)", 600, 20, 1.0},
        {"depth 5 (negative scale)", 600, 15, 1.0},
        {"root height 0", 600, 50, 0.0},
        {"negative root height", 600, 50, -1.0},
        {"root height not a number", 600, 50, std::nan("")},
        {"infinite root height", 600, 50, std::numeric_limits<double>::infinity()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(TreeGeometry(c.width, c.height, true, 600, 1, c.rootHeight).drawable());
    }
    // Height 21 is the smallest shown that draws: one pixel more than the case with an infinite
    // scale.
    EXPECT_TRUE(TreeGeometry(600, 21, true, 600, 1, 1.0).drawable());
}

} // namespace
