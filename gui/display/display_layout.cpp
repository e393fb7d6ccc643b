/*
 * Places the panels from the strip thicknesses. A hidden strip takes no room, so the heat map
 * starts after the shown left and top strips and ends before the shown scale. Every panel still
 * gets a rectangle sized by its own thickness, shown or not.
 */
#include "display_layout.h"

#include <algorithm>

namespace {

int shownThickness(const StripState& strip)
{
    return strip.shown ? strip.thickness : 0;
}

} // namespace

DisplayLayout computeDisplayLayout(const DisplayLayoutInput& in)
{
    DisplayLayout out;
    const int treeW = shownThickness(in.leftTree);
    const int treeH = shownThickness(in.topTree);
    out.x0 = treeW + shownThickness(in.leftLabels);
    out.y0 = treeH + shownThickness(in.topLabels);
    out.right = in.wholeWidth - shownThickness(in.scale);
    // Clamped at 0 so a window narrower than its strips gives an empty heat map rather than a
    // negative size; e.g. whole width 100, x0 80 and scale 40 give right 60 and along 0.
    const int along = std::max(0, out.right - out.x0);
    const int down = std::max(0, in.wholeHeight - out.y0);
    out.heatmap = PanelRect{out.x0, out.y0, along, down};
    out.scale = PanelRect{out.right, out.y0, in.scale.thickness, down};
    out.leftLabels = PanelRect{treeW, out.y0, in.leftLabels.thickness, down};
    out.topLabels = PanelRect{out.x0, treeH, along, in.topLabels.thickness};
    out.leftTree = PanelRect{0, out.y0, in.leftTree.thickness, down};
    out.topTree = PanelRect{out.x0, 0, along, in.topTree.thickness};
    return out;
}

int scaleStripWidth(int thickness, int labelled, int wholeWidth)
{
    return std::max(thickness, std::min(labelled, wholeWidth / 2));
}

PanelRect exportImageSize(const DisplayLayoutInput& in, int heatmapWidth, int heatmapHeight)
{
    PanelRect size;
    size.width =
        shownThickness(in.leftTree) + shownThickness(in.leftLabels) + heatmapWidth + shownThickness(in.scale);
    size.height = shownThickness(in.topTree) + shownThickness(in.topLabels) + heatmapHeight;
    return size;
}
