// The names editors' text rules: storable names, the number-free part of a
// name, the population name guessed from its members, the distinct labels
// of a classification and where a population stands in the order map.
#include "name_rules.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(StorableNames, SemicolonsTagsAndControlCharactersAreRefused)
{
    struct Case {
        const char* name;
        bool storable;
    };
    const Case cases[] = {
        {"Pop1", true},
        {"", true},
        {"a b,c(d)>e", true},
        {"a;b", false},
        {";", false},
        {"<tag>", false},
        {"a\nb", false},
        {"a\r", false},
        {"ä ö", true},
        // Control characters, refused as the data reader refuses them in a
        // row's name; a character beyond ASCII is none.
        {"Pop2\tx", false},
        {"C\x01ont", false},
        {"x\x1f", false},
        {"\x7f", false},
        {"a\xc2\x85"
         "b",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isStorableName(wxString::FromUTF8(c.name)), c.storable);
    }
    EXPECT_EQ(unstorableNames({"a", "b;c", "d", "<e", "f\n"}), (std::vector<int>{1, 3, 4}));
    EXPECT_TRUE(unstorableNames({"a", ""}).empty());
    const std::string message = unstorableNamesMessage({1, 3, 4}).utf8_string();
    EXPECT_NE(message.find("row(s) 2, 4, 5."), std::string::npos) << message;
    EXPECT_NE(message.find("';', '<', line breaks or other control characters"), std::string::npos)
        << message;
}

TEST(StorableTexts, TagsAndLineEndsAreRefusedAndSemicolonsKept)
{
    struct Case {
        const char* text;
        bool storable;
        const char* part; // what a storable text can keep of it
    };
    const Case cases[] = {
        {"%0.1f", true, "%0.1f"},
        {"a;b", true, "a;b"},
        {"", true, ""},
        {"a>b", true, "a>b"},
        {"%0.1f</scaleFormat>", false, "%0.1f"},
        {"<b>", false, ""},
        {"x\ny", false, "x"},
        {"x\r", false, "x"},
        {"ä<ö", false, "ä"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(isStorableText(wxString::FromUTF8(c.text)), c.storable);
        EXPECT_EQ(storablePart(wxString::FromUTF8(c.text)).utf8_string(), c.part);
    }
    const std::string labels = unstorableNamesMessage({0}, "Labels").utf8_string();
    EXPECT_EQ(labels,
              "Labels cannot hold ';', '<', line breaks or other control characters. Nothing was changed; "
              "please edit row(s) 1.");
    EXPECT_EQ(unstorableTextMessage("The scale format").utf8_string(),
              "The scale format cannot hold '<' or line breaks. Nothing was changed; please edit it.");
}

TEST(UnstorableNames, AMessageOfManyRowsNamesTheFirstTwentyAndCountsTheRest)
{
    std::vector<int> rows;
    for (int row = 0; row < 4000; ++row)
        rows.push_back(row);
    const std::string message = unstorableNamesMessage(rows).utf8_string();
    EXPECT_NE(message.find("row(s) 1, 2, 3,"), std::string::npos) << message;
    EXPECT_NE(message.find(", 19, 20 and 3980 more."), std::string::npos) << message;
    EXPECT_EQ(message.find("21"), std::string::npos) << message;
    rows.resize(20);
    EXPECT_NE(unstorableNamesMessage(rows).utf8_string().find(", 19, 20."), std::string::npos);
}

TEST(WithoutNumbers, DigitsFullStopsAndHyphensGo)
{
    struct Case {
        const char* text;
        const char* kept;
    };
    const Case cases[] = {
        {"Abc12", "Abc"}, {"12.5-3", ""},           {"x.1-y_2 z", "xy_ z"},
        {"", ""},         {"NoDigits", "NoDigits"}, {"a,1,b", "a,,b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(withoutNumbers(c.text), c.kept);
    }
}

TEST(GuessPopName, DistinctNumberFreeMemberNamesInOrder)
{
    struct Case {
        const char* members;
        const char* guess;
    };
    const Case cases[] = {
        {"Abc1,Abc2,De-3", "Abc,De"},
        {"12,Abc7", ",Abc"}, // the all-digit member gives the empty first token
        {"A1,A2,B1", "A,B"},
        {"x.1,x-2", "x"},
        {"Pop", "Pop"},
        {"", ""},
        {",,", ""},          // commas only: one empty token
        {"A,", "A"},         // a trailing comma gives no token
        {"A,,B", "A,,B"},    // the empty token between two commas counts
        {",A", ",A"},        // and so does the one before a leading comma
        {"b1,B2,b3", "b,B"}, // compared case by case
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.members);
        EXPECT_EQ(guessPopName(c.members), c.guess);
    }
}

TEST(LabelTable, DistinctTextsInTheOrderOfTheirFirstRow)
{
    const LabelTable table = makeLabelTable({"b", "a", "b", "", "A", "a ", "", "a"});
    EXPECT_EQ(table.labels, (std::vector<wxString>{"b", "a", "", "A", "a "}));
    EXPECT_EQ(table.index, (std::vector<int>{0, 1, 0, 2, 3, 4, 2, 1}));
    const LabelTable empty = makeLabelTable({});
    EXPECT_TRUE(empty.labels.empty());
    EXPECT_TRUE(empty.index.empty());
}

TEST(PositionNaming, WhereTheMapHoldsThePopulation)
{
    struct Case {
        int pop;
        std::vector<int> poporder;
        std::size_t popCount;
        int position;
    };
    const Case cases[] = {
        {2, {0, 1, 2, 3}, 4, 2}, {2, {3, 2, 0, 1}, 4, 1}, {3, {0, 1}, 4, 3},        // beyond the map: itself
        {1, {0, 1}, 4, 1},       {1, {0, 2}, 4, -1},                                // 1 is in no position
        {2, {-1, 2, 2}, 3, 1},   {-1, {-1, 0}, 2, -1},    {4, {0, 1, 2, 3}, 4, -1}, // no such population
        {2, {0, 1, 3}, 2, -1}, // its position lies beyond the names
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pop) + " in " + ::testing::PrintToString(c.poporder));
        EXPECT_EQ(positionNaming(c.pop, c.poporder, c.popCount), c.position);
    }
}

} // namespace
