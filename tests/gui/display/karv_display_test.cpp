// The display panel: construction, layout of its six panels, the grid step
// and image export with its naming rules and console lines.
#include "karv_display.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/font.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/utils.h>

#include "console_capture.h"
#include "data.h"
#include "display_layout.h"
#include "display_settings.h"
#include "display_window_test.h"
#include "file_size_limit.h"
#include "heatmap.h"
#include "heatmap_cells.h"
#include "image_export.h"
#include "scale.h"
#include "scale_geometry.h"
#include "show_labels.h"
#include "show_tree.h"

using displaytest::DisplayWindowTest;

namespace {

// Opening the file for reading is the whole check, so a file that exists but cannot be read also
// counts as absent.
bool fileExists(const std::string& path)
{
    return std::ifstream(path).good();
}

// Checks both the position and the size against one rectangle, so a panel placed right but sized
// wrong fails with its own message.
void expectPlaced(wxWindow* w, const PanelRect& r)
{
    EXPECT_EQ(w->GetPosition(), wxPoint(r.x, r.y));
    EXPECT_EQ(w->GetSize(), wxSize(r.width, r.height));
}

// Fixture that opens the display window on the six-in-three data sets before each test; the tests
// read `display`, `frame`, `first` and `second` from the base fixture.
class Display : public DisplayWindowTest {
  protected:
    void SetUp() override { open(displaytest::sixInThree(), displaytest::sixInThreeTripled()); }

    // Saves quietly; returns the standard output and error lines.
    ExportOutcome save(const std::string& path, std::string& out, std::string& err)
    {
        // The capture is live only around saveImage, so the returned lines are exactly what the
        // export printed.
        testsupport::ConsoleCapture console;
        const ExportOutcome saved = display->saveImage(path);
        out = console.outText();
        err = console.errText();
        return saved;
    }
};

// Before any layout call, the display already holds its whole size of 1000 by 900 and hides both
// trees, but its grid still has one cell; the real grid appears only after layout.
TEST_F(Display, ConstructionShowsLabelsHeatMapAndScaleButNoTrees)
{
    EXPECT_EQ(display->wholeWidth, 1000);
    EXPECT_EQ(display->wholeHeight, 900);
    EXPECT_EQ(display->GetMinSize(), wxSize(1000, 900));
    EXPECT_FALSE(display->leftTree->IsShown());
    EXPECT_FALSE(display->topTree->IsShown());
    EXPECT_TRUE(display->leftLabels->IsShown());
    EXPECT_TRUE(display->topLabels->IsShown());
    EXPECT_TRUE(display->heatmap->IsShown());
    EXPECT_TRUE(display->scale->IsShown());
    // The scale reads its range from this same heat map object, which the later tests on the
    // scale's shown maximum depend on.
    EXPECT_EQ(display->scale->heatmap, display->heatmap);
    EXPECT_EQ(display->scale->thickness, 100);
    EXPECT_EQ(display->leftLabels->thickness, 50);
    EXPECT_EQ(display->topTree->thickness, 50);
    EXPECT_FALSE(display->leftLabels->axis);
    EXPECT_TRUE(display->topLabels->axis);
    EXPECT_EQ(display->settings->gridCells, 1);
    EXPECT_EQ(
        display->leftTree->GetToolTipText(),
        "Click internal nodes to swap their order.  Click population nodes to open the reorder window.");
    EXPECT_EQ(display->topLabels->GetToolTipText(),
              "When displaying population labels, click a label to hide/show it.");
    EXPECT_EQ(display->heatmap->GetMinSize(), wxSize(400, 400));
}

// Without trees, the heat map's width is 1000 − 50 (left labels) − 100 (scale) = 850 and its
// height is 900 − 50 (top labels) = 850.
TEST_F(Display, LayoutPlacesEveryPanelAndComputesTheGrid)
{
    display->layout(false);
    expectPlaced(display->heatmap, PanelRect{50, 50, 850, 850});
    expectPlaced(display->scale, PanelRect{900, 50, 100, 850});
    expectPlaced(display->leftLabels, PanelRect{0, 50, 50, 850});
    expectPlaced(display->topLabels, PanelRect{50, 0, 850, 50});
    EXPECT_EQ(display->heatmap->width, 850);
    EXPECT_EQ(display->heatmap->height, 850);
    // Six equal cells over 850 pixels: 850 / 6.5 each.
    EXPECT_EQ(display->settings->gridCells, 6);
    // Each bound is truncated: 850 / 6.5 = 130.77 gives 130, and six such cells reach 784.6, kept
    // as 784.
    EXPECT_EQ(display->settings->xBounds[1], 130);
    EXPECT_EQ(display->settings->yBounds[6], 784);
    EXPECT_EQ(display->leftLabels->labelCentres.size(), 6u);

    // Showing both trees adds a 50-pixel strip on each side, so the heat map shrinks to 1000 − 100
    // − 100 = 800 by 900 − 100 = 800, and both label strips move in by 50.
    display->leftTree->Show();
    display->topTree->Show();
    display->layout(false);
    expectPlaced(display->heatmap, PanelRect{100, 100, 800, 800});
    expectPlaced(display->leftTree, PanelRect{0, 100, 50, 800});
    expectPlaced(display->topTree, PanelRect{100, 0, 800, 50});
    expectPlaced(display->leftLabels, PanelRect{50, 100, 50, 800});
    expectPlaced(display->topLabels, PanelRect{100, 50, 800, 50});
}

// In the population view with a size power of 0.5, the grid has three cells whose bounds must
// match a DisplaySettings built separately from the same population sizes over the same 850 by 850
// area.
TEST_F(Display, TheGridOfView104IsWeightedByPopulationSizes)
{
    display->settings->mainView = ViewMode::Populations;
    display->settings->popsizescale = 0.5;
    display->layout(false);
    // Layout hands the power on to the first data set and switches its scaling on.
    EXPECT_TRUE(first.popSizeScaling);
    EXPECT_EQ(first.popSizePower, 0.5);
    DisplaySettings expected(1, 1, 1);
    expected.setGrid(3, first.getPopSizes(0.5), 850, 850, 0, 1);
    EXPECT_EQ(display->settings->xBounds, expected.xBounds);
    EXPECT_EQ(display->settings->gridCells, 3);

    // Going back to the raw view must undo the scaling: the power returns to 1.0 and the six-cell
    // grid comes back.
    display->settings->mainView = ViewMode::Raw;
    display->layout(false);
    EXPECT_FALSE(first.popSizeScaling);
    EXPECT_EQ(first.popSizePower, 1.0);
    EXPECT_EQ(display->settings->gridCells, 6);
}

// A size power of NaN or of infinity gives no usable weights, so the three population cells must
// come out as a uniform grid over the same area.
TEST_F(Display, APopulationScaleThatIsNotANumberFallsBackToTheUniformGrid)
{
    display->settings->mainView = ViewMode::Populations;
    display->settings->popsizescale = std::numeric_limits<double>::quiet_NaN();
    display->layout(false);
    DisplaySettings expected(1, 1, 1);
    expected.setGridUniform(3, 850, 850, 0, 1);
    EXPECT_EQ(display->settings->xBounds, expected.xBounds);
    EXPECT_EQ(display->settings->yBounds, expected.yBounds);
    display->settings->popsizescale = std::numeric_limits<double>::infinity();
    display->layout(false);
    EXPECT_EQ(display->settings->xBounds, expected.xBounds);
}

// Each case pairs the name asked for with the name expected on disk and the format it must load
// as: a name without a known extension gains ".jpg" and is written as JPEG, while ".JPEG" in
// capitals is kept.
TEST_F(Display, ExportNamesTheFileByItsExtensionAndSaysSo)
{
    struct Case {
        std::string path;
        std::string written;
        wxBitmapType type;
    };
    const std::vector<Case> cases = {
        {"export.png", "export.png", wxBITMAP_TYPE_PNG},
        {"export.bmp", "export.bmp", wxBITMAP_TYPE_BMP},
        {"export.jpg", "export.jpg", wxBITMAP_TYPE_JPEG},
        {"export.JPEG", "export.JPEG", wxBITMAP_TYPE_JPEG},
        {"plainexport", "plainexport.jpg", wxBITMAP_TYPE_JPEG},
        {"export.gif", "export.gif.jpg", wxBITMAP_TYPE_JPEG},
    };
    // One layout before the loop, so every case exports the same arrangement.
    display->layout(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string path = documenttest::testFile(c.path);
        const std::string written = documenttest::testFile(c.written);
        // Removing the expected file first stops a copy left by an earlier run from passing the
        // existence check.
        std::remove(written.c_str());
        std::string out;
        std::string err;
        EXPECT_TRUE(save(path, out, err).written);
        // The stdout line names the path as asked, not as written, followed by the extension that
        // imageTarget picks for it.
        const ImageTarget target = imageTarget(path, ImageTarget::PostScript::WritesNothing);
        EXPECT_EQ(out, path + ":" + target.extension.utf8_string() + "\n");
        EXPECT_EQ(err, "");
        ASSERT_TRUE(fileExists(written));
        wxImage image;
        ASSERT_TRUE(image.LoadFile(written, c.type));
        // Whatever the format, the picture has the display's whole size of 1000 by 900.
        EXPECT_EQ(image.GetWidth(), 1000);
        EXPECT_EQ(image.GetHeight(), 900);
    }
}

// Both cases of the ".ps" extension are refused before anything is written, and the failure goes
// to stderr only.
TEST_F(Display, APostScriptNameWritesNothingAndSaysItIsNotSupported)
{
    display->layout(false);
    for (const std::string name : {"export.ps", "export.PS"}) {
        SCOPED_TRACE(name);
        const std::string path = documenttest::testFile(name);
        std::string out;
        std::string err;
        const ExportOutcome saved = save(path, out, err);
        EXPECT_FALSE(saved.written);
        // Nothing written: the line said is the failure the window shows.
        EXPECT_EQ(saved.failure, "PostScript export is not supported: nothing written to " + path);
        EXPECT_EQ(out, "");
        EXPECT_EQ(err, saved.failure + "\n");
        // Neither the name asked for nor its ".jpg" fallback may appear on disk.
        EXPECT_FALSE(fileExists(path));
        EXPECT_FALSE(fileExists(path + ".jpg"));
    }
}

// The stdout line about the target is printed before the write fails; the failure then appears
// once on stderr and in the outcome.
TEST_F(Display, AFailedSaveIsReportedOnce)
{
    display->layout(false);
    std::string out;
    std::string err;
    const ExportOutcome saved = save("no-such-folder/export.png", out, err);
    EXPECT_FALSE(saved.written);
    EXPECT_EQ(saved.failure, "Could not write the image file no-such-folder/export.png");
    EXPECT_EQ(out, "no-such-folder/export.png:png\n");
    EXPECT_EQ(err, saved.failure + "\n");
}

// A write cut short (a nearly full disk) or refused (a name that leads to a
// full device) keeps the old picture byte for byte and says so once.
TEST_F(Display, AFailedWriteKeepsTheOldPicture)
{
    display->layout(false);
    const std::string old = documenttest::testFile("old.png");
    const std::string full = documenttest::testFile("full.png");
    // 5000 bytes is more than the 4096-byte limit below, so a rewrite of this file is cut short
    // partway through.
    const std::string oldBytes(5000, 'o');
    documenttest::writeText(old, oldBytes);
    // The name is removed first because symlink fails when the name already exists.
    std::remove(full.c_str());
    ASSERT_EQ(::symlink("/dev/full", full.c_str()), 0);
    for (const bool cut : {true, false}) {
        const std::string path = cut ? old : full;
        SCOPED_TRACE(path);
        std::string out;
        std::string err;
        ExportOutcome saved;
        {
            std::unique_ptr<testsupport::FileSizeLimit> limit;
            if (cut)
                limit = std::make_unique<testsupport::FileSizeLimit>(4096);
            saved = save(path, out, err);
        }
        EXPECT_FALSE(saved.written);
        EXPECT_EQ(saved.failure, "Could not write the image file " + path);
        EXPECT_EQ(out, path + ":png\n");
        EXPECT_EQ(err, saved.failure + "\n");
    }
    // The old file is compared after both cases, so neither the cut-short write nor the refused
    // one may have changed it.
    EXPECT_TRUE(documenttest::readText(old) == oldBytes) << "the old picture changed";
    std::remove(full.c_str());
}

// With the scale hidden and the top tree shown, the export keeps the whole size; only the panels
// inside it move.
TEST_F(Display, TheExportSizeFollowsTheShownPanels)
{
    display->topTree->Show();
    display->scale->Hide();
    display->layout(false);
    const std::string path = documenttest::testFile("shown.png");
    std::string out;
    std::string err;
    ASSERT_TRUE(save(path, out, err).written);
    wxImage image;
    ASSERT_TRUE(image.LoadFile(path, wxBITMAP_TYPE_PNG));
    EXPECT_EQ(image.GetWidth(), 1000);
    EXPECT_EQ(image.GetHeight(), 900);
    // The heat map now reaches the right edge; the top tree sits above the
    // top labels.
    EXPECT_EQ(display->heatmap->width, 950);
    EXPECT_EQ(display->topLabels->GetPosition(), wxPoint(50, 50));
}

// With a zero whole size and every strip hidden, the heat map gets 0 by 0, drawing leaves a white
// 20 by 20 bitmap untouched, and the export is refused with nothing on stdout.
TEST_F(Display, AZeroSizedDisplayDrawsAndExportsNothing)
{
    display->wholeWidth = 0;
    display->wholeHeight = 0;
    display->leftLabels->Hide();
    display->topLabels->Hide();
    display->scale->Hide();
    display->layout(false);
    EXPECT_EQ(display->heatmap->width, 0);
    EXPECT_EQ(display->heatmap->height, 0);
    wxBitmap bitmap(20, 20);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        display->renderAll(dc);
    }
    EXPECT_EQ(displaytest::nonWhitePixels(bitmap.ConvertToImage(), 0, 0, 20, 20), 0);
    const std::string path = documenttest::testFile("zero.png");
    std::string out;
    std::string err;
    const ExportOutcome saved = save(path, out, err);
    EXPECT_FALSE(saved.written);
    EXPECT_EQ(saved.failure, "The display has no area to export: nothing written to " + path);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, saved.failure + "\n");
    EXPECT_FALSE(fileExists(path));
}

// The strips need 150 pixels across and 50 down, more than 120 by 30, so the heat map's negative
// remainders are clamped to 0 and all seven bounds of the six-cell grid are 0.
TEST_F(Display, AWholeSizeSmallerThanTheStripsClampsTheHeatMap)
{
    display->wholeWidth = 120;
    display->wholeHeight = 30;
    display->layout(false);
    EXPECT_EQ(display->heatmap->width, 0);
    EXPECT_EQ(display->heatmap->height, 0);
    EXPECT_EQ(display->settings->xBounds, std::vector<int>(7, 0));
    // Even with no heat map area, the rendered picture still takes the whole width of 120.
    const wxImage image = renderDisplay();
    EXPECT_EQ(image.GetWidth(), 120);
}

TEST_F(Display, ATreeStripOfNoDepthDrawsOnlyItsBackground)
{
    display->topTree->Show();
    display->leftTree->Show();
    // A tree of thickness 0 gets a strip of height 0.
    display->topTree->thickness = 0;
    display->leftTree->thickness = 15; // usable depth 5: a negative height scale
    display->layout(false);
    EXPECT_EQ(display->topTree->GetSize().y, 0);
    const wxImage image = renderDisplay();
    // The left tree strip, 15 pixels wide along the heat map, is all white.
    EXPECT_EQ(displaytest::nonWhitePixels(image, 0, 50, 15, 900), 0);
    const std::string path = documenttest::testFile("flat.png");
    std::string out;
    std::string err;
    // Exporting with such a strip must still succeed.
    EXPECT_TRUE(save(path, out, err).written);
    // With 50 pixels the tree is drawn.
    display->leftTree->thickness = 50;
    display->layout(false);
    EXPECT_GT(displaytest::nonWhitePixels(renderDisplay(), 0, 50, 50, 900), 0);
}

// With both trees shown, the export and a render of the display must agree pixel for pixel; each
// differing pixel adds 1 to the count.
TEST_F(Display, APaintOfTheDisplayEqualsItsExport)
{
    display->leftTree->Show();
    display->topTree->Show();
    display->layout(false);
    const std::string path = documenttest::testFile("same.png");
    std::string out;
    std::string err;
    ASSERT_TRUE(save(path, out, err).written);
    wxImage exported;
    ASSERT_TRUE(exported.LoadFile(path, wxBITMAP_TYPE_PNG));
    const wxImage painted = renderDisplay();
    ASSERT_EQ(exported.GetSize(), painted.GetSize());
    int differing = 0;
    for (int y = 0; y < painted.GetHeight(); ++y) {
        for (int x = 0; x < painted.GetWidth(); ++x) {
            differing += displaytest::rgbAt(painted, x, y) != displaytest::rgbAt(exported, x, y);
        }
    }
    EXPECT_EQ(differing, 0);
}

// Runs the toolkit's queue and repaints until `done` or ten seconds have
// passed (the server maps a new window in its own time).
bool paintUntil(wxWindow* window, const std::function<bool()>& done)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < limit) {
        // Each pass handles queued events, forces the window to paint, dispatches what the paint
        // queued, and then sleeps 5 milliseconds so the loop does not spin.
        wxTheApp->ProcessPendingEvents();
        window->Update();
        while (wxTheApp->Pending()) {
            wxTheApp->Dispatch();
        }
        wxMilliSleep(5);
    }
    // The condition is checked once more after the loop, so one met on the last pass still counts.
    return done();
}

TEST_F(Display, TheScaleShowsTheRangeOfTheDataAsTheyStandWhateverPaintsFirst)
{
    // On the screen every panel paints itself, the scale possibly before the
    // heat map; the range it shows is that of the data as they stand when
    // the display repaints, not that of the heat map's last drawing.
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    std::vector<double> shownMax;
    // The handler records the heat map's maximum at the moment the scale paints; Skip lets the
    // scale's own paint handler run after it.
    display->scale->Bind(wxEVT_PAINT, [&](wxPaintEvent& event) {
        shownMax.push_back(display->heatmap->rangeMax);
        event.Skip();
    });
    frame->SetClientSize(display->wholeWidth, display->wholeHeight);
    display->SetSize(display->wholeWidth, display->wholeHeight);
    frame->Show();
    display->layout(false);
    // The first paint of the scale can arrive some time after Show, hence the wait.
    ASSERT_TRUE(paintUntil(frame, [&] { return !shownMax.empty(); }));
    // The expected maximum is computed afresh from the data through HeatmapCells, independent of
    // what the heat map last drew.
    const double before = HeatmapCells(first, &second, *display->settings).range(-1, -1).max;
    EXPECT_EQ(shownMax.back(), before);

    // One copy count above all others, written in place, then a repaint of
    // the display: the scale's first paint already shows it.
    first.copyData->copyMatrix[0][1] = 10 * before;
    shownMax.clear();
    // This queues a repaint of the display with erasing; no layout is asked for.
    display->Refresh(true);
    ASSERT_TRUE(paintUntil(frame, [&] { return !shownMax.empty(); }));
    EXPECT_EQ(shownMax.front(), 10 * before);
}

// The widest label of the scale under the heat map's range in force, as
// the scale measures it: its own font in a memory picture.
int widestScaleLabel(KarvDisplay& display)
{
    // Builds the geometry the scale uses from the settings, collects the labels for the heat map's
    // current range and measures each one.
    const DisplaySettings& s = *display.settings;
    const ScaleGeometry g(0, 0, s.scaleBarSize, s.scaleSteps, s.scaleLabelStep);
    std::vector<wxString> labels;
    std::vector<double> values;
    g.collectLabels(display.heatmap->rangeMin, display.heatmap->rangeMax, s.scaleFormat, labels, values);
    // A memory DC needs a bitmap selected before it can measure text, and 1 by 1 is enough.
    wxBitmap bitmap(1, 1);
    wxMemoryDC dc(bitmap);
    dc.SetFont(wxFont(s.scaleTextSize, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false));
    wxCoord widest = 0;
    for (const wxString& label : labels) {
        wxCoord tw = 0;
        wxCoord th = 0;
        dc.GetTextExtent(label, &tw, &th);
        widest = std::max(widest, tw);
    }
    return widest;
}

// Room left of the bar for the labels, which end 5 pixels before it.
int labelRoom(KarvDisplay& display)
{
    // The strip width less 10, less the bar, less the 5-pixel gap: for an unwidened strip that is
    // 100 − 10 − bar − 5.
    return display.scale->GetSize().x - 10 - display.settings->scaleBarSize - 5;
}

// Same window and second data set as Display; only the first data set's counts differ.
class LargeCounts : public Display {
  protected:
    // Counts from 1e9 to about 8e10: labels such as "76000000000.0".
    void SetUp() override { open(displaytest::sixInThree(1e9), displaytest::sixInThreeTripled()); }
};

TEST_F(LargeCounts, TheScaleStripHoldsItsWidestLabelWhole)
{
    display->layout(false);
    const std::string path = documenttest::testFile("large.png");
    std::string out;
    std::string err;
    ASSERT_TRUE(save(path, out, err).written);
    // The save must have taken the range from the large counts before the strip is measured
    // against it.
    ASSERT_GT(display->heatmap->rangeMax, 1e10);
    const int widest = widestScaleLabel(*display);
    // The widest label must exceed what a 100-pixel strip leaves (75 pixels by this count), or the
    // widening checked below would go untested.
    ASSERT_GT(widest, 100 - 10 - 10 - 5) << "the labels would fit the strip anyway";
    EXPECT_GE(labelRoom(*display), widest);
    // The strip is widened as far as needed, the heat map gives way, the
    // picture keeps its size and the strip's own thickness stays.
    EXPECT_EQ(labelRoom(*display), widest);
    EXPECT_EQ(display->scale->thickness, 100);
    // The left labels take 50 pixels, so the heat map and the scale share the remaining 950.
    EXPECT_EQ(display->heatmap->width + display->scale->GetSize().x, 950);
    EXPECT_EQ(display->scale->GetPosition().x, 50 + display->heatmap->width);
    wxImage image;
    ASSERT_TRUE(image.LoadFile(path, wxBITMAP_TYPE_PNG));
    EXPECT_EQ(image.GetSize(), wxSize(1000, 900));

    // With small counts again the strip takes its thickness.
    first.copyData->copyMatrix = displaytest::sixInThree().rows;
    ASSERT_TRUE(save(path, out, err).written);
    EXPECT_EQ(display->scale->GetSize().x, 100);
    EXPECT_EQ(display->heatmap->width, 850);
}

// The same widening must happen on screen through a repaint alone, without layout being called.
TEST_F(Display, TheScaleStripWidensOnTheScreenWhenItsLabelsGrow)
{
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    frame->SetClientSize(display->wholeWidth, display->wholeHeight);
    display->SetSize(display->wholeWidth, display->wholeHeight);
    frame->Show();
    display->layout(false);
    // Waits for the first paint, which sets a positive range maximum.
    ASSERT_TRUE(paintUntil(frame, [&] { return display->heatmap->rangeMax > 0; }));
    EXPECT_EQ(display->scale->GetSize().x, 100);

    // Counts written in place, then a repaint: the strip grows to its
    // labels without a layout asked for.
    for (std::vector<double>& row : first.copyData->copyMatrix) {
        for (double& count : row) {
            count *= 1e9;
        }
    }
    display->Refresh(true);
    // The wait ends once the strip has grown past 100; the room it leaves must then hold the
    // widest label.
    ASSERT_TRUE(paintUntil(frame, [&] { return display->scale->GetSize().x > 100; }));
    EXPECT_GE(labelRoom(*display), widestScaleLabel(*display));
}

} // namespace
