#pragma once
// Geometry of a tree strip: each node sits at its layout position along the
// strip and at a depth across it given by its height, the root toward the
// outer edge and the leaves toward the heat map.
//
// For a strip of W x H pixels: A is the heat map's extent along the axis,
// L the usable depth (H - 10 for the strip above the heat map, W - 10 for the
// one left of it), hp half the pen width (integer division) and
// M = rootH (L + hp) / (L - 10) the height scale. A node at position p
// (0..1 along the heat map) and height h is drawn at along = trunc(p A),
// across = trunc(L - L h / M): a leaf of height 0 lies at depth L, 10 pixels
// short of the inner edge at L + 10, and the root about 10 + hp pixels from
// the outer edge.
struct TreePoint {
    int x = 0;
    int y = 0;
};

class TreeGeometry {
  public:
    // topStrip: the strip above the heat map (positions along x).
    TreeGeometry(int width, int height, bool topStrip, int extent, int penWidth, double rootHeight);

    // Whether the tree can be drawn: a usable depth above 10 pixels and a
    // finite height scale above 0. Otherwise the strip shows only its
    // background and clicks hit no node.
    bool drawable() const;

    int usableDepth() const { return depth_; }
    int innerEdge() const { return depth_ + 10; }
    double heightScale() const { return scale_; }

    int along(double position) const;
    int across(double height) const;
    // The pixel of a node in strip coordinates.
    TreePoint point(double position, double height) const;
    // The pixel at position `position` and depth `depth` across the strip.
    TreePoint pointAtDepth(double position, int depth) const;

  private:
    bool top_;
    int extent_;
    int depth_;
    double scale_;
};
