// The colour-scale editor's model: loading a heat-map scale, the grid texts,
// cell edits, moves, deletes, presets and what "Apply" hands on.
#include "scale_chooser_model.h"

#include <climits>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "colour_scale.h"
#include "text_error.h"

namespace {

using Rgb = ScaleChooserModel::Rgb;

// Four stops told apart by their red channel (s0 ... s3 have red 0 ... 3)
// and their lengths 10, 11, 12, 13.
ScaleChooserModel fourStops()
{
    // The red channels 0 to 3 name the stops for `order`, and the lengths 10 to 13 show where each
    // length went after a move or delete.
    ScaleChooserModel model;
    model.fillGrid({{0, 50, 50}, {1, 50, 50}, {2, 50, 50}, {3, 50, 50}}, {10, 11, 12, 13});
    return model;
}

// The stops' names in model order ("s2 s0 s1 s3").
std::string order(const ScaleChooserModel& model)
{
    // Builds "s0 s1 ..." from each stop's red channel, so it names stops only for models built
    // with distinct reds, as fourStops does.
    std::string out;
    for (const Rgb& c : model.colours()) {
        out += (out.empty() ? "s" : " s") + std::to_string(c[0]);
    }
    return out;
}

// Collects the RGB text of each stop row, leaving out the empty final row.
std::vector<std::string> rgbColumn(const ScaleChooserModel& model)
{
    std::vector<std::string> out;
    for (std::size_t r = 0; r < model.stopCount(); ++r) {
        out.push_back(model.cellText(r, ScaleChooserModel::kRgbColumn));
    }
    return out;
}

TEST(ScaleChooserModel, LoadsHeatMapStopsAsTruncatedInts)
{
    ScaleChooserModel model;
    model.setScale({{1, 0.5, 0}, {0.823529, 0.0078}, {2, -0.5, 0.1, 7}}, {1, 0.5, 0});
    EXPECT_EQ(model.colours(), (std::vector<Rgb>{{255, 127, 0}, {209, 1, 0}, {510, -127, 25}}));
    EXPECT_EQ(model.lengths(), (std::vector<double>{1, 0.5, 0}));
    // Ints outside 0 to 255 show their low eight bits.
    EXPECT_EQ(model.cellColour(2), (std::array<unsigned char, 3>{254, 129, 25}));
}

// An empty stop list is ignored: a new model keeps no rows, and a loaded model keeps its four
// stops plus the final empty row, five rows in all.
TEST(ScaleChooserModel, EmptyStopListKeepsModelAndGrid)
{
    ScaleChooserModel model;
    model.setScale({}, {});
    EXPECT_EQ(model.rowCount(), 0u);
    model = fourStops();
    model.setScale({}, {});
    EXPECT_EQ(order(model), "s0 s1 s2 s3");
    EXPECT_EQ(model.rowCount(), 5u);
}

TEST(ScaleChooserModel, NonFiniteOrHugeChannelsBecomeSafeInts)
{
    // NaN becomes 0, and ±1e300 clamp to INT_MAX and INT_MIN.
    EXPECT_EQ(ScaleChooserModel::stopToInts({std::nan(""), 1e300, -1e300}), (Rgb{0, INT_MAX, INT_MIN}));
}

// Each stop row shows its index, its length, its channels and an empty colour text; the extra last
// row is blank and coloured white.
TEST(ScaleChooserModel, GridRowsShowOrderLengthRgbAndAnEmptyFinalRow)
{
    ScaleChooserModel model;
    model.fillGrid({{255, 128, 0}, {0, 0, 255}}, {0.25, 1e-7});
    ASSERT_EQ(model.rowCount(), 3u);
    const std::vector<std::vector<std::string>> expected = {
        {"0", "0.25", "255, 128, 0", ""}, {"1", "1e-07", "0, 0, 255", ""}, {"", "", "", ""}};
    for (std::size_t r = 0; r < expected.size(); ++r) {
        for (int c = 0; c < ScaleChooserModel::kColumnCount; ++c) {
            SCOPED_TRACE("row " + std::to_string(r) + " column " + std::to_string(c));
            EXPECT_EQ(model.cellText(r, c), expected[r][c]);
        }
    }
    EXPECT_EQ(model.cellColour(0), (std::array<unsigned char, 3>{255, 128, 0}));
    EXPECT_EQ(model.cellColour(2), (std::array<unsigned char, 3>{255, 255, 255}));
    // A row past the final one, a column past the fourth, or colours and lengths of unequal count
    // each throw TextError.
    EXPECT_THROW(model.cellText(3, 0), TextError);
    EXPECT_THROW(model.cellText(0, 4), TextError);
    EXPECT_THROW(model.cellColour(3), TextError);
    EXPECT_THROW(model.fillGrid({{1, 2, 3}}, {}), TextError);
}

TEST(ScaleChooserModel, ColumnTitlesKeepTheirBlanks)
{
    // Titles 2 and 3 are padded with spaces to 22 characters each: 10 + 3 + 9 and 9 + 6 + 7.
    EXPECT_STREQ(ScaleChooserModel::columnTitle(0), "Order");
    EXPECT_STREQ(ScaleChooserModel::columnTitle(1), "Length");
    EXPECT_EQ(std::string(ScaleChooserModel::columnTitle(2)),
              std::string(10, ' ') + "RGB" + std::string(9, ' '));
    EXPECT_EQ(std::string(ScaleChooserModel::columnTitle(3)),
              std::string(9, ' ') + "Colour" + std::string(7, ' '));
    EXPECT_THROW(ScaleChooserModel::columnTitle(4), TextError);
}

TEST(ScaleChooserModel, PresetSimpleFillsFourRows)
{
    ScaleChooserModel model;
    // The preset sets lengths of 1, 1, 1 and a last length of 0, and the preset box shows its
    // name.
    EXPECT_TRUE(model.selectPreset("Simple"));
    EXPECT_EQ(rgbColumn(model),
              (std::vector<std::string>{"255, 255, 0", "255, 0, 0", "255, 0, 255", "0, 0, 255"}));
    EXPECT_EQ(model.lengths(), (std::vector<double>{1, 1, 1, 0}));
    EXPECT_EQ(model.presetShown(), "Simple");
}

TEST(ScaleChooserModel, PresetHighContrastFillsElevenRows)
{
    ScaleChooserModel model;
    // The model starts with one stop, to show that the preset replaces the stops instead of adding
    // to them.
    model.fillGrid({{1, 2, 3}}, {0});
    ASSERT_TRUE(model.selectPreset("High Contrast 1"));
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"255, 255, 255", "0.1"}, {"255, 235, 105", "0.1"}, {"209, 200, 0", "0.1"}, {"255, 133, 0", "0.1"},
        {"255, 0, 0", "0.1"},     {"255, 0, 255", "1"},     {"121, 0, 255", "1"},   {"0, 0, 255", "1"},
        {"2, 0, 142", "1"},       {"58, 58, 58", "1"},      {"0, 0, 0", "0"}};
    // Eleven stops plus the final empty row.
    ASSERT_EQ(model.rowCount(), expected.size() + 1);
    for (std::size_t r = 0; r < expected.size(); ++r) {
        SCOPED_TRACE("row " + std::to_string(r));
        EXPECT_EQ(model.cellText(r, ScaleChooserModel::kRgbColumn), expected[r].first);
        EXPECT_EQ(model.cellText(r, ScaleChooserModel::kLengthColumn), expected[r].second);
    }
    // Applying it unchanged gives the truncated channel back, not 0.823529.
    const auto applied = model.apply();
    ASSERT_TRUE(applied.has_value());
    EXPECT_DOUBLE_EQ(applied->stops[2][0], 209.0 / 255.0);
}

TEST(ScaleChooserModel, CustomAndUnknownPresetsChangeNothing)
{
    // Names are matched exactly: "simple" in lower case is unknown, like "" and "Custom", and none
    // of them touches the stops or lengths.
    for (const std::string name : {"Custom", "", "simple"}) {
        SCOPED_TRACE(name);
        ScaleChooserModel model = fourStops();
        EXPECT_FALSE(model.selectPreset(name));
        EXPECT_EQ(order(model), "s0 s1 s2 s3");
        EXPECT_EQ(model.lengths(), (std::vector<double>{10, 11, 12, 13}));
    }
}

// Any edit or delete after a preset turns the preset box to "Custom".
TEST(ScaleChooserModel, EditsShowCustomInThePresetBox)
{
    ScaleChooserModel model;
    model.selectPreset("Simple");
    model.editCell(0, ScaleChooserModel::kLengthColumn, "2");
    EXPECT_EQ(model.presetShown(), "Custom");
    model.selectPreset("High Contrast 1");
    model.deleteRow(0);
    EXPECT_EQ(model.presetShown(), "Custom");
}

TEST(ScaleChooserModel, RgbCellTexts)
{
    struct Case {
        std::string typed;
        bool accepted;
        Rgb colour;
    };
    // An accepted text supplies three leading integers, each clamped to 0..255, and anything after
    // the third is ignored: "+12x" gives 12, 99999999999 gives 255, "-0" gives 0, and "0x10" gives
    // 0. A text with fewer than three numbers, or a piece among the first three holding none,
    // leaves {9, 9, 9} in force.
    const std::vector<Case> cases = {
        {"300, -5, 7", true, {255, 0, 7}},
        {"1,2", false, {9, 9, 9}},
        {"1,2,", false, {9, 9, 9}},
        {"7, 8, 9, 10", true, {7, 8, 9}},
        {"", false, {9, 9, 9}},
        {",,,", false, {9, 9, 9}},
        {" +12x, 99999999999, -0", true, {12, 255, 0}},
        {"5x, 0x10, 7", true, {5, 0, 7}},
        // A piece among the first three that holds no number: the colour
        // in force stays.
        {"300, -5, abc", false, {9, 9, 9}},
        {"1,,3", false, {9, 9, 9}},
        {",,,4", false, {9, 9, 9}},
        {"nan, 1, 2", false, {9, 9, 9}},
        {"1, -inf, 2", false, {9, 9, 9}},
        {"1, 2, 3, abc", true, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("typed \"" + c.typed + "\"");
        ScaleChooserModel model;
        // Row 0 is the control: it must keep {1, 1, 1} whatever is typed into row 1.
        model.fillGrid({{1, 1, 1}, {9, 9, 9}}, {1, 0});
        EXPECT_EQ(ScaleChooserModel::rgbFromText(c.typed).has_value(), c.accepted);
        const auto outcome = model.editCell(1, ScaleChooserModel::kRgbColumn, c.typed);
        EXPECT_EQ(model.colours()[1], c.colour);
        EXPECT_EQ(model.colours()[0], (Rgb{1, 1, 1}));
        // Every RGB edit rewrites the cell with the colour in force, whether accepted or not, and
        // never rebuilds the grid.
        EXPECT_FALSE(outcome.rebuildGrid);
        EXPECT_TRUE(outcome.rewriteCell);
        EXPECT_EQ(outcome.cellText, ScaleChooserModel::colourToText(c.colour));
        EXPECT_EQ(model.cellColour(1), ScaleChooserModel::makeColour(c.colour));
    }
}

TEST(ScaleChooserModel, LengthCellTexts)
{
    struct Case {
        std::string typed;
        double stored;
        bool rewritten;
        std::string shown;
        bool told = false; // a number the rule refuses
    };
    // A text that is wholly a number is stored without a rewrite. A leading number followed by
    // other characters ("2x", "2 ", "0x10") is stored and the cell rewritten in its plain form.
    // 1e-999 underflows to 0. Values above 1e6 (1000001, 1e308, infinity) and negative ones are
    // refused with the flag set.
    const std::vector<Case> cases = {
        {"2x", 2, true, "2"},
        {"1.50", 1.5, false, ""},
        {"0", 0, false, ""},
        {"2 ", 2, true, "2"},
        {"0x10", 0, true, "0"},
        {"1e-999", 0, true, "0"},
        // No number: the length in force is put back.
        {"abc", 11, true, "11"},
        {"xyz", 11, true, "11"},
        {"", 11, true, "11"},
        {"inf", 11, true, "11"},
        {"nan", 11, true, "11"},
        {"-inf", 11, true, "11"},
        {"0e5", 0, false, ""},
        {"1e6", 1e6, false, ""},
        // Lengths that would drop colours from the scale: the one in force
        // is put back, and the window says why.
        {"  -3e2", 11, true, "11", true},
        {"-5", 11, true, "11", true},
        {"1e999", 11, true, "11", true},
        {"1e308", 11, true, "11", true},
        {"1000001", 11, true, "11", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("typed \"" + c.typed + "\"");
        ScaleChooserModel model = fourStops();
        const auto outcome = model.editCell(1, ScaleChooserModel::kLengthColumn, c.typed);
        EXPECT_EQ(model.lengths()[1], c.stored);
        EXPECT_EQ(outcome.rewriteCell, c.rewritten);
        EXPECT_EQ(outcome.cellText, c.shown);
        EXPECT_EQ(outcome.refused, c.told);
        EXPECT_FALSE(outcome.rebuildGrid);
        EXPECT_EQ(order(model), "s0 s1 s2 s3");
    }
}

TEST(ScaleChooserModel, LengthsThatLeaveNoSegmentAreRefused)
{
    ScaleChooserModel model;
    // Only stops 0 and 1 bound a segment of nonzero length (3); the last length belongs to no
    // segment.
    model.fillGrid({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}, {0, 3, 0});
    // The last length belongs to no segment: any drawable one is kept.
    EXPECT_FALSE(model.editCell(2, ScaleChooserModel::kLengthColumn, "4").rewriteCell);
    // The only segment of length would be left at 0.
    const auto outcome = model.editCell(1, ScaleChooserModel::kLengthColumn, "0");
    EXPECT_TRUE(outcome.refused);
    EXPECT_TRUE(outcome.rewriteCell);
    EXPECT_EQ(outcome.cellText, "3");
    // The refused 0 left the 3 in force, and the accepted 4 stays stored as the last length.
    EXPECT_EQ(model.lengths(), (std::vector<double>{0, 3, 4}));
    // Another segment takes a length first: then it may.
    model.editCell(0, ScaleChooserModel::kLengthColumn, "1");
    const auto taken = model.editCell(1, ScaleChooserModel::kLengthColumn, "0");
    EXPECT_FALSE(taken.rewriteCell);
    EXPECT_FALSE(taken.refused);
    EXPECT_EQ(model.lengths(), (std::vector<double>{1, 0, 4}));
    ASSERT_TRUE(model.apply());
    // Apply sends the last length as 0 even though the model stored 4.
    EXPECT_EQ(model.apply()->lengths, (std::vector<double>{1, 0, 0}));
}

TEST(ScaleChooserModel, ApplySendsNothingThatDrawsNoColour)
{
    // Each case draws nothing: a single stop has no segment; the last length (5) does not count,
    // so every segment is 0; and a negative length is not allowed.
    const struct {
        const char* name;
        std::vector<Rgb> colours;
        std::vector<double> lengths;
    } cases[] = {
        {"one stop", {{1, 2, 3}}, {1}},
        {"every segment of length 0", {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, {0, 0, 5}},
        {"a negative length", {{1, 2, 3}, {4, 5, 6}}, {-1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScaleChooserModel model;
        model.fillGrid(c.colours, c.lengths);
        EXPECT_EQ(model.apply(), std::nullopt);
    }
}

TEST(ScaleChooserModel, OrderCellMovesAStop)
{
    struct Case {
        std::size_t row;
        std::string typed;
        std::string order;
        std::vector<double> lengths;
    };
    // The cases read as placing the stop before the one now at the typed index: 9 clamps to just
    // before the last stop, −4 clamps to the front, and typing a stop's own index or the next one
    // leaves it in place.
    const std::vector<Case> cases = {
        {2, "0", "s2 s0 s1 s3", {12, 10, 11, 13}},
        {1, "3", "s0 s2 s1 s3", {10, 12, 11, 13}},
        {0, "9", "s1 s2 s0 s3", {11, 12, 10, 13}},
        {0, "-4", "s0 s1 s2 s3", {10, 11, 12, 13}},
        // No number: the stop stays where it is.
        {2, "abc", "s0 s1 s2 s3", {10, 11, 12, 13}},
        {3, "", "s0 s1 s2 s3", {10, 11, 12, 13}},
        {1, "1", "s0 s1 s2 s3", {10, 11, 12, 13}},
        {1, "2", "s0 s1 s2 s3", {10, 11, 12, 13}},
        // The last stop moved up takes length 1; the new last one 0.
        {3, "1", "s0 s3 s1 s2", {10, 1, 11, 0}},
        {3, "0", "s3 s0 s1 s2", {1, 10, 11, 0}},
        // Moving the last stop onto its own place keeps it there with 0.
        {3, "3", "s0 s1 s2 s3", {10, 11, 12, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("row " + std::to_string(c.row) + " typed " + c.typed);
        ScaleChooserModel model = fourStops();
        const auto outcome =
            model.editCell(static_cast<long long>(c.row), ScaleChooserModel::kOrderColumn, c.typed);
        // Every order edit, even one that moves nothing, asks for a grid rebuild; the row count
        // stays at four stops plus the final row.
        EXPECT_TRUE(outcome.rebuildGrid);
        EXPECT_EQ(order(model), c.order);
        EXPECT_EQ(model.lengths(), c.lengths);
        EXPECT_EQ(model.rowCount(), 5u);
    }
}

TEST(ScaleChooserModel, DeleteActsOnlyOnStopRows)
{
    using Deletion = ScaleChooserModel::Deletion;
    struct Case {
        long long row;
        Deletion outcome;
        std::string order;
        std::vector<double> lengths;
    };
    // After a deletion the new last stop has length 0; deleting s3 turns s2's 12 into 0.
    const std::vector<Case> cases = {
        {0, Deletion::deleted, "s1 s2 s3", {11, 12, 0}},
        {1, Deletion::deleted, "s0 s2 s3", {10, 12, 0}},
        {3, Deletion::deleted, "s0 s1 s2", {10, 11, 0}},
        {4, Deletion::none, "s0 s1 s2 s3", {10, 11, 12, 13}},
        {5, Deletion::none, "s0 s1 s2 s3", {10, 11, 12, 13}},
        {-1, Deletion::none, "s0 s1 s2 s3", {10, 11, 12, 13}},
        {-1000000000000LL, Deletion::none, "s0 s1 s2 s3", {10, 11, 12, 13}},
    };
    // Row 4 is the final empty row, and rows 5 and below 0 lie outside the grid; none of them
    // deletes anything.
    for (const Case& c : cases) {
        SCOPED_TRACE("row " + std::to_string(c.row));
        ScaleChooserModel model = fourStops();
        EXPECT_EQ(model.deleteRow(c.row), c.outcome);
        EXPECT_EQ(order(model), c.order);
        EXPECT_EQ(model.lengths(), c.lengths);
    }
    // The console line for a deletion starts with a blank.
    EXPECT_EQ(ScaleChooserModel::deletingLine(2), " deleting 2");
}

TEST(ScaleChooserModel, DeletionsThatBreakTheRuleAreRefused)
{
    // With lengths {0, 0, 12, 13}, removing stop 3 makes stop 2 last, so its 12 is ignored and no
    // segment has length. Removing stop 2 leaves {0, 0, 13}, the same. Removing stop 0 keeps the
    // 12.
    const struct {
        const char* name;
        std::vector<Rgb> colours;
        std::vector<double> lengths;
        long long row;
        bool refused;
    } cases[] = {
        {"one of two stops", {{1, 2, 3}, {4, 5, 6}}, {1, 0}, 0, true},
        {"the last of two stops", {{1, 2, 3}, {4, 5, 6}}, {1, 7}, 1, true},
        {"the only stop", {{1, 2, 3}}, {0}, 0, true},
        {"the last segment of length", {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}}, {0, 0, 12, 13}, 3, true},
        {"the stop ending it", {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}}, {0, 0, 12, 13}, 2, true},
        {"a stop before it", {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}}, {0, 0, 12, 13}, 0, false},
        {"down to two stops", {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, {1, 1, 0}, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScaleChooserModel model;
        model.fillGrid(c.colours, c.lengths);
        const ScaleChooserModel::Deletion outcome = model.deleteRow(c.row);
        // A refused deletion must leave the colours and lengths exactly as they were.
        if (c.refused) {
            EXPECT_EQ(outcome, ScaleChooserModel::Deletion::refused);
            EXPECT_EQ(model.colours(), c.colours);
            EXPECT_EQ(model.lengths(), c.lengths);
        } else {
            EXPECT_EQ(outcome, ScaleChooserModel::Deletion::deleted);
            EXPECT_EQ(model.stopCount(), c.colours.size() - 1);
            // What is left can be applied.
            EXPECT_TRUE(model.apply().has_value());
        }
    }
    // The refusal text joins the two-colour rule with ColourScale's length rule.
    EXPECT_EQ(ScaleChooserModel::refusalMessage(),
              std::string("The colour scale stays as it was: it needs at least two colours, and its ") +
                  ColourScale::kLengthRule + ".");
}

TEST(ScaleChooserModel, ClicksOpenTheChooserOnColourCellsAndTheFinalRow)
{
    const ScaleChooserModel model = fourStops();
    for (long long row = -1; row <= 5; ++row) {
        for (int column = 0; column < ScaleChooserModel::kColumnCount; ++column) {
            SCOPED_TRACE("row " + std::to_string(row) + " column " + std::to_string(column));
            // Only the colour column of rows 0 to 3, and any column of the final row 4, open the
            // chooser; an empty model has no row 0, so a click there opens nothing.
            const bool expected = row == 4 || (column == 3 && row >= 0 && row < 4);
            EXPECT_EQ(model.clickOpensChooser(row, column), expected);
        }
    }
    EXPECT_FALSE(ScaleChooserModel().clickOpensChooser(0, 3));
}

TEST(ScaleChooserModel, ChosenColourOnTheFinalRowAddsAStop)
{
    struct Case {
        double lastLength;
        double becomes;
    };
    // A last length of 0 becomes 1 so that the old last stop starts a segment, while 0.5 and −2
    // are kept; the new stop gets length 0.
    for (const Case& c : std::vector<Case>{{0, 1}, {0.5, 0.5}, {-2, -2}}) {
        SCOPED_TRACE(c.lastLength);
        ScaleChooserModel model;
        model.fillGrid({{1, 1, 1}, {2, 2, 2}}, {3, c.lastLength});
        EXPECT_TRUE(model.chooseColour(2, {7, 8, 9}));
        EXPECT_EQ(model.colours(), (std::vector<Rgb>{{1, 1, 1}, {2, 2, 2}, {7, 8, 9}}));
        EXPECT_EQ(model.lengths(), (std::vector<double>{3, c.becomes, 0}));
        EXPECT_EQ(model.rowCount(), 4u);
    }
}

TEST(ScaleChooserModel, ChosenColourOnAStopRowRecolours)
{
    ScaleChooserModel model = fourStops();
    EXPECT_TRUE(model.chooseColour(2, {7, 8, 9}));
    EXPECT_EQ(model.colours()[2], (Rgb{7, 8, 9}));
    EXPECT_EQ(model.stopCount(), 4u);
    // Rows 5 and −1 lie outside the grid and add nothing, while setRowColour on the final row
    // throws.
    EXPECT_FALSE(model.chooseColour(5, {1, 1, 1}));
    EXPECT_FALSE(model.chooseColour(-1, {1, 1, 1}));
    EXPECT_EQ(model.stopCount(), 4u);
    EXPECT_THROW(model.setRowColour(4, {1, 1, 1}), TextError);
}

TEST(ScaleChooserModel, TextTypedIntoTheFinalRow)
{
    struct Case {
        int column;
        std::string typed;
        bool adds;
        Rgb colour;
        double length;
        bool told = false; // a length the rule refuses
    };
    // In the final row, a full RGB text adds that colour, clamped, with length 0, and a number in
    // the length column adds a white stop with that length. Texts without three numbers or without
    // a number add nothing, a refused length adds nothing, and the order and colour columns add
    // nothing.
    const std::vector<Case> cases = {
        {ScaleChooserModel::kRgbColumn, "10, 20, 300", true, {10, 20, 255}, 0},
        {ScaleChooserModel::kRgbColumn, "10, 20", false, {}, 0},
        {ScaleChooserModel::kRgbColumn, "10, abc, 30", false, {}, 0},
        {ScaleChooserModel::kLengthColumn, "xyz", false, {}, 0},
        {ScaleChooserModel::kLengthColumn, "nan", false, {}, 0},
        {ScaleChooserModel::kLengthColumn, "2.5", true, {255, 255, 255}, 2.5},
        {ScaleChooserModel::kLengthColumn, "-2.5", false, {}, 0, true},
        {ScaleChooserModel::kLengthColumn, "1e999", false, {}, 0, true},
        {ScaleChooserModel::kOrderColumn, "0", false, {}, 0},
        {ScaleChooserModel::kColourColumn, "x", false, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("column " + std::to_string(c.column) + " typed " + c.typed);
        ScaleChooserModel model;
        // The one stop has length 0, so an added stop turns it into 1, as in the chooser case.
        model.fillGrid({{1, 1, 1}}, {0});
        const auto outcome = model.editCell(1, c.column, c.typed);
        EXPECT_EQ(outcome.rebuildGrid, c.adds);
        EXPECT_EQ(outcome.refused, c.told);
        if (c.adds) {
            EXPECT_EQ(model.colours(), (std::vector<Rgb>{{1, 1, 1}, c.colour}));
            EXPECT_EQ(model.lengths(), (std::vector<double>{1, c.length}));
        } else {
            EXPECT_EQ(model.colours(), (std::vector<Rgb>{{1, 1, 1}}));
            EXPECT_EQ(model.lengths(), (std::vector<double>{0}));
            EXPECT_EQ(outcome.cellText, "");
        }
    }
}

TEST(ScaleChooserModel, EditsOutsideTheGridChangeNothing)
{
    // Row 4 is not tried here: it is the final row, where typed text may add a stop.
    for (long long row : {-1LL, 5LL, 1LL << 40}) {
        for (int column = -1; column <= 4; ++column) {
            SCOPED_TRACE("row " + std::to_string(row) + " column " + std::to_string(column));
            ScaleChooserModel model = fourStops();
            const auto outcome = model.editCell(row, column, "1, 2, 3");
            EXPECT_FALSE(outcome.rebuildGrid);
            EXPECT_FALSE(outcome.rewriteCell);
            EXPECT_EQ(order(model), "s0 s1 s2 s3");
            EXPECT_EQ(model.lengths(), (std::vector<double>{10, 11, 12, 13}));
        }
    }
    ScaleChooserModel model = fourStops();
    // A move from row 7, outside the four stops, changes nothing, and parsing RGB text for the
    // final row 4 throws.
    model.moveRow(7, "0");
    EXPECT_EQ(order(model), "s0 s1 s2 s3");
    EXPECT_THROW(model.parseRgbCell(4, "1,2,3"), TextError);
}

TEST(ScaleChooserModel, ApplySendsChannelsOver255AndAZeroLastLength)
{
    ScaleChooserModel model;
    // Channels go out divided by 255 without clamping: 51 gives 0.2, 510 gives 2 and −255 gives
    // −1.
    model.fillGrid({{255, 0, 51}, {510, -255, 0}}, {2, 0});
    model.editCell(1, ScaleChooserModel::kLengthColumn, "5");
    const auto applied = model.apply();
    ASSERT_TRUE(applied.has_value());
    ASSERT_EQ(applied->stops.size(), 2u);
    EXPECT_EQ(applied->stops[0], (std::vector<double>{1, 0, 0.2}));
    EXPECT_EQ(applied->stops[1], (std::vector<double>{2, -1, 0}));
    EXPECT_EQ(applied->lengths, (std::vector<double>{2, 0}));
    // After apply, the model's own last length is 0 as well, not the 5 typed.
    EXPECT_EQ(model.lengths(), (std::vector<double>{2, 0}));
    // A new, empty model applies nothing.
    EXPECT_FALSE(ScaleChooserModel().apply().has_value());
}

TEST(ScaleChooserModel, RoundTripWithTheColourScale)
{
    // Stops that are multiples of 1/255 come back exactly through
    // load, apply and install.
    ColourScale scale;
    // 0.2, 0.4 and 0.6 times 255 give exactly 51, 102 and 153.
    ASSERT_TRUE(scale.setColours(ColourScale::parseColours("1,0.2,0;0,0.4,1;0.6,0.6,0.6"),
                                 ColourScale::parseTimes("2;0.5;7")));
    ScaleChooserModel model;
    model.setScale(scale.colourStops(), scale.stopLengths());
    EXPECT_EQ(rgbColumn(model), (std::vector<std::string>{"255, 51, 0", "0, 102, 255", "153, 153, 153"}));
    const auto applied = model.apply();
    ASSERT_TRUE(applied.has_value());
    ColourScale back;
    ASSERT_TRUE(back.setColours(applied->stops, applied->lengths));
    // The last length of 7 comes back as 0 once installed.
    EXPECT_EQ(back.stopLengths(), (std::vector<double>{2, 0.5, 0}));
    for (std::size_t i = 0; i < 3; ++i) {
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_NEAR(back.colourStops()[i][k], scale.colourStops()[i][k], 1e-12);
        }
    }
    // Loading the installed scale again gives the same grid.
    ScaleChooserModel again;
    again.setScale(back.colourStops(), back.stopLengths());
    EXPECT_EQ(again.colours(), model.colours());
    EXPECT_EQ(again.lengths(), model.lengths());
}

TEST(ScaleChooserModel, EveryAppliedChannelLoadsBackAsTheSameInt)
{
    // "Reset" after "Apply" must show the applied ints, wrapped ones included.
    for (int c = -600; c <= 600; ++c) {
        // c / 255 scaled back by 255 and truncated must give c again for every int from −600 to
        // 600, negative values and values past 255 included.
        const ScaleChooserModel::Stop stop{c / 255.0, 0, 0};
        ASSERT_EQ(ScaleChooserModel::stopToInts(stop)[0], c);
    }
}

TEST(ScaleChooserModel, IntegerReadingOfCellTexts)
{
    // The reading skips leading blanks, takes an optional sign and digits, and stops at the first
    // other character ("4.9" gives 4). Two signs give nothing, and values out of range clamp to
    // INT_MAX or INT_MIN.
    const std::vector<std::pair<std::string, std::optional<int>>> cases = {
        {"12", 12},
        {"  -7z", -7},
        {"+3", 3},
        {"--3", std::nullopt},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"4.9", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        EXPECT_EQ(ScaleChooserModel::leadingInt(c.first), c.second);
    }
}

} // namespace
