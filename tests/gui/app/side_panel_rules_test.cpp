// How the side panel reads its boxes: leading integers, leading numbers,
// scale bounds, the accepted ranges and the scale bounds' order.
#include "side_panel_rules.h"

#include <climits>
#include <cmath>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "main_window_ids.h"
#include "side_panel_options.h"

namespace {

using namespace sidepanel;

// readInt takes an optional sign after leading blanks, then decimal digits only, and stops at the
// first other character. No digits gives 0, a hex prefix reads as its leading 0, and overflow
// clamps, so eleven nines give INT_MAX and their negative INT_MIN.
TEST(SidePanelRules, IntegersAreTheLeadingDecimalDigits)
{
    const struct {
        const char* text;
        int value;
    } cases[] = {
        {"1200", 1200},
        {"1200px", 1200},
        {"  42", 42},
        {"+7", 7},
        {"-3", -3},
        {"abc", 0},
        {"", 0},
        {"- 3", 0},
        {"0x10", 0},
        {"3.7", 3},
        {"0.5", 0},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
        {"12abc", 12},
        {"\t5", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(readInt(c.text), c.value);
    }
}

// readNumber accepts a sign, a fraction and an exponent, so "1e2x" gives 100. Texts such as "inf",
// "nan", the hex float "0x1p3" and ".5", which has no digit before its point, all read as 0.
TEST(SidePanelRules, NumbersAreTheLeadingDecimalNumber)
{
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"-0.9", -0.9}, {"2.50", 2.5}, {" 12px", 12.0}, {"1e2x", 100.0}, {"abc", 0.0},
        {"", 0.0},      {"inf", 0.0},  {"nan", 0.0},    {"0x1p3", 0.0},  {".5", 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // EXPECT_DOUBLE_EQ allows a few units in the last place, so "-0.9" may parse to a nearby
        // double and still pass.
        EXPECT_DOUBLE_EQ(readNumber(c.text), c.value);
    }
}

// A scale bound typed into its box is its leading number, any value; a
// text without one is refused. Where nothing refuses it (the session's
// check of the order of the ends) it means automatic.
TEST(SidePanelRules, ScaleBoundsTakeTheLeadingNumber)
{
    // typed is what acceptScaleBound returns and value is what readScaleBound returns. Every
    // refused text reads as -1.0, and every accepted one reads as its own value, huge ones such as
    // 1e308 included.
    const struct {
        const char* text;
        std::optional<double> typed;
        double value;
    } cases[] = {
        {"0.5", 0.5, 0.5},
        {" 3", 3.0, 3.0},
        {"-1", -1.0, -1.0},
        {"12abc", 12.0, 12.0},
        {"3 ", 3.0, 3.0},
        {"1e3", 1000.0, 1000.0},
        {"1e308", 1e308, 1e308},
        {"abc", std::nullopt, -1.0},
        {"", std::nullopt, -1.0},
        {"inf", std::nullopt, -1.0},
        {"nan", std::nullopt, -1.0},
        {"-inf", std::nullopt, -1.0},
        // Beyond the range of double: no usable bound.
        {"1e999", std::nullopt, -1.0},
        {"-1e999", std::nullopt, -1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Both functions are checked on the same text, so readScaleBound is held to the accepted
        // value or to -1 when nothing is accepted.
        EXPECT_EQ(acceptScaleBound(c.text), c.typed);
        EXPECT_DOUBLE_EQ(readScaleBound(c.text), c.value);
    }
}

// The second argument is the lowest value allowed. A text with no leading integer is refused even
// when 0 would meet that lowest, as "abc" against 0 shows, while "0" against 0 is kept.
TEST(SidePanelRules, ValuesBelowTheLowestAreRefused)
{
    EXPECT_EQ(acceptInt("0", 1), std::nullopt);
    EXPECT_EQ(acceptInt("abc", 1), std::nullopt);
    EXPECT_EQ(acceptInt("0", 0), std::optional<int>(0));
    EXPECT_EQ(acceptInt("abc", 0), std::nullopt);
    EXPECT_EQ(acceptInt("", INT_MIN), std::nullopt);
    EXPECT_EQ(acceptInt("-1", 0), std::nullopt);
    EXPECT_EQ(acceptInt("1200px", 1), std::optional<int>(1200));

    EXPECT_EQ(acceptInt("", 0), std::nullopt);
    EXPECT_EQ(acceptInt("-", 0), std::nullopt);

    // A population size scale has 0 as its lowest: -0.5 is refused and 0 is kept. Non-finite and
    // overflowing texts are refused like texts without a number.
    EXPECT_EQ(acceptPopSizeScale("-0.5"), std::nullopt);
    EXPECT_EQ(acceptPopSizeScale("0"), std::optional<double>(0.0));
    EXPECT_EQ(acceptPopSizeScale("2.50"), std::optional<double>(2.5));
    for (const char* none : {"abc", "", "nan", "inf", "1e999"}) {
        SCOPED_TRACE(none);
        EXPECT_EQ(acceptPopSizeScale(none), std::nullopt);
    }
}

// formatNumber drops trailing zeros and turns to exponent form for large values: 1.0 shows as "1"
// and 1e20 as "1e+20".
TEST(SidePanelRules, BoxesShowValuesAsPrintfWould)
{
    EXPECT_EQ(formatInt(1000), "1000");
    EXPECT_EQ(formatInt(-7), "-7");
    EXPECT_EQ(formatNumber(2.5), "2.5");
    EXPECT_EQ(formatNumber(-0.9), "-0.9");
    EXPECT_EQ(formatNumber(1.0), "1");
    EXPECT_EQ(formatNumber(1e20), "1e+20");
}

// Each number box refuses a text without a number and what lies outside its
// row of the options' table, read as the box reads it.
TEST(SidePanelRules, RangedBoxesAcceptTheirRangeOnly)
{
    // Each case gives a box id, a text and what acceptValue must return as a double, nullopt when
    // refused. kTreePenWidth refuses eleven nines because they clamp to INT_MAX, which is above
    // 2000. kClassificationSize has no upper end, so the same text is kept as 2147483647.
    // kFontSize reads fractions, so -0.9 lies within -1 to 500 while -1.01 and 500.5 fall outside
    // it.
    const struct {
        int id;
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {mainids::kWholeXSize, "16000", 16000.0},
        {mainids::kWholeXSize, "16001", std::nullopt},
        {mainids::kWholeXSize, "40000", std::nullopt},
        {mainids::kWholeYSize, "1", 1.0},
        {mainids::kWholeYSize, "0", std::nullopt},
        {mainids::kWholeYSize, "1200px", 1200.0},
        {mainids::kTreeXSize, "2000", 2000.0},
        {mainids::kTreeYSize, "2001", std::nullopt},
        {mainids::kTreePenWidth, "3", 3.0},
        {mainids::kTreePenWidth, "2000", 2000.0},
        {mainids::kTreePenWidth, "2001", std::nullopt},
        {mainids::kTreePenWidth, "99999999999", std::nullopt},
        {mainids::kLabelXSize, "abc", std::nullopt},
        {mainids::kScaleWidth, "99999999999", std::nullopt},
        {mainids::kScaleBarSize, "1000", 1000.0},
        {mainids::kScaleTextSize, "501", std::nullopt},
        {mainids::kFontSize, "-1", -1.0},
        {mainids::kFontSize, "-1.01", std::nullopt},
        // A text without a number is refused, though 0 lies in the range.
        {mainids::kFontSize, "abc", std::nullopt},
        {mainids::kFontSize, "", std::nullopt},
        {mainids::kFontSize, "nan", std::nullopt},
        {mainids::kFontSize, "-inf", std::nullopt},
        {mainids::kFontSize, "1e999", std::nullopt},
        {mainids::kFontSize, "0x10", 0.0},
        {mainids::kFontSize, "5x", 5.0},
        {mainids::kFontSize, "0", 0.0},
        // Boxes without an upper end: only their lowest value counts.
        {mainids::kClassificationSize, "abc", std::nullopt},
        {mainids::kClassificationSize, "-3", std::nullopt},
        {mainids::kClassificationSize, "0", 0.0},
        {mainids::kClassificationSize, "99999999999", 2147483647.0},
        {mainids::kPopSizeScale, "3e9", 3e9},
        {mainids::kFontSize, "500.5", std::nullopt},
        {mainids::kFontSize, "-0.9", -0.9},
        // Not a number box: nothing to accept.
        {mainids::kScaleFormat, "12", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + c.text);
        // The result of optionById is dereferenced unchecked, so every id in the table,
        // kScaleFormat included, must have a row.
        EXPECT_EQ(acceptValue(*optionById(c.id), c.text), c.value);
    }
    // With an upper end as well, both ends are inclusive: 16000 is kept and 16001 is refused.
    EXPECT_EQ(acceptInt("16001", 1, 16000), std::nullopt);
    EXPECT_EQ(acceptInt("16000", 1, 16000), std::optional<int>(16000));
}

TEST(SidePanelRules, RefusalsSayTheRange)
{
    // A box with an upper end reads "from lo to hi" and one without reads "of at least lo".
    // rangeMessage prefixes the box's label, says "whole number" for an integer box and "number"
    // otherwise, and ends with the kept-value sentence.
    EXPECT_EQ(rangeText(*optionById(mainids::kWholeXSize)), "from 1 to 16000");
    EXPECT_EQ(rangeText(*optionById(mainids::kContSize)), "of at least 1");
    EXPECT_EQ(rangeMessage(*optionById(mainids::kWholeXSize)),
              "Width of the whole display: a whole number from 1 to 16000. The value in force is kept.");
    EXPECT_EQ(rangeMessage(*optionById(mainids::kFontSize)),
              "Font size for labels: a number from -1 to 500. The value in force is kept.");
}

TEST(SidePanelRules, AScaleMinimumLiesBelowTheMaximum)
{
    // A -1 at either end means automatic, so any such pair is drawable. Otherwise the minimum must
    // lie strictly below the maximum: 10/10 and 0/0 are refused, and 0/0.5 is drawn.
    const struct {
        double min;
        double max;
        bool drawable;
    } cases[] = {
        {50, 10, false}, {10, 10, false}, {0, 0, false},  {10, 50, true},
        {-1, 10, true},  {50, -1, true},  {-1, -1, true}, {0, 0.5, true},
    };
    for (const auto& c : cases) {
        // std::to_string prints a double with six decimals, so the trace reads like "50.000000
        // 10.000000".
        SCOPED_TRACE(std::to_string(c.min) + " " + std::to_string(c.max));
        EXPECT_EQ(scaleBoundsDrawable(c.min, c.max), c.drawable);
    }
}

} // namespace
