// The side panel's table: each option once, found by its id, with a key
// exactly when the session file keeps it, and the ranges of the sizes.
#include "side_panel_options.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "display_layout.h"
#include "main_window_ids.h"

namespace {

using namespace sidepanel;

TEST(SidePanelOptions, EachOptionOnceWithAKeyWhenItIsSaved)
{
    std::set<int> ids;
    std::set<std::string> keys;
    for (const Option& option : options()) {
        SCOPED_TRACE(option.id);
        EXPECT_TRUE(ids.insert(option.id).second);
        // optionById returns a pointer into the table itself, not to a copy.
        EXPECT_EQ(optionById(option.id), &option);
        EXPECT_NE(std::string(option.tooltip), "");
        const std::string key = option.key;
        // The key is empty exactly when the option is stored nowhere, so each saved option has a
        // key.
        EXPECT_EQ(key.empty(), option.stored == Stored::nowhere);
        if (!key.empty()) {
            // Keys must not repeat, since each option is written and read under its key.
            EXPECT_TRUE(keys.insert(key).second) << key;
        }
    }
    // An id that is not a side-panel option gives nullptr.
    EXPECT_EQ(optionById(mainids::kViewRaw), nullptr);
}

TEST(SidePanelOptions, KindsAndLowestValues)
{
    const struct {
        int id;
        Kind kind;
        bool tick;
        int lowest;
    } cases[] = {
        {mainids::kDisplay, Kind::display, true, 0},
        {mainids::kRefresh, Kind::button, false, 0},
        {mainids::kShowScale, Kind::strip, true, 0},
        {mainids::kSepContScale, Kind::tick, true, 0},
        {mainids::kWholeXSize, Kind::intBox, false, 1},
        {mainids::kContSize, Kind::intBox, false, 1},
        {mainids::kClassificationSize, Kind::intBox, false, 0},
        {mainids::kFontSize, Kind::numberBox, false, -1},
        {mainids::kScaleFormat, Kind::textBox, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const Option* option = optionById(c.id);
        ASSERT_NE(option, nullptr);
        EXPECT_EQ(option->kind, c.kind);
        EXPECT_EQ(isTick(*option), c.tick);
        EXPECT_EQ(option->lowest, c.lowest);
    }
}

// The ranges of the sizes, one row each; every other box has no upper end.
TEST(SidePanelOptions, SizesHaveRangesTheDisplayCanDraw)
{
    const struct {
        const char* key;
        int lowest;
        int highest;
    } cases[] = {
        {"wholeXsize", 1, 16000},  {"wholeYsize", 1, 16000},  {"treeXsize", 1, 2000},
        {"treeYsize", 1, 2000},    {"labelXsize", 1, 2000},   {"labelYsize", 1, 2000},
        {"fontSize", -1, 500},     {"scaleWidth", 1, 2000},   {"scaleBarSize", 1, 1000},
        {"scaleTextSize", 1, 500}, {"treePenWidth", 1, 2000},
    };
    std::size_t ranged = 0;
    for (const Option& option : options()) {
        SCOPED_TRACE(option.caption);
        // Each option is looked up by key in the table of rows; an option with no row must have no
        // upper end.
        const auto row = std::find_if(std::begin(cases), std::end(cases),
                                      [&](const auto& c) { return std::string(c.key) == option.key; });
        // isRanged must be true exactly for the rows listed.
        EXPECT_EQ(isRanged(option), row != std::end(cases));
        if (row == std::end(cases)) {
            EXPECT_EQ(option.highest, kUnbounded);
            continue;
        }
        ++ranged;
        EXPECT_EQ(option.lowest, row->lowest);
        EXPECT_EQ(option.highest, row->highest);
    }
    // Every row matched an option, so no listed key is missing from the table.
    EXPECT_EQ(ranged, std::size(cases));
}

// At the highest sizes, with every strip shown, every panel and the
// exported picture stay within what the toolkit can draw.
TEST(SidePanelOptions, TheLargestDisplayStaysDrawable)
{
    // These ids are all in the table, so optionById does not return nullptr here.
    const auto highest = [](int id) { return optionById(id)->highest; };
    DisplayLayoutInput in;
    in.wholeWidth = highest(mainids::kWholeXSize);
    in.wholeHeight = highest(mainids::kWholeYSize);
    in.leftTree = StripState{highest(mainids::kTreeXSize), true};
    in.topTree = StripState{highest(mainids::kTreeYSize), true};
    in.leftLabels = StripState{highest(mainids::kLabelXSize), true};
    in.topLabels = StripState{highest(mainids::kLabelYSize), true};
    in.scale = StripState{highest(mainids::kScaleWidth), true};
    // 32767 is the largest value of a signed 16-bit coordinate.
    const int limit = 32767;
    const DisplayLayout l = computeDisplayLayout(in);
    for (const PanelRect& r : {l.heatmap, l.scale, l.leftLabels, l.topLabels, l.leftTree, l.topTree}) {
        // Each panel's far edge, its position plus its size, is checked, not only its size.
        EXPECT_LE(r.x + r.width, limit);
        EXPECT_LE(r.y + r.height, limit);
    }
    // The exported picture is sized from the heatmap's size, so it is checked apart from the
    // panels.
    const PanelRect picture = exportImageSize(in, l.heatmap.width, l.heatmap.height);
    EXPECT_LE(picture.width, limit);
    EXPECT_LE(picture.height, limit);
    // Strips larger than the whole display: still within the limit.
    in.wholeWidth = 1;
    in.wholeHeight = 1;
    const DisplayLayout small = computeDisplayLayout(in);
    EXPECT_LE(small.scale.x + small.scale.width, limit);
    // The left tree and the left labels lie side by side, so their widths are added to the tree's
    // position.
    EXPECT_LE(small.leftTree.x + small.leftTree.width + small.leftLabels.width, limit);
}

} // namespace
