// The side panel's table: each option once, found by its id, with a key
// exactly when the session file keeps it.
#include "side_panel_options.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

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
        EXPECT_EQ(optionById(option.id), &option);
        EXPECT_NE(std::string(option.tooltip), "");
        const std::string key = option.key;
        EXPECT_EQ(key.empty(), option.stored == Stored::nowhere);
        if (!key.empty()) {
            EXPECT_TRUE(keys.insert(key).second) << key;
        }
    }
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
        {mainids::kFontSize, Kind::numberBox, false, 0},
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

} // namespace
