// The PCA plot panel: points, axes and legend, read from exported PNG files
// at the positions that the geometry gives (never at text).
#include "plot_space_pca.h"

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/font.h>
#include <wx/frame.h>

#include "colour_ramp.h"
#include "console_capture.h"
#include "document_test_util.h"
#include "pca_geometry.h"
#include "pixel_math.h"
#include "plot_test_support.h"

namespace {

using plottest::kBlack;
using plottest::kGreen;
using plottest::kWhite;
using plottest::pixel;
using plottest::Rgb;

// Converts a ramp colour into the test's Rgb so it can be compared with exported pixels.
Rgb rgb(const RgbColour& c)
{
    return Rgb{c.red, c.green, c.blue};
}

// A 500 by 400 PCA panel in its own frame. Deleting the frame in TearDown deletes the panel.
class PlotSpacePcaTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "test");
        panel = new PlotSpacePCA(frame, wxID_ANY, wxDefaultPosition, wxSize(500, 400), 0, "panel");
        panel->SetSize(500, 400);
    }
    void TearDown() override { delete frame; }

    // Three points in three populations, one on the right end of the
    // horizontal axis, one on the bottom-left corner, one at the top.
    void threePoints()
    {
        // Each axis runs from -1 to 1, so point 0 lands on the right end, point 1 at the
        // bottom-left corner and point 2 at the top.
        panel->xValues = {1.0, -1.0, 0.5};
        panel->yValues = {0.5, -1.0, 1.0};
        panel->eigenValues = {4.0, 2.0};
        panel->popIndex = {0, 1, 2};
        panel->numPops = 3;
        panel->popNames = {"first", "second", "third"};
        panel->xCaption = "Component 1";
        panel->yCaption = "Component 2";
    }

    // Exports the panel quietly, reads the PNG back and deletes the file, so each call reflects
    // the panel's fields at that moment.
    wxImage picture()
    {
        const std::string path = documenttest::testFile("pca.png");
        {
            testsupport::ConsoleCapture quiet;
            EXPECT_TRUE(panel->saveImage(wxString::FromUTF8(path)));
        }
        const wxImage image = plottest::loadPng(path);
        std::remove(path.c_str());
        return image;
    }

    PcaGeometry geometry() const
    {
        // Uses the panel's own margins and values at the fixed 500 by 400 size, so positions must
        // be taken after the coordinates are set.
        return pcaGeometry(500, 400, panel->xMargin, panel->yMargin, panel->xValues, panel->yValues);
    }

    // The centre pixel of the circle drawn for a point at (x, y).
    Rgb pointColour(const wxImage& image, double x, double y) const
    {
        const int r = panel->pointSize;
        // The circle is drawn in a box whose corner is trunc(x - r). With x = 100.7 and r = 4 the
        // corner is trunc(96.7) = 96, and the centre pixel is 96 + 4 = 100.
        return pixel(image, pixel::trunc(x - r) + r, pixel::trunc(y - r) + r);
    }

    // The sizes of the legend names, measured as the panel measures them.
    std::vector<TextSize> legendSizes() const
    {
        // A 10 by 10 bitmap is enough, because text is only measured here, never drawn.
        wxBitmap bitmap(10, 10);
        wxMemoryDC dc(bitmap);
        // Must match the panel's legend font (size, family, style and weight), or the measured
        // sizes and the layout derived from them would not match the picture.
        dc.SetFont(wxFont(panel->legendSize, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
        std::vector<TextSize> sizes;
        for (int j = 0; j < panel->numPops; ++j) {
            wxCoord w = 0, h = 0;
            dc.GetTextExtent(panel->popNames[static_cast<std::size_t>(j)], &w, &h);
            sizes.push_back(TextSize{w, h});
        }
        return sizes;
    }

    wxFrame* frame = nullptr;
    PlotSpacePCA* panel = nullptr;
};

TEST_F(PlotSpacePcaTest, NoCoordinatesOrUnequalListsLeaveTheBackgroundOnly)
{
    // Both lists empty, no x with one y, and two x values with one y.
    const std::vector<std::pair<std::vector<double>, std::vector<double>>> cases = {
        {{}, {}}, {{}, {1.0}}, {{1.0, 2.0}, {1.0}}};
    for (const auto& [xs, ys] : cases) {
        // The trace label encodes the sizes, for example 21 for two x values and one y.
        SCOPED_TRACE(xs.size() * 10 + ys.size());
        // Everything else is valid, so only the coordinate lists can leave the picture bare.
        threePoints();
        panel->xValues = xs;
        panel->yValues = ys;
        const wxImage image = picture();
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 500; ++x)
                ASSERT_EQ(pixel(image, x, y), kWhite) << x << "," << y;
    }
}

TEST_F(PlotSpacePcaTest, PointsSitWhereTheirCoordinatesSayInTheirPopulationsColour)
{
    threePoints();
    const PcaGeometry g = geometry();
    const wxImage image = picture();
    // Point 0 has x = 1, the maximum, so it sits at the right end xr, at the height given by
    // py(0.5).
    EXPECT_EQ(pointColour(image, g.xr, g.py(0.5)), rgb(popColour(0, 3)));
    EXPECT_EQ(pointColour(image, g.xl, g.yb), rgb(popColour(1, 3)));
    EXPECT_EQ(pointColour(image, g.px(0.5), g.yt), rgb(popColour(2, 3)));
    // The axes, away from points and texts.
    EXPECT_EQ(pixel(image, pixel::trunc(g.cx + 30), pixel::trunc(g.cy)), kBlack);
    EXPECT_EQ(pixel(image, pixel::trunc(g.cx), pixel::trunc(g.cy + 30)), kBlack);
    EXPECT_EQ(pixel(image, pixel::trunc(g.cx - 30), pixel::trunc(g.cy)), kBlack);
    // A tick points down from the right end of the horizontal axis.
    EXPECT_EQ(pixel(image, pixel::trunc(g.xr), pixel::trunc(g.cy) + 3), kBlack);
}

TEST_F(PlotSpacePcaTest, OnePopulationIsGreenAndNoneIsBlack)
{
    threePoints();
    panel->popIndex = {0, 0, 0};
    // The geometry does not use numPops, so one computation serves both colour cases.
    const PcaGeometry g = geometry();
    panel->numPops = 1;
    EXPECT_EQ(pointColour(picture(), g.px(0.5), g.yt), kGreen);
    panel->numPops = 0;
    EXPECT_EQ(pointColour(picture(), g.px(0.5), g.yt), kBlack);
}

TEST_F(PlotSpacePcaTest, AnAxisOfZeroRangePutsThePointsOnItsLine)
{
    // Every x is zero, so xmax is 0 and both points land on the vertical line through cx.
    panel->xValues = {0.0, 0.0};
    panel->yValues = {1.0, -1.0};
    panel->eigenValues = {0.0, 1.0};
    panel->popIndex = {0, 0};
    panel->numPops = 1;
    panel->popNames = {"only"};
    panel->legendLocation = kBottomRight;
    const PcaGeometry g = geometry();
    ASSERT_EQ(g.xmax, 0.0);
    const wxImage image = picture();
    EXPECT_EQ(pointColour(image, g.cx, g.yt), kGreen);
    EXPECT_EQ(pointColour(image, g.cx, g.yb), kGreen);
}

TEST_F(PlotSpacePcaTest, PointSizeIsTheRadius)
{
    threePoints();
    const PcaGeometry g = geometry();
    const int cx = pixel::trunc(g.px(0.5));
    const int cy = pixel::trunc(g.yt);
    // With radius 8, the pixel 5 right and 2 down of the centre lies inside the circle (distance
    // about 5.4), while the one 12 right lies outside. With radius 1 the first pixel is outside
    // too.
    panel->pointSize = 8;
    const wxImage big = picture();
    EXPECT_EQ(pixel(big, cx + 5, cy + 2), rgb(popColour(2, 3)));
    EXPECT_EQ(pixel(big, cx + 12, cy + 2), kWhite);
    panel->pointSize = 1;
    const wxImage small = picture();
    EXPECT_EQ(pixel(small, cx + 5, cy + 2), kWhite);
}

TEST_F(PlotSpacePcaTest, TheLegendHasOneCirclePerPopulationInTheChosenCorner)
{
    threePoints();
    const PcaGeometry g = geometry();
    // The four named corners plus 4 and -1. Each must still give three legend rows drawn where
    // legendLayout places them.
    const int locations[] = {kBottomRight, kBottomLeft, kTopRight, kTopLeft, 4, -1};
    for (int location : locations) {
        SCOPED_TRACE(location);
        panel->legendLocation = location;
        // Uses the same geometry and measured name sizes as the panel, so its circle positions
        // match the drawn ones.
        const LegendLayout legend = legendLayout(location, g, legendSizes());
        ASSERT_EQ(legend.circleY.size(), 3u);
        const wxImage image = picture();
        for (int j = 0; j < 3; ++j) {
            SCOPED_TRACE(j);
            EXPECT_EQ(pointColour(image, legend.circleX, legend.circleY[static_cast<std::size_t>(j)]),
                      rgb(popColour(j, 3)));
        }
        // No fourth row.
        const int pitch = legend.circleY[1] - legend.circleY[0];
        EXPECT_EQ(pointColour(image, legend.circleX, legend.circleY[2] + pitch), kWhite);
    }
}

TEST_F(PlotSpacePcaTest, TheTopLeftLegendStartsOnTheAxisTopsLevel)
{
    threePoints();
    panel->legendLocation = kTopLeft;
    const PcaGeometry g = geometry();
    const wxImage image = picture();
    // The first legend circle's centre is expected 10 pixels right of the axis's left end, at the
    // top of the axis.
    EXPECT_EQ(pointColour(image, pixel::trunc(g.xl) + 10, pixel::trunc(g.yt)), rgb(popColour(0, 3)));
}

TEST_F(PlotSpacePcaTest, TheCrossOverlayMarksEveryPoint)
{
    threePoints();
    const PcaGeometry g = geometry();
    const int cx = pixel::trunc(g.px(0.5));
    const int cy = pixel::trunc(g.yt);
    // The pixel just outside the circle's left edge is white without the overlay and black with
    // it, so the cross reaches past the circle.
    EXPECT_EQ(pixel(picture(), cx - panel->pointSize - 1, cy), kWhite);
    panel->pointOverlay = 1;
    EXPECT_EQ(pixel(picture(), cx - panel->pointSize - 1, cy), kBlack);
}

TEST_F(PlotSpacePcaTest, ColoursComeFromTheRamp)
{
    // Four populations, so popColour(3) takes the last of the four colours.
    panel->numPops = 4;
    EXPECT_EQ(panel->popColour(3), wxColour(0, 191, 255));
    EXPECT_EQ(PlotSpacePCA::rampColour(0.5), wxColour(127, 0, 255));
    // Even a tiny negative value gives white.
    EXPECT_EQ(PlotSpacePCA::rampColour(-1e-5), wxColour(255, 255, 255));
}

} // namespace
