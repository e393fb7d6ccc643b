// Where the display puts its panels and the size of an exported image.
#include "display_layout.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A 1000 by 900 whole with 50-pixel tree and label strips and a 100-pixel scale; trees hidden,
// labels and scale shown.
DisplayLayoutInput defaults()
{
    DisplayLayoutInput in;
    in.wholeWidth = 1000;
    in.wholeHeight = 900;
    in.leftTree = StripState{50, false};
    in.topTree = StripState{50, false};
    in.leftLabels = StripState{50, true};
    in.topLabels = StripState{50, true};
    in.scale = StripState{100, true};
    return in;
}

void expectRect(const PanelRect& r, int x, int y, int w, int h)
{
    EXPECT_EQ(r.x, x);
    EXPECT_EQ(r.y, y);
    EXPECT_EQ(r.width, w);
    EXPECT_EQ(r.height, h);
}

TEST(DisplayLayout, DefaultsWithTheTreesHidden)
{
    // The heat map starts after the 50-pixel left and top labels and ends where the scale begins,
    // 1000 - 100 = 900, giving 850 across and 900 - 50 = 850 down.
    const DisplayLayout l = computeDisplayLayout(defaults());
    EXPECT_EQ(l.x0, 50);
    EXPECT_EQ(l.y0, 50);
    EXPECT_EQ(l.right, 900);
    expectRect(l.heatmap, 50, 50, 850, 850);
    expectRect(l.scale, 900, 50, 100, 850);
    expectRect(l.leftLabels, 0, 50, 50, 850);
    expectRect(l.topLabels, 50, 0, 850, 50);
}

TEST(DisplayLayout, BothTreesShown)
{
    DisplayLayoutInput in = defaults();
    in.leftTree.shown = true;
    in.topTree.shown = true;
    const DisplayLayout l = computeDisplayLayout(in);
    // Tree strips come first and label strips next to them: tree at 0, labels at 50, heat map at
    // 100, leaving 1000 - 100 - 100 = 800 across and 900 - 100 = 800 down.
    expectRect(l.heatmap, 100, 100, 800, 800);
    expectRect(l.leftTree, 0, 100, 50, 800);
    expectRect(l.topTree, 100, 0, 800, 50);
    expectRect(l.leftLabels, 50, 100, 50, 800);
    expectRect(l.topLabels, 100, 50, 800, 50);
    expectRect(l.scale, 900, 100, 100, 800);
}

TEST(DisplayLayout, EverythingHiddenLeavesTheWholeSizeToTheHeatMap)
{
    DisplayLayoutInput in = defaults();
    in.leftLabels.shown = false;
    in.topLabels.shown = false;
    in.scale.shown = false;
    const DisplayLayout l = computeDisplayLayout(in);
    expectRect(l.heatmap, 0, 0, 1000, 900);
}

TEST(DisplayLayout, TheHeatMapNeverGetsANegativeSize)
{
    DisplayLayoutInput in = defaults();
    // Across, 120 - 50 - 100 = -30, and down, 30 - 50 = -20; both come out as 0 while the origin
    // stays at 50, 50.
    in.wholeWidth = 120;
    in.wholeHeight = 30;
    const DisplayLayout l = computeDisplayLayout(in);
    expectRect(l.heatmap, 50, 50, 0, 0);
    in.wholeWidth = 0;
    in.wholeHeight = 0;
    const DisplayLayout none = computeDisplayLayout(in);
    EXPECT_EQ(none.heatmap.width, 0);
    EXPECT_EQ(none.heatmap.height, 0);
    EXPECT_EQ(none.leftLabels.height, 0);
}

TEST(DisplayLayout, ExportSizeCountsOnlyTheShownPanels)
{
    DisplayLayoutInput in = defaults();
    // The shown strips are added to the heat map's size: 850 + 50 + 100 = 1000 across and 850 + 50
    // = 900 down; in the second call, 800 + 50 + 50 = 900 across with the scale left out.
    const PanelRect size = exportImageSize(in, 850, 850);
    EXPECT_EQ(size.width, 1000);
    EXPECT_EQ(size.height, 900);
    in.leftTree.shown = true;
    in.scale.shown = false;
    const PanelRect other = exportImageSize(in, 800, 850);
    EXPECT_EQ(other.width, 900);
    EXPECT_EQ(other.height, 900);
}

TEST(DisplayLayout, TheScaleStripWidensForItsLabelsUpToHalfTheWholeWidth)
{
    const struct {
        int thickness;
        int labelled;
        int wholeWidth;
        int width;
    } cases[] = {
        {100, 80, 1000, 100},                         // the labels fit
        {100, 300, 1000, 300},                        // widened to the labels
        {100, 4000, 460, 230},                        // no further than half the width
        {100, 231, 461, 230},  {300, 4000, 460, 300}, // a strip set wider keeps its width
        {100, 4000, 100, 100}, {100, 0, 0, 100},      // no labels
    };
    // The cases agree with the larger of the set thickness and the label width capped at half the
    // whole width, halved in integers, so 461 caps at 230.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.thickness) + " " + std::to_string(c.labelled) + " " +
                     std::to_string(c.wholeWidth));
        EXPECT_EQ(scaleStripWidth(c.thickness, c.labelled, c.wholeWidth), c.width);
    }
    // The picture keeps the whole width whatever the labels ask for.
    DisplayLayoutInput in = defaults();
    in.wholeWidth = 460;
    in.scale.thickness = scaleStripWidth(100, 4000, in.wholeWidth);
    const DisplayLayout l = computeDisplayLayout(in);
    // 460 less the 50-pixel labels and the 230-pixel scale; exporting adds both strips back to
    // give 460.
    EXPECT_EQ(l.heatmap.width, 460 - 50 - 230);
    EXPECT_EQ(exportImageSize(in, l.heatmap.width, l.heatmap.height).width, 460);
}

} // namespace
