// The text rules of the session file: the line form, the keys of a block,
// list values split and joined, numbers, the colour-scale texts and the
// test of a saved order.
#include "session_rules.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console_capture.h"
#include "tag_file_reader.h"
#include "text_test_support.h"

namespace {

using namespace sessionrules;
using Items = std::vector<std::string>;

// A key is looked up in its block alone: up to the block's closing line,
// or to the next block when that line is missing; never in the block after
// it. The reader stays at the block.
TEST(SessionRules, AKeyIsFoundInItsOwnBlockAlone)
{
    const std::string tail = "<values2>\n<a>second</a>\n<b>2</b>\n</values2>\n<settings>\n<c>3</c>\n"
                             "</settings>\n</kvgui_settings>\n";
    const struct {
        const char* name;
        std::string text;
        const char* tag; // the block
        const char* key;
        std::optional<std::string> line;
    } cases[] = {
        {"a key of the block", "<kvgui_settings>\n<values>\n<a>first</a>\n</values>\n" + tail, "<values>",
         "a", "<a>first</a>"},
        {"a key only the next block holds", "<kvgui_settings>\n<values>\n<a>first</a>\n</values>\n" + tail,
         "<values>", "b", std::nullopt},
        {"a key of the display options", "<kvgui_settings>\n<values>\n<a>first</a>\n</values>\n" + tail,
         "<values2>", "c", std::nullopt},
        {"a block without its closing line", "<kvgui_settings>\n<values>\n<a>first</a>\n" + tail, "<values>",
         "b", std::nullopt},
        {"a block before the stored tree",
         "<kvgui_settings>\n<values>\n<a>1</a>\n<Iteration>\n<b>0</b>\n</Iteration>\n" + tail, "<values>",
         "b", std::nullopt},
        {"the second block", "<kvgui_settings>\n<values>\n<a>first</a>\n</values>\n" + tail, "<values2>", "a",
         "<a>second</a>"},
        {"a key on the last line without a line end", "<kvgui_settings>\n<values2>\n  <b>2</b>", "<values2>",
         "b", "  <b>2</b>"},
        {"a file cut inside the block", "<kvgui_settings>\n<values>\n<a>first</a>\n", "<values>", "b",
         std::nullopt},
    };
    const std::string path = testsupport::testFile("blocks.xml");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::writeText(path, c.text);
        TagFileReader reader(path);
        const long long block = reader.findTag(c.tag);
        ASSERT_GE(block, 0);
        EXPECT_EQ(lineInBlock(reader, c.key, block), c.line);
        EXPECT_TRUE(reader.good());
        EXPECT_EQ(reader.position(), block);
    }

    // Without a block no key is found, and the reader stays where it stood.
    testsupport::writeText(path, "<kvgui_settings>\n<values>\n<a>first</a>\n</values>\n");
    TagFileReader reader(path);
    reader.findTag("<values>");
    const long long here = reader.position();
    EXPECT_EQ(lineInBlock(reader, "a", -1), std::nullopt);
    EXPECT_EQ(reader.position(), here);
}

// The first data set's block is whole with its opening and closing lines,
// wherever the block ends; without either the session is damaged. The
// reader stays where it stood.
TEST(SessionRules, TheFirstBlockIsWholeWithItsOpeningAndClosingLines)
{
    const std::string root = "<kvgui_settings>\n";
    const std::string first = "<values>\n<a>first</a>\n";
    const std::string second = "<values2>\n<a>second</a>\n</values2>\n";
    const struct {
        const char* name;
        std::string text;
        FirstBlock block;
    } cases[] = {
        {"a whole session", root + first + "</values>\n" + second + "</kvgui_settings>\n", FirstBlock::whole},
        {"cut after the first block", root + first + "</values>\n", FirstBlock::whole},
        {"cut inside the second block", root + first + "</values>\n<values2>\n<a>x</a>\n", FirstBlock::whole},
        {"cut inside the first block", root + first, FirstBlock::unclosed},
        {"the first block's closing line lost", root + first + second, FirstBlock::unclosed},
        {"the second block alone", root + second, FirstBlock::missing},
        {"an opening line alone", root + "<values2>\n", FirstBlock::missing},
        {"nothing after the root line", root, FirstBlock::missing},
    };
    const std::string path = testsupport::testFile("first-block.xml");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::writeText(path, c.text);
        TagFileReader reader(path);
        const long long here = reader.findTag("<kvgui_settings>");
        EXPECT_EQ(firstBlockOf(reader), c.block);
        EXPECT_TRUE(reader.good());
        EXPECT_EQ(reader.position(), here);
    }
}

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
    EXPECT_EQ(tagLine("scaleFormat", "%0.1f <x>"), "<scaleFormat>%0.1f &lt;x&gt;</scaleFormat>\n");
    // '&', '<' and '>' are written as XML text, after the list was joined:
    // the ';' of "&amp;" is read back before the list is split, and a
    // closing tag in a folder's name does not end the value.
    EXPECT_EQ(tagLine("indnames", "A&B;&C&"), "<indnames>A&amp;B;&amp;C&amp;</indnames>\n");
    EXPECT_EQ(tagLine("copydir", "/t/a</copydir>/x>"), "<copydir>/t/a&lt;/copydir&gt;/x&gt;</copydir>\n");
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

// The per-row lists of a session go back to their individuals through the
// data's own names the session kept: the same individuals in another order
// pair; own names that are not exactly the data's do not. A session without
// them pairs row by row unless a saved name is another row's own name.
TEST(SessionRules, SavedRowsPairWithTheDataRowsOfTheirOwnNames)
{
    using Fit = RowPairing::Fit;
    const Items own = {"A", "B", "C", "D"};
    const struct {
        const char* name;
        std::optional<Items> savedOwn;
        Items savedNames;
        Items data;
        Fit fit;
        std::vector<int> rowOf;
        std::string named; // the name the misfit is about
        std::size_t count; // the saved rows (countDiffers) or the row (rowsMoved)
    } cases[] = {
        {"same order", own, {"A", "Bee", "C", "D"}, own, Fit::paired, {0, 1, 2, 3}, "", 0},
        {"two rows moved",
         own,
         {"A", "Bee", "C", "D"},
         {"A", "D", "C", "B"},
         Fit::paired,
         {0, 3, 2, 1},
         "",
         0},
        {"every row moved", own, own, {"D", "C", "B", "A"}, Fit::paired, {3, 2, 1, 0}, "", 0},
        {"a row added", own, own, {"A", "B", "C", "D", "E"}, Fit::countDiffers, {}, "", 4},
        {"a row removed", own, own, {"A", "B", "D"}, Fit::countDiffers, {}, "", 4},
        {"a row renamed", own, own, {"A", "B", "Cx", "D"}, Fit::nameMissing, {}, "C", 0},
        {"a row removed and another added", own, own, {"A", "E", "C", "D"}, Fit::nameMissing, {}, "B", 0},
        {"a saved name twice", Items{"A", "B", "B", "D"}, own, own, Fit::nameRepeated, {}, "B", 0},
        {"a name of two rows three times",
         Items{"A", "A", "A", "D"},
         own,
         {"A", "A", "C", "D"},
         Fit::nameRepeated,
         {},
         "A",
         0},
        {"a name of two rows, each paired in its order",
         Items{"D", "A", "C", "A"},
         own,
         {"A", "A", "C", "D"},
         Fit::paired,
         {3, 0, 2, 1},
         "",
         0},
        {"one row of an empty name", Items{}, {}, {""}, Fit::paired, {0}, "", 0},
        // A session written before the own names were kept.
        {"no own names, rows in place",
         std::nullopt,
         {"A", "Bee", "C", "D"},
         own,
         Fit::paired,
         {0, 1, 2, 3},
         "",
         0},
        {"no own names, rows moved",
         std::nullopt,
         {"A", "B", "C", "D"},
         {"A", "D", "C", "B"},
         Fit::rowsMoved,
         {},
         "B",
         1},
        {"no own names, moved rows renamed in the session",
         std::nullopt,
         {"A", "Bee", "C", "Dee"},
         {"A", "D", "C", "B"},
         Fit::paired,
         {0, 1, 2, 3},
         "",
         0},
        {"no own names, one moved row renamed",
         std::nullopt,
         {"A", "Bee", "C", "D"},
         {"A", "D", "C", "B"},
         Fit::rowsMoved,
         {},
         "D",
         3},
        {"no own names, names of other rows than the data's",
         std::nullopt,
         {"A", "B", "C"},
         own,
         Fit::paired,
         {0, 1, 2, 3},
         "",
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RowPairing pairing = pairRows(c.savedOwn, c.savedNames, c.data);
        EXPECT_EQ(pairing.fit, c.fit);
        EXPECT_EQ(pairing.rowOf, c.rowOf);
        EXPECT_EQ(pairing.name, c.named);
        EXPECT_EQ(c.fit == Fit::countDiffers ? pairing.savedRows : pairing.row, c.count);
        if (c.fit == Fit::nameRepeated) {
            // How often the session and the data give the name.
            EXPECT_EQ(pairing.given,
                      static_cast<std::size_t>(std::count(c.savedOwn->begin(), c.savedOwn->end(), c.named)));
            EXPECT_EQ(pairing.held,
                      static_cast<std::size_t>(std::count(c.data.begin(), c.data.end(), c.named)));
        }
    }
}

TEST(SessionRules, FlagsAndLabelIndexesAreReadByTheirRule)
{
    const struct {
        std::string text;
        std::optional<bool> flag;
    } flags[] = {{"0", false},          {"1", true},         {" 1", true},
                 {"1x", true},          {"2", std::nullopt}, {"-1", std::nullopt},
                 {"yes", std::nullopt}, {"", std::nullopt},  {"0.5", false}};
    for (const auto& c : flags) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(readFlag(c.text), c.flag);
    }
    const struct {
        std::string text;
        std::size_t labels;
        std::optional<int> index;
    } indexes[] = {{"-1", 0, -1},
                   {"0", 2, 0},
                   {"1", 2, 1},
                   {"2", 2, std::nullopt},
                   {"5", 2, std::nullopt},
                   {"-7", 2, std::nullopt},
                   {"x", 2, std::nullopt},
                   {"99999999999", 2, std::nullopt},
                   {"0", 0, std::nullopt},
                   {"-99999999999", 2, std::nullopt}};
    for (const auto& c : indexes) {
        SCOPED_TRACE(c.text + " of " + std::to_string(c.labels));
        EXPECT_EQ(readLabelIndex(c.text, c.labels), c.index);
    }
}

} // namespace
