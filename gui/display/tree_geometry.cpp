/*
 * Turns layout positions and heights into pixels; the constructor fixes depth and height scale
 * once, and the other methods only read them, so one object serves a whole paint or click.
 */
#include "tree_geometry.h"

#include <cmath>

#include "pixel_math.h"

TreeGeometry::TreeGeometry(int width, int height, bool topStrip, int extent, int penWidth, double rootHeight)
    : top_(topStrip), extent_(extent), depth_((topStrip ? height : width) - 10)
{
    const int halfPen = penWidth / 2;
    // With depth 10 the divisor is zero and the scale infinite; drawable rejects that.
    scale_ = rootHeight * (depth_ + halfPen) / (depth_ - 10.0);
}

bool TreeGeometry::drawable() const
{
    return depth_ > 10 && std::isfinite(scale_) && scale_ > 0;
}

int TreeGeometry::along(double position) const
{
    return pixel::trunc(position * extent_);
}

int TreeGeometry::across(double height) const
{
    return pixel::trunc(depth_ - depth_ * height / scale_);
}

TreePoint TreeGeometry::pointAtDepth(double position, int depth) const
{
    const int a = along(position);
    return top_ ? TreePoint{a, depth} : TreePoint{depth, a};
}

TreePoint TreeGeometry::point(double position, double height) const
{
    return pointAtDepth(position, across(height));
}
