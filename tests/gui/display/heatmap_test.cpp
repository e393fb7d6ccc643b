// The heat map as pixels: every cell of an exported image has the colour
// that the colour scale gives for its value, and the one-image drawing
// equals drawing one rectangle per cell.
#include "heatmap.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/brush.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/pen.h>

#include "colour_scale.h"
#include "console_capture.h"
#include "display_reference.h"
#include "display_settings.h"
#include "display_window_test.h"
#include "show_tree.h"
#include "simulate.h"

using displaytest::DisplayWindowTest;
using displaytest::referenceRange;
using displaytest::referenceValue;
using displaytest::rgbAt;

namespace {

// One display configuration: numeric codes for the main and second views, where 100 appears only
// as a second view, and whether the second data set is used.
struct ViewCase {
    int mainView;
    int secondView;
    bool useSecond;
};

std::string caseName(const ViewCase& c)
{
    // Builds the trace label, for example "101/101 second data".
    return std::to_string(c.mainView) + "/" + std::to_string(c.secondView) +
           (c.useSecond ? " second data" : "");
}

class HeatmapPixels : public DisplayWindowTest {
  protected:
    void SetUp() override { open(displaytest::sixInThree(), displaytest::sixInThreeTripled()); }

    // Exports the display and reads the image back.
    wxImage exportAs(const std::string& name, wxBitmapType type)
    {
        const std::string path = documenttest::testFile(name);
        bool saved = false;
        // The console output of saveImage is captured by stdoutOf. The file is then read back in
        // the type that was asked for.
        testsupport::stdoutOf([&] { saved = display->saveImage(path).written; });
        EXPECT_TRUE(saved);
        wxImage image;
        EXPECT_TRUE(image.LoadFile(path, type));
        return image;
    }

    // Checks every interior pixel of every cell (the first and last pixel
    // of a cell along each axis left out) and the white beyond the cells.
    void expectCellColours(const wxImage& image, const ViewCase& c)
    {
        const DisplaySettings& s = *display->settings;
        // The cell count along x comes from the document for the main view, and the grid must have
        // one more boundary than that.
        const int n = first.getDimForMode(false, c.mainView);
        ASSERT_GT(n, 0);
        ASSERT_EQ(static_cast<int>(s.xBounds.size()), n + 1);
        const CellRange range = referenceRange(first, c.mainView, s.scaleMin, s.scaleMax);
        // The heat map's own range must equal the reference range for the settings' scale ends.
        EXPECT_EQ(display->heatmap->rangeMin, range.min);
        EXPECT_EQ(display->heatmap->rangeMax, range.max);
        ColourScale scale;
        ASSERT_TRUE(scale.setColours(ColourScale::defaultColourList(), ColourScale::defaultTimes()));
        // Cell boundaries are relative to the heat map panel, so each sampled pixel is offset by
        // the panel's position in the exported image.
        const wxPoint at = display->heatmap->GetPosition();
        int checked = 0;
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) {
                const double v = referenceValue(first, second, c.mainView, c.secondView, c.useSecond, i, j);
                const RgbColour colour = scale.colourFor(v, range.min, range.max);
                const std::string expected = std::to_string(colour.red) + "," + std::to_string(colour.green) +
                                             "," + std::to_string(colour.blue);
                for (int x = s.xBounds[i] + 1; x < s.xBounds[i + 1] - 1; ++x) {
                    for (int y = s.yBounds[j] + 1; y < s.yBounds[j + 1] - 1; ++y) {
                        ASSERT_EQ(rgbAt(image, at.x + x, at.y + y), expected) << "cell " << i << "," << j;
                        ++checked;
                    }
                }
            }
        }
        // More than 100 checked pixels per cell on average ensures the cells are large enough for
        // the check to mean something.
        EXPECT_GT(checked, n * n * 100);
        // Beyond the cells (half a cell at the end of a uniform grid) the
        // heat map is white.
        if (s.xBounds[n] + 2 < display->heatmap->width) {
            EXPECT_EQ(rgbAt(image, at.x + s.xBounds[n] + 2, at.y + 10), "255,255,255");
            EXPECT_EQ(rgbAt(image, at.x + 10, at.y + s.yBounds[n] + 2), "255,255,255");
        } else {
            // When no pixel lies past the last boundary, the main view must not be 101, whose
            // uniform grid leaves the empty half cell here.
            EXPECT_NE(c.mainView, 101);
        }
    }
};

TEST_F(HeatmapPixels, EveryCellHasTheColourOfItsValueInEveryView)
{
    const std::vector<ViewCase> cases = {
        {101, 100, false}, {101, 102, false}, {102, 103, false}, {103, 101, false},
        {104, 100, false}, {104, 103, false}, {101, 101, true},  {103, 103, true},
    };
    // Both tree panels are shown, so the exported image contains them and the heat map sits away
    // from the corner.
    display->leftTree->Show();
    display->topTree->Show();
    for (const ViewCase& c : cases) {
        SCOPED_TRACE(caseName(c));
        display->settings->mainView = viewModeOf(c.mainView);
        display->settings->secondView = viewModeOf(c.secondView);
        display->settings->usesecondata = c.useSecond;
        display->layout(false);
        // The PNG and BMP exports must both carry the exact cell colours.
        expectCellColours(exportAs("cells.png", wxBITMAP_TYPE_PNG), c);
        expectCellColours(exportAs("cells.bmp", wxBITMAP_TYPE_BMP), c);
    }
}

TEST_F(HeatmapPixels, AFixedRangeShowsValuesBelowInWhiteAndAboveInBlack)
{
    // With fixed ends of 20 and 60, the raw counts from 3 to 75 fall on both sides of the range.
    display->settings->scaleMin = 20;
    display->settings->scaleMax = 60;
    display->layout(false);
    const ViewCase c{101, 100, false};
    const wxImage image = exportAs("fixed.png", wxBITMAP_TYPE_PNG);
    expectCellColours(image, c);
    // A's copies from C (3) are below the range, F's from E (75) above it.
    const DisplaySettings& s = *display->settings;
    const wxPoint at = display->heatmap->GetPosition();
    // centre samples the middle pixel of cell (i, j), away from its edges.
    const auto centre = [&](int i, int j) {
        return rgbAt(image, at.x + (s.xBounds[i] + s.xBounds[i + 1]) / 2,
                     at.y + (s.yBounds[j] + s.yBounds[j + 1]) / 2);
    };
    // Display order E F C D A B: C is position 2, A position 4, E 0, F 1.
    EXPECT_EQ(centre(2, 4), "255,255,255");
    EXPECT_EQ(centre(0, 1), "0,0,0");
}

TEST_F(HeatmapPixels, WithoutDataTheHeatMapIsWhite)
{
    InputData empty;
    // A heat map over an empty document, with the frame as its parent, drawn on its own at 120 by
    // 80 pixels.
    Heatmap* heatmap = new Heatmap(&empty, &second, display->settings, frame, wxID_ANY);
    heatmap->SetSize(120, 80);
    const wxImage image = displaytest::drawPanel(heatmap);
    EXPECT_EQ(displaytest::nonWhitePixels(image, 0, 0, 120, 80), 0);
    // The range in force is the settings' as they stand.
    EXPECT_EQ(heatmap->rangeMin, -1.0);
    EXPECT_EQ(heatmap->rangeMax, -1.0);
}

// The heat map drawn one rectangle per cell, every cell with its own pen and
// brush, as a plain reference.
wxImage drawCellsAsRectangles(const InputData& first, const InputData& second, const DisplaySettings& s,
                              const Heatmap& heatmap, wxSize size)
{
    wxBitmap bitmap(size.x, size.y);
    wxMemoryDC dc(bitmap);
    // A white background makes the pixels outside every cell match the heat map's white beyond the
    // cells.
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    const int cols = first.getDimForMode(false, viewCode(s.mainView));
    const int rows = first.getDimForMode(true, viewCode(s.mainView));
    // The second set counts only if its dimensions in the second view match, which mirrors the
    // size check that the cell tests exercise.
    const bool useSecond = s.usesecondata && cols == second.getDimForMode(false, viewCode(s.secondView)) &&
                           rows == second.getDimForMode(true, viewCode(s.secondView));
    for (int i = 0; i < cols; ++i) {
        for (int j = 0; j < rows; ++j) {
            // Colours come from the heat map's own colourFor, so only the drawing is compared, not
            // the scale.
            const wxColour c = heatmap.colourFor(
                referenceValue(first, second, viewCode(s.mainView), viewCode(s.secondView), useSecond, i, j));
            dc.SetPen(wxPen(c, 1, wxPENSTYLE_SOLID));
            dc.SetBrush(wxBrush(c, wxBRUSHSTYLE_SOLID));
            dc.DrawRectangle(s.xBounds[i], s.yBounds[j], s.xBounds[i + 1] - s.xBounds[i],
                             s.yBounds[j + 1] - s.yBounds[j]);
        }
    }
    // The bitmap is released from the memory DC before it is converted, as wxWidgets requires of a
    // bitmap selected into a DC.
    dc.SelectObject(wxNullBitmap);
    return bitmap.ConvertToImage();
}

class HeatmapDrawing : public DisplayWindowTest {
  protected:
    // Simulates a copy matrix of the given size in four populations from the given seed, writes it
    // as CSV and loads it into doc.
    void loadSimulated(InputData& doc, const std::string& stem, int individuals, std::uint64_t seed)
    {
        SimParams params;
        params.individuals = individuals;
        params.populations = 4;
        params.seed = seed;
        const std::string path = documenttest::testFile(stem + ".csv");
        writeMatrixFile(simulateCopyMatrix(params), path);
        doc.copyfile = path;
        ASSERT_TRUE(documenttest::readCopyDataQuietly(doc));
    }

    // Compares the heat map's own drawing with the reference at every pixel
    // that is not the first or last pixel of its cell along an axis.
    void expectSameAsRectangles()
    {
        const wxImage drawn = displaytest::drawPanel(display->heatmap);
        const DisplaySettings& s = *display->settings;
        const wxImage reference = drawCellsAsRectangles(first, second, s, *display->heatmap, drawn.GetSize());
        const auto interior = [](const std::vector<int>& bounds, int p) {
            for (std::size_t k = 0; k + 1 < bounds.size(); ++k) {
                if (bounds[k] <= p && p < bounds[k + 1]) {
                    return p > bounds[k] && p < bounds[k + 1] - 1;
                }
            }
            return true; // beyond the cells: white in both
        };
        int compared = 0;
        int differing = 0;
        for (int y = 0; y < drawn.GetHeight(); ++y) {
            for (int x = 0; x < drawn.GetWidth(); ++x) {
                if (interior(s.xBounds, x) && interior(s.yBounds, y)) {
                    ++compared;
                    differing += rgbAt(drawn, x, y) != rgbAt(reference, x, y);
                }
            }
        }
        // At least a quarter of all pixels must be compared, so the edge exclusions cannot empty
        // the check.
        EXPECT_GT(compared, drawn.GetWidth() * drawn.GetHeight() / 4);
        EXPECT_EQ(differing, 0);
    }
};

TEST_F(HeatmapDrawing, TheImageEqualsOneRectanglePerCell)
{
    // Different seeds give two different data sets, and create() builds the window only after both
    // are loaded.
    loadSimulated(first, "sim1", 60, 11);
    loadSimulated(second, "sim2", 60, 12);
    create();
    // The whole size is set before each layout, so the grid is computed for 500 by 450.
    display->wholeWidth = 500;
    display->wholeHeight = 450;
    for (const ViewCase& c :
         {ViewCase{101, 100, false}, ViewCase{101, 102, false}, ViewCase{101, 101, true}}) {
        SCOPED_TRACE(caseName(c));
        display->settings->mainView = viewModeOf(c.mainView);
        display->settings->secondView = viewModeOf(c.secondView);
        display->settings->usesecondata = c.useSecond;
        display->layout(false);
        expectSameAsRectangles();
    }
}

TEST_F(HeatmapDrawing, APartDrawnOnItsOwnEqualsThatPartOfTheWhole)
{
    // What the screen repaints: only the part asked for, at its place, the
    // rest of the device left alone.
    loadSimulated(first, "sim4", 60, 14);
    create();
    display->wholeWidth = 500;
    display->wholeHeight = 450;
    display->layout(false);
    const wxImage whole = displaytest::drawPanel(display->heatmap);
    const wxRect parts[] = {wxRect(37, 53, 101, 77), wxRect(0, 0, 1, 1),
                            wxRect(whole.GetWidth() - 40, whole.GetHeight() - 30, 100, 100)};
    for (const wxRect& part : parts) {
        SCOPED_TRACE(std::to_string(part.x) + "," + std::to_string(part.y));
        wxBitmap bitmap(whole.GetWidth(), whole.GetHeight());
        {
            // The DC lives in this block and is destroyed, releasing the bitmap, before
            // ConvertToImage reads it. The black background marks every pixel that drawArea leaves
            // untouched.
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxBLACK_BRUSH);
            dc.Clear();
            display->heatmap->drawArea(dc, part);
        }
        const wxImage drawn = bitmap.ConvertToImage();
        // The third part runs past the image, so only its intersection with the image is expected
        // to be painted. The 1-by-1 part checks a single pixel.
        const wxRect inside = part.Intersect(wxRect(0, 0, whole.GetWidth(), whole.GetHeight()));
        int differing = 0;
        for (int y = 0; y < whole.GetHeight(); ++y) {
            for (int x = 0; x < whole.GetWidth(); ++x) {
                const std::string expected = inside.Contains(x, y) ? rgbAt(whole, x, y) : "0,0,0";
                differing += rgbAt(drawn, x, y) != expected;
            }
        }
        EXPECT_EQ(differing, 0);
    }
}

TEST_F(HeatmapDrawing, EveryPixelShowsTheOneCellThatCoversIt)
{
    // 400 rows on 350 pixels: many cells have no extent and none has an
    // interior, so each pixel is checked against the cell that covers it.
    loadSimulated(first, "sim3", 400, 13);
    create();
    display->wholeWidth = 500;
    display->wholeHeight = 450;
    display->layout(false);
    // The heat map must be narrower than 400 pixels so that cells of zero width exist.
    ASSERT_LT(display->heatmap->width, 400);
    const wxImage drawn = displaytest::drawPanel(display->heatmap);
    const DisplaySettings& s = *display->settings;
    const auto covering = [](const std::vector<int>& bounds, int p) {
        for (std::size_t k = 0; k + 1 < bounds.size(); ++k) {
            if (bounds[k] <= p && p < bounds[k + 1]) {
                return static_cast<int>(k);
            }
        }
        return -1;
    };
    int empty = 0;
    // Counts the zero-width columns, which must exist for the test to cover them.
    for (std::size_t k = 0; k + 1 < s.xBounds.size(); ++k) {
        empty += s.xBounds[k] == s.xBounds[k + 1];
    }
    EXPECT_GT(empty, 0);
    for (int y = 0; y < drawn.GetHeight(); ++y) {
        const int j = covering(s.yBounds, y);
        for (int x = 0; x < drawn.GetWidth(); ++x) {
            // covering returns the cell whose half-open span [bounds[k], bounds[k + 1]) holds the
            // pixel, so a zero-width cell is never chosen. It returns -1 past the last boundary,
            // where white is expected.
            const int i = covering(s.xBounds, x);
            const wxColour expected =
                i < 0 || j < 0
                    ? *wxWHITE
                    : display->heatmap->colourFor(referenceValue(first, second, 101, 100, false, i, j));
            ASSERT_EQ(rgbAt(drawn, x, y), displaytest::rgbOf(expected)) << x << "," << y;
        }
    }
}

} // namespace
