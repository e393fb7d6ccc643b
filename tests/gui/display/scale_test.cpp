// The colour legend as pixels: its steps, the "lower" and "higher" boxes,
// and what it draws without a heat map or with a bad format.
#include "scale.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/brush.h>
#include <wx/dcmemory.h>
#include <wx/font.h>

#include "display_settings.h"
#include "display_window_test.h"
#include "heatmap.h"
#include "scale_geometry.h"

using displaytest::nonWhitePixels;
using displaytest::rgbAt;
using displaytest::rgbOf;

namespace {

class ScalePanel : public ::testing::Test {
  protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "scale test");
        heatmap = new Heatmap(&data, &data, &settings, frame, wxID_ANY);
        scale = new Scale(heatmap, &settings, frame, wxID_ANY);
        scale->SetSize(100, 800);
        heatmap->rangeMin = 0.0;
        heatmap->rangeMax = 2.0;
    }

    void TearDown() override { delete frame; }

    InputData data;
    DisplaySettings settings{1, 1, 1};
    wxFrame* frame = nullptr;
    Heatmap* heatmap = nullptr;
    Scale* scale = nullptr;
};

TEST_F(ScalePanel, EveryStepShowsTheColourOfItsValue)
{
    const wxImage image = displaytest::drawPanel(scale);
    const ScaleGeometry g(100, 800, 10, 200, 10);
    const int x = g.barRight() - g.barWidth() / 2;
    for (int i = 0; i <= 200; ++i) {
        // The middle rows of a step; later steps cover at most its top row.
        EXPECT_EQ(rgbAt(image, x, g.stepTop(i) + 2), rgbOf(heatmap->colourFor(g.stepValue(i, 0.0, 2.0))))
            << i;
    }
    EXPECT_EQ(rgbAt(image, x, g.stepTop(0) + 2), "255,255,0");
    EXPECT_EQ(rgbAt(image, x, g.stepTop(200) + 2), "0,0,255");
    // Tick labels stand left of the bar; right of it all is white.
    EXPECT_GT(nonWhitePixels(image, 0, 0, g.barRight() - g.barWidth() - 4, 800), 0);
    EXPECT_EQ(nonWhitePixels(image, g.barRight() + 1, 0, 100, 800), 0);
    // Neither box without fixed ends: white above the bar and below it.
    EXPECT_EQ(nonWhitePixels(image, x - 3, 0, x + 3, g.stepTop(200) - 1), 0);
    EXPECT_EQ(nonWhitePixels(image, x - 3, g.origin() + 2, x + 3, 800), 0);
}

TEST_F(ScalePanel, FixedEndsAddTheLowerAndHigherBoxes)
{
    settings.scaleMin = 0.5;
    settings.scaleMax = 1.5;
    const wxImage image = displaytest::drawPanel(scale);
    const ScaleGeometry g(100, 800, 10, 200, 10);
    const int x = g.barRight() - g.barWidth() / 2;
    const int s = g.stepHeight();
    // "lower": white inside, a grey frame at the bottom.
    EXPECT_EQ(rgbAt(image, x, g.origin() + 10), "255,255,255");
    EXPECT_EQ(rgbAt(image, x, g.origin() + s + 18), "155,155,155");
    EXPECT_EQ(rgbAt(image, g.barRight() - g.barWidth(), g.origin() + 10), "155,155,155");
    // "higher": black, above the top step.
    EXPECT_EQ(rgbAt(image, x, s + 24), "0,0,0");
    // A maximum of 0 is fixed too: every cell above it is black, and its
    // box says so; only an automatic maximum draws none.
    settings.scaleMax = 0.0;
    EXPECT_EQ(rgbAt(displaytest::drawPanel(scale), x, s + 24), "0,0,0");
    settings.scaleMax = -1.0;
    EXPECT_EQ(rgbAt(displaytest::drawPanel(scale), x, s + 24), "255,255,255");
}

TEST_F(ScalePanel, AnEmptyRangeDrawsAWhiteBarWithoutLabels)
{
    heatmap->rangeMin = 0.0;
    heatmap->rangeMax = 0.0;
    EXPECT_EQ(nonWhitePixels(displaytest::drawPanel(scale), 0, 0, 100, 800), 0);
}

TEST_F(ScalePanel, FormatsOutsideTheRuleStillLabelTheScale)
{
    // "%n" would write through a pointer that printf never got, "%s" read a
    // string it never got: both fall back to "%0.1f".
    const wxImage expected = displaytest::drawPanel(scale);
    for (const char* format : {"%n", "%s", "%0.1f%n", "%d"}) {
        SCOPED_TRACE(format);
        settings.scaleFormat = format;
        const wxImage image = displaytest::drawPanel(scale);
        int differing = 0;
        for (int y = 0; y < 800; ++y) {
            for (int x = 0; x < 100; ++x) {
                differing += rgbAt(image, x, y) != rgbAt(expected, x, y);
            }
        }
        EXPECT_EQ(differing, 0);
    }
}

// The rows in which the labels' last characters have ink: the few columns
// where every label ends, 5 pixels left of the bar.
std::vector<int> labelEndRows(const wxImage& image, const ScaleGeometry& g)
{
    const int end = g.barRight() - g.barWidth() - 5;
    std::vector<int> rows;
    for (int y = 0; y < image.GetHeight(); ++y) {
        if (nonWhitePixels(image, end - 4, y, end, y + 1) > 0) {
            rows.push_back(y);
        }
    }
    return rows;
}

TEST_F(ScalePanel, TextBeforeTheNumberLeavesTheLabelsInTheirRows)
{
    const ScaleGeometry g(100, 800, 10, 200, 10);
    const struct {
        const char* withText;
        const char* plain;
    } cases[] = {{"$%0.2f", "%0.2f"}, {"x%0.1f", "%0.1f"}, {"v=%0.1f", "%0.1f"}, {"\u03a9%0.1f", "%0.1f"}};
    for (const auto& c : cases) {
        const wxString withText = wxString::FromUTF8(c.withText);
        SCOPED_TRACE(withText.utf8_string());
        settings.scaleFormat = c.plain;
        const std::vector<int> expected = labelEndRows(displaytest::drawPanel(scale), g);
        ASSERT_FALSE(expected.empty());
        settings.scaleFormat = withText;
        EXPECT_EQ(labelEndRows(displaytest::drawPanel(scale), g), expected);
    }
}

// Rows of `image` with ink in columns [x0, x1).
int inkRows(const wxImage& image, int x0, int x1)
{
    int rows = 0;
    for (int y = 0; y < image.GetHeight(); ++y) {
        rows += nonWhitePixels(image, x0, y, x1, y + 1) > 0;
    }
    return rows;
}

TEST_F(ScalePanel, ALabelWiderThanTheRoomLeftOfTheBarEndsInAnEllipsis)
{
    // The ellipsis alone in the scale's font: the rows its last dot takes.
    wxBitmap bitmap(60, 60);
    wxCoord w = 0;
    wxCoord h = 0;
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetFont(wxFont(settings.scaleTextSize, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL,
                          false));
        const wxString ellipsis(wxUniChar(0x2026));
        dc.GetTextExtent(ellipsis, &w, &h);
        dc.DrawText(ellipsis, 0, 0);
    }
    ASSERT_GT(w, 2);
    const int dotRows = inkRows(bitmap.ConvertToImage(), w - w / 3, w);
    ASSERT_GT(dotRows, 0);

    // The last third of that width, left of where every label ends: the
    // labels of 0.0 to 2.0 end in a digit, those of 302 characters in the
    // ellipsis they are cut to.
    const ScaleGeometry g(100, 800, 10, 200, 10);
    const int end = g.barRight() - g.barWidth() - 5;
    const int digitRows = inkRows(displaytest::drawPanel(scale), end - w / 3, end);
    settings.scaleFormat = "%.300f";
    const int cutRows = inkRows(displaytest::drawPanel(scale), end - w / 3, end);
    EXPECT_GT(cutRows, 0);
    EXPECT_LE(cutRows, 21 * dotRows);
    EXPECT_GT(digitRows, 21 * dotRows);
}

TEST_F(ScalePanel, WithoutAHeatMapNothingIsDrawn)
{
    Scale* alone = new Scale(&settings, frame, wxID_ANY);
    EXPECT_EQ(alone->heatmap, nullptr);
    EXPECT_EQ(alone->thickness, 100);
    EXPECT_EQ(alone->GetSize().x, 100);
    alone->SetSize(100, 300);
    wxBitmap bitmap(100, 300);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxRED_BRUSH);
        dc.Clear();
        alone->draw(dc);
    }
    const wxImage image = bitmap.ConvertToImage();
    EXPECT_EQ(rgbAt(image, 50, 150), "255,0,0");
    EXPECT_EQ(rgbAt(image, 0, 0), "255,0,0");
}

} // namespace
