// The trace plot panel: its picture, read from exported PNG files at the
// positions that the geometry gives (never at text).
#include "plot_space.h"

#include <cstdio>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>
#include <wx/frame.h>

#include "console_capture.h"
#include "document_test_util.h"
#include "pixel_math.h"
#include "plot_test_support.h"
#include "trace_geometry.h"

namespace {

using plottest::kBlack;
using plottest::kGreen;
using plottest::kRed;
using plottest::kWhite;
using plottest::pixel;

class PlotSpaceTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "test");
        panel = new PlotSpace(frame, wxID_ANY, wxDefaultPosition, wxSize(400, 300), 0, "panel");
        panel->SetSize(400, 300);
    }
    void TearDown() override { delete frame; }

    // The panel's picture, exported as PNG and read back.
    wxImage picture()
    {
        const std::string path = documenttest::testFile("trace.png");
        {
            testsupport::ConsoleCapture quiet;
            EXPECT_TRUE(panel->saveImage(wxString::FromUTF8(path)));
        }
        const wxImage image = plottest::loadPng(path);
        std::remove(path.c_str());
        return image;
    }

    TraceGeometry geometry() const
    {
        return traceGeometry(400, 300, panel->xMargin, panel->yMargin,
                             traceSpan(panel->primaryTrace, panel->secondaryTrace),
                             traceRange(panel->primaryTrace, panel->secondaryTrace));
    }

    static int px(double v) { return pixel::trunc(v); }

    // Whether any pixel of `image` has the colour c.
    static bool holds(const wxImage& image, const plottest::Rgb& c)
    {
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
                if (pixel(image, x, y) == c)
                    return true;
        return false;
    }

    // Whether a pixel within one of (x, y) is red, allowing for the
    // smoothing of sloped lines.
    static bool redNear(const wxImage& image, int x, int y)
    {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const plottest::Rgb c = pixel(image, x + dx, y + dy);
                if (c.red == 255 && c.green < 64 && c.blue < 64)
                    return true;
            }
        return false;
    }

    wxFrame* frame = nullptr;
    PlotSpace* panel = nullptr;
};

TEST_F(PlotSpaceTest, WithoutTracesTheBackgroundIsAllThereIs)
{
    const wxImage image = picture();
    ASSERT_EQ(image.GetWidth(), 400);
    ASSERT_EQ(image.GetHeight(), 300);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
            ASSERT_EQ(pixel(image, x, y), kWhite) << x << "," << y;
}

TEST_F(PlotSpaceTest, OneSampleDrawsTheAxesAndNoLine)
{
    panel->primaryTrace = {5};
    const TraceGeometry g = geometry();
    const wxImage image = picture();
    EXPECT_EQ(pixel(image, px((g.x0 + g.axisEnd(1)) / 2), px(g.yb)), kBlack);
    EXPECT_EQ(pixel(image, px(g.x0), px((g.yb + g.yt) / 2)), kBlack);
    EXPECT_FALSE(holds(image, kRed));
}

TEST_F(PlotSpaceTest, BothTracesRunWhereTheGeometryPutsThem)
{
    // Range 1 .. 1.01 (quotient exactly 1.01: not widened): the primary
    // trace lies on the horizontal axis, the secondary at the top.
    panel->primaryTrace = {1, 1, 1, 1};
    panel->secondaryTrace = std::vector<double>(6, 1.01);
    const TraceGeometry g = geometry();
    ASSERT_DOUBLE_EQ(g.range.lo, 1.0);
    ASSERT_DOUBLE_EQ(g.range.hi, 1.01);
    const wxImage image = picture();
    const int top = px(g.y(1.01));
    const int bottom = px(g.y(1.0));
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const int middle = px((g.x(i) + g.x(i + 1)) / 2);
        EXPECT_EQ(pixel(image, middle, bottom), kRed);
        EXPECT_EQ(pixel(image, middle, top), kGreen);
    }
    // The axis spans the secondary trace's six samples: past the primary
    // trace's end the secondary runs on above the bare axis.
    ASSERT_DOUBLE_EQ(g.dx, g.pw / 6);
    const int beyond = px(g.x(4) + g.dx / 4);
    EXPECT_EQ(pixel(image, beyond, top), kGreen);
    EXPECT_EQ(pixel(image, beyond, bottom), kBlack);
    // The vertical axis, halfway up.
    EXPECT_EQ(pixel(image, px(g.x0), px((g.yb + g.yt) / 2)), kBlack);
}

// Samples 100 (red, at 2) and 200 (green, at 3 after a first 1): the axis
// spans 200 samples, so each line ends where its last sample lies, inside
// the panel.
TEST_F(PlotSpaceTest, TheAxisSpansTheLongerTrace)
{
    struct Case {
        const char* name;
        std::size_t red;
        std::size_t green;
    };
    const Case cases[] = {
        {"a longer second trace", 100, 200},
        {"a longer first trace", 200, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        panel->primaryTrace = std::vector<double>(c.red, 2.0);
        panel->secondaryTrace = std::vector<double>(c.green, 3.0);
        panel->secondaryTrace.front() = 1.0;
        const TraceGeometry g = geometry();
        ASSERT_DOUBLE_EQ(g.dx, g.pw / 200);
        const wxImage image = picture();
        const int redY = px(g.y(2));
        const int greenY = px(g.y(3));
        for (const auto& [colour, y, n] :
             {std::tuple{kRed, redY, c.red}, std::tuple{kGreen, greenY, c.green}}) {
            SCOPED_TRACE(n);
            // The last point of the line lies inside the panel, before the
            // axis's end; the line reaches it and stops there.
            ASSERT_LT(g.x(n - 1), g.axisEnd(200));
            EXPECT_EQ(pixel(image, px((g.x(n - 2) + g.x(n - 1)) / 2), y), colour);
            EXPECT_EQ(pixel(image, px(g.x(n - 1) + g.dx / 2), y), kWhite);
            EXPECT_EQ(pixel(image, px(g.x(n - 1) + 2 * g.dx), y), kWhite);
        }
        // The horizontal axis runs to the end of the span.
        EXPECT_EQ(pixel(image, px(g.axisEnd(200)) - 1, px(g.yb)), kBlack);
    }
}

TEST_F(PlotSpaceTest, ASecondaryTraceAloneIsDrawn)
{
    panel->emptyText = "Nothing to show";
    panel->secondaryTrace = {1, 3, 3, 3, 3};
    const TraceGeometry g = geometry();
    ASSERT_DOUBLE_EQ(g.dx, g.pw / 5);
    const wxImage image = picture();
    for (std::size_t i = 1; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pixel(image, px((g.x(i) + g.x(i + 1)) / 2), px(g.y(3))), kGreen);
    }
    EXPECT_EQ(pixel(image, px((g.x(1) + g.x(2)) / 2), px(g.yb)), kBlack);
    EXPECT_EQ(pixel(image, px(g.x0), px((g.yb + g.yt) / 2)), kBlack);
    EXPECT_FALSE(holds(image, kRed));
}

TEST_F(PlotSpaceTest, SlopedSegmentsJoinNeighbouringSamples)
{
    panel->primaryTrace = {0, 10, 0};
    const TraceGeometry g = geometry();
    const wxImage image = picture();
    // Sloped lines are smoothed at their edges: each column that a segment
    // crosses holds a red pixel within a pixel of where the segment passes.
    for (double t : {0.25, 0.5, 0.75}) {
        SCOPED_TRACE(t);
        for (std::size_t i = 0; i < 2; ++i) {
            const double x = g.x(i) + t * g.dx;
            const double v = i == 0 ? 10 * t : 10 * (1 - t);
            EXPECT_TRUE(redNear(image, px(x), px(g.y(v)))) << px(x) << "," << px(g.y(v));
        }
    }
    EXPECT_FALSE(redNear(image, px(g.x(0) + 0.5 * g.dx), px(g.y(2))));
}

TEST_F(PlotSpaceTest, AConstantTraceRunsAtMidHeight)
{
    panel->primaryTrace = {3, 3, 3};
    const TraceGeometry g = geometry();
    const wxImage image = picture();
    EXPECT_NEAR(g.y(3), (g.yb + g.yt) / 2, 1e-9);
    EXPECT_EQ(pixel(image, px((g.x(0) + g.x(1)) / 2), px(g.y(3))), kRed);
    EXPECT_EQ(pixel(image, px((g.x(1) + g.x(2)) / 2), px(g.y(3))), kRed);
}

TEST_F(PlotSpaceTest, ANegativeTraceLiesJustBelowTheAxis)
{
    panel->primaryTrace = {-1, -1, -1};
    const TraceGeometry g = geometry();
    const wxImage image = picture();
    const int x = px((g.x(0) + g.x(1)) / 2);
    ASSERT_GT(px(g.y(-1)), px(g.yb));
    EXPECT_EQ(pixel(image, x, px(g.y(-1))), kRed);
    EXPECT_EQ(pixel(image, x, px(g.yb)), kBlack);
}

TEST_F(PlotSpaceTest, TracesThatAreNotFiniteDrawOnlyTheirFiniteSegments)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    panel->primaryTrace = {2, 2, nan, 2, 2};
    const TraceGeometry g = geometry();
    const wxImage image = picture();
    EXPECT_EQ(pixel(image, px((g.x(0) + g.x(1)) / 2), px(g.y(2))), kRed);
    EXPECT_EQ(pixel(image, px((g.x(3) + g.x(4)) / 2), px(g.y(2))), kRed);
    EXPECT_EQ(pixel(image, px((g.x(1) + g.x(2)) / 2), px(g.y(2))), kWhite);

    // An infinite value leaves no finite scale: the axes, and no line.
    const double inf = std::numeric_limits<double>::infinity();
    panel->primaryTrace = {1, inf, -inf, 1};
    EXPECT_FALSE(holds(picture(), kRed));
}

TEST_F(PlotSpaceTest, ExportUnderAnUpperCaseExtensionWritesPngToThatPath)
{
    panel->primaryTrace = {1, 2};
    const std::string path = documenttest::testFile("trace.PNG");
    std::string out;
    {
        testsupport::ConsoleCapture console;
        EXPECT_TRUE(panel->saveImage(wxString::FromUTF8(path)));
        out = console.outText();
    }
    EXPECT_EQ(out, path + ":PNG\n");
    EXPECT_TRUE(plottest::loadPng(path).IsOk());
    std::remove(path.c_str());
}

TEST_F(PlotSpaceTest, AxisDecimalsFollowTheRange)
{
    EXPECT_EQ(PlotSpace::axisDecimals(0.004), 5);
    EXPECT_EQ(PlotSpace::axisDecimals(5), 2);
}

} // namespace
