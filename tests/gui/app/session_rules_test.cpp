// The text rules of the session file: the line form, list values split and
// joined, numbers, the colour-scale texts and the test of a saved order.
#include "session_rules.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console_capture.h"

namespace {

using namespace sessionrules;
using Items = std::vector<std::string>;

TEST(SessionRules, ListsSplitFromTheLeft)
{
    const struct {
        std::string text;
        Items items;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"x;y;z", {"x", "y", "z"}},
        {"1;0;;1", {"1", "0", "", "1"}},
        {"1;0;", {"1", "0"}},
        {";", {""}},
        {";;", {"", ""}},
        {";a", {"", "a"}},
        {"rgb(1, 2, 3);white", {"rgb(1, 2, 3)", "white"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(splitList(c.text), c.items);
    }
}

TEST(SessionRules, JoinedListsReadBackItemForItem)
{
    const Items lists[] = {{"x", "y", "z"}, {"one"}, {"", "b", ""}, {"a b", "c,d"}};
    for (const Items& items : lists) {
        testsupport::ConsoleCapture console;
        const std::string text = joinList(items, "indnames");
        EXPECT_EQ(console.outText(), "");
        // A list ending in an empty item is the one exception: a ";" at the
        // end adds no item.
        if (!items.back().empty()) {
            EXPECT_EQ(splitList(text), items) << text;
        }
    }
    EXPECT_EQ(joinList({"x", "y", "z"}, "k"), "x;y;z");
    EXPECT_EQ(joinList({}, "k"), "");
}

// In a list of names an empty name counts wherever it stands, the last
// place included; lists of numbers and colours still ignore a ";" at the
// end.
TEST(SessionRules, NameListsKeepAnEmptyLastName)
{
    const struct {
        std::string text;
        Items items;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"groupA;groupB;", {"groupA", "groupB", ""}},
        {"groupA;groupB", {"groupA", "groupB"}},
        {";", {"", ""}},
        {";;", {"", "", ""}},
        {";a", {"", "a"}},
        {"a;;b;", {"a", "", "b", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(splitNameList(c.text), c.items);
    }
    const Items lists[] = {{"x", "y", "z"}, {"one"}, {"", "b", ""}, {"groupA", "groupB", ""}, {"", ""}, {}};
    for (const Items& items : lists) {
        const std::string text = joinList(items, "classificationlabels");
        SCOPED_TRACE(text);
        EXPECT_EQ(splitNameList(text), items);
        EXPECT_EQ(joinList(splitNameList(text), "classificationlabels"), text);
    }
    // A single empty name is written as no text and reads as no name; the
    // text written again is the same.
    EXPECT_EQ(joinList({""}, "indnames"), "");
    EXPECT_TRUE(splitNameList("").empty());
}

TEST(SessionRules, ASemicolonInAnItemIsSavedAsACommaWithAWarning)
{
    testsupport::ConsoleCapture console;
    const std::string text = joinList({"a;b", "c", "d;;e"}, "popnames");
    EXPECT_EQ(text, "a,b;c;d,,e");
    EXPECT_EQ(splitList(text), (Items{"a,b", "c", "d,,e"}));
    EXPECT_EQ(console.outText(), "WARNING: item 0 of popnames (\"a;b\") holds ';', saved as \"a,b\"\n"
                                 "WARNING: item 2 of popnames (\"d;;e\") holds ';', saved as \"d,,e\"\n");
}

TEST(SessionRules, TagLines)
{
    testsupport::ConsoleCapture console;
    EXPECT_EQ(tagLine("copyfile", ""), "<copyfile></copyfile>\n");
    EXPECT_EQ(tagLine("scaleFormat", "%0.1f <x>"), "<scaleFormat>%0.1f <x></scaleFormat>\n");
    // '&' is written as XML text, after the list was joined: the ';' of
    // "&amp;" is read back before the list is split.
    EXPECT_EQ(tagLine("indnames", "A&B;&C&"), "<indnames>A&amp;B;&amp;C&amp;</indnames>\n");
    EXPECT_EQ(console.outText(), "");
    EXPECT_EQ(tagLine("copydir", "a\nb\r"), "<copydir>a b </copydir>\n");
    EXPECT_EQ(console.outText(), "WARNING: line ends in the value of copydir are saved as blanks\n");
}

TEST(SessionRules, NumbersAsWrittenAndReadBack)
{
    const struct {
        std::string text;
        int value;
    } ints[] = {{"12", 12},
                {" -3x", -3},
                {"+7", 7},
                {"x", 0},
                {"", 0},
                {"2.5", 2},
                {"99999999999", INT_MAX},
                {"-99999999999", INT_MIN},
                {"0x10", 0}};
    for (const auto& c : ints) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(toInt(c.text), c.value);
    }
    const struct {
        std::string text;
        double value;
    } reals[] = {{"0.5", 0.5}, {"-1", -1.0}, {"2e3x", 2000.0}, {"abc", 0.0}, {"inf", 0.0}, {" 1.25", 1.25}};
    for (const auto& c : reals) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(toReal(c.text), c.value);
    }
    EXPECT_EQ(intToString(-12), "-12");
    EXPECT_EQ(realToString(1.0), "1");
    EXPECT_EQ(realToString(0.5), "0.5");
    EXPECT_EQ(realToString(1234567.0), "1.23457e+06");
}

TEST(SessionRules, ColourScaleTexts)
{
    EXPECT_EQ(colourStopsText(ColourScale::defaultColourList()), ColourScale::kDefaultColours);
    EXPECT_EQ(lengthsText(ColourScale::defaultTimes()), ColourScale::kDefaultTimes);
    EXPECT_EQ(colourStopsText({{0.25, 0.5, 1, 7}, {0, 0, 0}}), "0.25,0.5,1;0,0,0");
    EXPECT_EQ(lengthsText({0.5, 2, 0}), "0.5;2;0");
    EXPECT_EQ(colourStopsText({}), "");
    // What is written parses back to the same scale.
    const std::vector<ColourStop> stops = {{0.1, 0.2, 0.3}, {1, 0.5, 0}};
    EXPECT_EQ(ColourScale::parseColours(wxString(colourStopsText(stops))), stops);
}

TEST(SessionRules, ASavedOrderFitsOnlyAPermutationWithTheContinentsFirst)
{
    const struct {
        const char* name;
        std::vector<int> order;
        int populations;
        std::vector<int> continents;
        bool fits;
    } cases[] = {
        {"identity", {0, 1, 2, 3}, 4, {0, 1}, true},
        {"continents swapped", {1, 0, 2, 3}, 4, {0, 1}, true},
        {"others swapped", {0, 1, 3, 2}, 4, {0, 1}, true},
        {"no continents", {2, 0, 1}, 3, {}, true},
        {"continent after another", {0, 2, 1, 3}, 4, {0, 1}, false},
        {"repeated", {0, 0, 1}, 3, {}, false},
        {"too short", {0, 1}, 3, {}, false},
        {"too long", {0, 1, 2, 3}, 3, {}, false},
        {"outside", {0, 1, 5}, 3, {}, false},
        {"negative", {0, -1, 2}, 3, {}, false},
        {"empty for a tree", {}, 2, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(orderFitsTree(c.order, c.populations, c.continents), c.fits);
    }
}

} // namespace
