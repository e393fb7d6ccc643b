// Geometry of the colour legend: steps, tick labels and their positions.
#include "scale_geometry.h"

#include <vector>

#include <gtest/gtest.h>

#include "scale_format.h"

namespace {

TEST(ScaleGeometry, APanel800PixelsHigh)
{
    // The derived numbers for one panel size are pinned here, so any change to the layout
    // arithmetic shows up as a changed constant.
    const ScaleGeometry g(100, 800, 10, 200, 10);
    EXPECT_EQ(g.barRight(), 90);
    EXPECT_EQ(g.length(), 680);
    // Each of the 200 steps on the 680-pixel bar gets 3.4 pixels, yet each is drawn 4 high, so
    // neighbouring steps overlap.
    EXPECT_EQ(g.stepHeight(), 4);
    // The origin is 3 pixels below the bottom step's top. The top step's top, 43, equals the
    // origin 723 minus the length 680.
    EXPECT_EQ(g.origin(), 723);
    EXPECT_EQ(g.stepTop(0), 720);
    EXPECT_EQ(g.stepTop(200), 43);
    // The range minimum maps to U, the maximum to U - L.
    EXPECT_EQ(scaleValueToPixel(0.0, 0.0, 2.0, g.origin(), -g.length()), 723);
    EXPECT_EQ(scaleValueToPixel(2.0, 0.0, 2.0, g.origin(), -g.length()), 43);
    // The mapping is linear: 723 + (1 - 0) / (2 - 0) * -680 = 383, halfway along the bar.
    EXPECT_EQ(scaleValueToPixel(1.0, 0.0, 2.0, g.origin(), -g.length()), 383);
}

TEST(ScaleGeometry, StepValuesRunFromTheMinimumToTheMaximum)
{
    const ScaleGeometry g(100, 800, 10, 200, 10);
    EXPECT_EQ(g.stepValue(0, 1.0, 3.0), 1.0);
    // Each step adds (max - min) / 200, so step 100 gives 1 + 100 * 2 / 200 = 2.
    EXPECT_EQ(g.stepValue(100, 1.0, 3.0), 2.0);
    EXPECT_EQ(g.stepValue(200, 1.0, 3.0), 3.0);
}

TEST(ScaleGeometry, LabelsAtEveryTenthStepFromZeroUp)
{
    const ScaleGeometry g(100, 800, 10, 200, 10);
    std::vector<wxString> labels;
    std::vector<double> values;
    // Step i stands for 0.1 * i, so every 10th step from 0 to 200 gives the 21 whole numbers 0 to
    // 20.
    g.collectLabels(0.0, 20.0, "%0.1f", labels, values);
    ASSERT_EQ(labels.size(), 21u);
    EXPECT_EQ(labels[0], "0.0");
    EXPECT_EQ(labels[1], "1.0");
    EXPECT_EQ(labels[20], "20.0");

    // Negative steps get no label: -1 to 1 is labelled from step 100 up.
    labels.clear();
    values.clear();
    // Step i stands for -1 + 0.01 * i, so steps 100, 110, ..., 200 give the 11 labels 0.0 to 1.0.
    g.collectLabels(-1.0, 1.0, "%0.1f", labels, values);
    ASSERT_EQ(labels.size(), 11u);
    EXPECT_EQ(labels.front(), "0.0");
    EXPECT_EQ(values.front(), 0.0);

    labels.clear();
    values.clear();
    // A wholly negative range has no step at or above zero.
    g.collectLabels(-3.0, -1.0, "%0.1f", labels, values);
    EXPECT_TRUE(labels.empty());
}

TEST(ScaleGeometry, ALabelStepOfZeroLabelsOnlyTheEnds)
{
    // A label step of 0 labels no intermediate step.
    const ScaleGeometry g(100, 800, 10, 200, 0);
    std::vector<wxString> labels;
    std::vector<double> values;
    g.collectLabels(0.0, 2.0, "%0.1f", labels, values);
    EXPECT_EQ(labels, (std::vector<wxString>{"0.0", "2.0"}));
}

TEST(ScaleGeometry, FormatsOutsideTheRuleUseTheDefault)
{
    const ScaleGeometry g(100, 800, 10, 200, 100);
    // Other conversions, two conversions, a length modifier and an overlong width all fall back to
    // "%0.1f". With a label every 100th step that gives 0.0, 1.0 and 2.0.
    for (const char* format : {"%n", "%s", "%d", "%0.1f %0.1f", "%ld", "%1000f"}) {
        SCOPED_TRACE(format);
        std::vector<wxString> labels;
        std::vector<double> values;
        g.collectLabels(0.0, 2.0, format, labels, values);
        EXPECT_EQ(labels, (std::vector<wxString>{"0.0", "1.0", "2.0"}));
    }
    std::vector<wxString> labels;
    std::vector<double> values;
    // A literal "%%" after the conversion is within the rule and prints as one "%".
    g.collectLabels(0.0, 2.0, "%5.2e%%", labels, values);
    EXPECT_EQ(labels.back(), "2.00e+00%");
}

TEST(ScaleLabels, RepeatedTextsAreDrawnOnceAtTheirOwnValue)
{
    // A format without decimals over 0 to 2: 0, 0, ..., 1, ..., 2.
    const ScaleGeometry g(100, 800, 10, 200, 10);
    std::vector<wxString> labels;
    std::vector<double> values;
    // Steps 0.1 apart printed without decimals repeat the same text over many steps.
    g.collectLabels(0.0, 2.0, "%0.0f", labels, values);
    ASSERT_EQ(labels.size(), 21u);
    // One label is kept from each run, and its value becomes the number its text shows rather than
    // the value of the run's first step.
    dedupScaleLabels(labels, values, "%0.0f");
    EXPECT_EQ(labels, (std::vector<wxString>{"0", "1", "2"}));
    EXPECT_EQ(values, (std::vector<double>{0, 1, 2}));
}

TEST(ScaleLabels, EachTickSitsAtTheValueItShows)
{
    std::vector<wxString> labels = {"0.1", "0.1", "0.2", "0.1", " 7e1x", "abc"};
    std::vector<double> values = {0.123, 0.14, 0.19, 0.1, 70.2, 5};
    // Values become the number read from each label: 0.123 shown as "0.1" becomes 0.1, " 7e1x"
    // reads as 70, and "abc", which holds no number, gives 0.
    dedupScaleLabels(labels, values, "%0.1f");
    // Only a text equal to the one kept just before it goes.
    EXPECT_EQ(labels, (std::vector<wxString>{"0.1", "0.2", "0.1", " 7e1x", "abc"}));
    EXPECT_EQ(values, (std::vector<double>{0.1, 0.2, 0.1, 70, 0}));
    std::vector<wxString> none;
    std::vector<double> noValues;
    dedupScaleLabels(none, noValues, "%0.1f");
    EXPECT_TRUE(none.empty());
}

TEST(ScaleLabels, TextBeforeTheNumberLeavesEveryTickWhereItsNumberLies)
{
    // Each format with text before its conversion against the same format
    // without it: the same kept labels at the same values.
    const struct {
        const char* withText;
        const char* plain;
    } cases[] = {
        {"$%0.2f", "%0.2f"},      {"x%0.1f", "%0.1f"},       {"v=%0.1f", "%0.1f"},
        {"\u03a9%0.1f", "%0.1f"}, {"%%%0.0f", "%0.0f"},      {"N2: %0.1f", "%0.1f"},
        {"x%8.1f", "%8.1f"},      {"~%+0.1f m", "%+0.1f m"}, {"at %0.1e", "%0.1e"},
    };
    const ScaleGeometry g(100, 800, 10, 200, 10);
    // If text before the conversion were read as part of the number, the parsed values, and so the
    // tick positions, would differ from those of the plain format.
    for (const auto& c : cases) {
        const wxString withText = wxString::FromUTF8(c.withText);
        SCOPED_TRACE(withText.utf8_string());
        std::vector<wxString> labels;
        std::vector<double> values;
        g.collectLabels(0.0, 2.0, withText, labels, values);
        dedupScaleLabels(labels, values, withText);
        std::vector<wxString> plainLabels;
        std::vector<double> plainValues;
        g.collectLabels(0.0, 2.0, c.plain, plainLabels, plainValues);
        dedupScaleLabels(plainLabels, plainValues, c.plain);
        ASSERT_EQ(labels.size(), plainLabels.size());
        EXPECT_EQ(values, plainValues);
        EXPECT_GT(values.back(), values.front());
    }
}

TEST(ScaleLabels, TheLeadIsTheLiteralTextBeforeTheConversion)
{
    EXPECT_EQ(scaleFormatLead("%0.1f"), "");
    EXPECT_EQ(scaleFormatLead("v=%0.1f units"), "v=");
    // "%%" in the lead becomes a single "%", and text after the conversion is not part of the
    // lead.
    EXPECT_EQ(scaleFormatLead("100%% of %0.1f"), "100% of ");
    EXPECT_EQ(scaleFormatLead(wxString::FromUTF8("\u03a9%0.1f")), wxString::FromUTF8("\u03a9"));
    // Outside the rule the labels are written with "%0.1f".
    EXPECT_EQ(scaleFormatLead("x%d"), "");
    EXPECT_DOUBLE_EQ(labelNumber("N2: 1.5", "N2: %0.1f"), 1.5);
    // The lead "x" is stripped and the padding from the width is skipped, giving 0.7.
    EXPECT_DOUBLE_EQ(labelNumber("x 0.7", "x%4.1f"), 0.7);
    // A label that lacks the lead is read as it stands.
    EXPECT_DOUBLE_EQ(labelNumber("2.5", "y%0.1f"), 2.5);
}

TEST(ScaleLabels, APaddedFormatGivesTheLabelsOfTheFormatWithoutPadding)
{
    // Blanks at either end of a label, from a width or from the format's
    // own text, are not part of it; blanks inside it are.
    const struct {
        const char* padded;
        const char* plain;
    } cases[] = {
        {"%20.1f", "%0.1f"}, {"%-20.1f", "%0.1f"},   {"%999.3f", "%0.3f"},
        {"% 0.1f", "%0.1f"}, {"  %0.1f  ", "%0.1f"}, {"\t%-9.2f", "%0.2f"},
        {"%12.2e", "%0.2e"}, {"x%8.1f ", "x%8.1f"},  {"  v=%0.1f", "v=%0.1f"},
    };
    const ScaleGeometry g(100, 800, 10, 200, 10);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.padded);
        std::vector<wxString> labels;
        std::vector<double> values;
        // The last kept value must still be the maximum, 2.0, whatever padding the format adds.
        g.collectLabels(0.0, 2.0, c.padded, labels, values);
        dedupScaleLabels(labels, values, c.padded);
        std::vector<wxString> plainLabels;
        std::vector<double> plainValues;
        g.collectLabels(0.0, 2.0, c.plain, plainLabels, plainValues);
        dedupScaleLabels(plainLabels, plainValues, c.plain);
        EXPECT_EQ(labels, plainLabels);
        EXPECT_EQ(values, plainValues);
        ASSERT_FALSE(values.empty());
        EXPECT_EQ(values.back(), 2.0);
    }
}

TEST(ScaleLabels, ALabelTooWideIsCutWithAnEllipsisThatFits)
{
    // Every character 7 pixels wide.
    const auto width = [](const wxString& text) { return 7 * static_cast<int>(text.length()); };
    const wxString ellipsis(wxUniChar(0x2026));
    const struct {
        const char* text;
        int room;
        wxString shown;
    } cases[] = {
        {"12.5", 28, "12.5"},
        {"12.5", 100, "12.5"},
        {"123456.7", 35, "1234" + ellipsis},
        {"v= 12.5", 28, "v=" + ellipsis},
        {"12.5", 7, ellipsis},
        {"12.5", 6, ""},
        {"12.5", -3, ""},
    };
    // "v= 12.5" in 28 pixels keeps "v=", not "v= ", so a blank before the ellipsis is dropped.
    // Below 7 pixels even the ellipsis does not fit.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.room));
        EXPECT_EQ(fitLabel(c.text, c.room, width), c.shown);
    }
    // At every room: the label fits, and a cut one is the longest beginning
    // of the text that fits with the ellipsis.
    const wxString text = "0.000000000123";
    // Rooms from 0 to 7 beyond the full width cover the empty, ellipsis-only, cut and whole
    // results.
    for (int room = 0; room <= width(text) + 7; ++room) {
        SCOPED_TRACE(room);
        const wxString shown = fitLabel(text, room, width);
        EXPECT_LE(width(shown), room);
        if (shown == text || shown.empty())
            continue;
        ASSERT_TRUE(shown.EndsWith(ellipsis));
        const wxString kept = shown.Left(shown.length() - 1);
        EXPECT_TRUE(text.StartsWith(kept));
        // Adding one more character before the ellipsis would overflow the room, so the cut keeps
        // the longest prefix that fits.
        EXPECT_GT(width(text.Left(kept.length() + 1) + ellipsis), room);
    }
}

TEST(ScaleLabels, AnEmptyRangeGivesNoTickPosition)
{
    // A range whose minimum equals its maximum, or whose minimum lies above its maximum, yields no
    // pixel.
    EXPECT_FALSE(scaleValueToPixel(0.0, 0.0, 0.0, 723, -680).has_value());
    EXPECT_FALSE(scaleValueToPixel(0.0, 2.0, 1.0, 723, -680).has_value());
    // 1e308 divided by a span of 1e-308 overflows to infinity, which also yields no pixel.
    EXPECT_FALSE(scaleValueToPixel(1e308, 0.0, 1e-308, 723, -680).has_value());
}

} // namespace
