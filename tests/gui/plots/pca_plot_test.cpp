// The PCA plot window over real documents: the analysis it shows against
// the engine's, the populations and their colours, the controls, and the
// image and CSV exports.
#include "pca_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/filedlg.h>
#include <wx/odcombo.h>
#include <wx/testing.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include "colour_ramp.h"
#include "console_capture.h"
#include "data.h"
#include "data_sets_changed.h"
#include "file_chooser_driver.h"
#include "main_window_test.h"
#include "modal_answers.h"
#include "pca_analysis.h"
#include "pca_geometry.h"
#include "pixel_math.h"
#include "plot_csv.h"
#include "plot_space_pca.h"
#include "plot_test_support.h"

namespace {

using documenttest::populationOf;

using apptest::enter;
using apptest::press;

// Each test loads documents into first and, where needed, second, then opens a PcaPlot over both
// and drives its controls as a user would. plot is a weak reference, so it turns null once the
// window is really deleted. This lets tests check that the window closed itself.
class PcaPlotTest : public ::testing::Test {
  protected:
    void TearDown() override
    {
        // Destroy only schedules the deletion. ProcessIdle carries it out now, while first and
        // second, whose addresses the window was given, still exist.
        if (plot) {
            plot->Destroy();
        }
        wxTheApp->ProcessIdle();
    }

    void open()
    {
        // Captures what the window prints while it builds itself and runs the analysis. Tests that
        // expect a message box from opening wrap this call in wxTEST_DIALOG.
        testsupport::ConsoleCapture quiet;
        plot = new PcaPlot(&first, &second, "PCA plot");
    }

    template <class Box> void select(Box* box, const std::string& text)
    {
        // Setting the value alone runs no handler. So the wxEVT_COMBOBOX event a user's choice
        // would send is built, with the box as its source and the chosen text as its string, and
        // processed on the box itself.
        box->SetValue(wxString::FromUTF8(text));
        wxCommandEvent event(wxEVT_COMBOBOX, box->GetId());
        event.SetEventObject(box);
        event.SetString(wxString::FromUTF8(text));
        box->ProcessWindowEvent(event);
    }

    std::vector<std::vector<std::string>> exportCsv()
    {
        return plottest::exportCsv(plot->exportCsvButton, "pca.csv");
    }

    InputData first;
    InputData second;
    wxWeakRef<PcaPlot> plot;
};

TEST_F(PcaPlotTest, OpensOnComponentsOneAndTwo)
{
    // The standard data set has six individuals, so the analysis yields six components and the
    // axes start on the first two. The legend starts at BottomRight, code 0, and the point-overlay
    // box stays null.
    displaytest::load(first, displaytest::sixInThree());
    open();
    ASSERT_TRUE(plot);
    EXPECT_FALSE(wxTheApp->IsScheduledForDestruction(plot.get()));
    EXPECT_EQ(plot->GetTitle(), "PCA plot");
    EXPECT_EQ(plot->GetParent(), nullptr);
    EXPECT_FALSE(plot->ShouldPreventAppExit());
    ASSERT_EQ(plot->componentNames.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(plot->componentNames[i], wxString::Format("Component %d", static_cast<int>(i) + 1));
        EXPECT_EQ(plot->xAxisCombo->GetString(static_cast<unsigned>(i)), plot->componentNames[i]);
    }
    EXPECT_EQ(plot->xAxisCombo->GetValue(), "Component 1");
    EXPECT_EQ(plot->yAxisCombo->GetValue(), "Component 2");
    EXPECT_EQ(plot->plotSpace->xCaption, "Component 1");
    EXPECT_EQ(plot->plotSpace->yCaption, "Component 2");
    EXPECT_EQ(plot->legendLocationCombo->GetValue(), "BottomRight");
    EXPECT_EQ(plot->legendLocationCombo->GetCount(), 4u);
    EXPECT_EQ(plot->pointSizeText->GetValue(), "3");
    EXPECT_EQ(plot->legendSizeText->GetValue(), "10");
    EXPECT_EQ(plot->plotSpace->legendLocation, 0);
    EXPECT_EQ(plot->pointOverlayCombo, nullptr);
    EXPECT_EQ(plot->legendLocationCombo->GetToolTipText(), "Move the legend to the most convenient place");
}

TEST_F(PcaPlotTest, ComponentsAndEigenvaluesAreTheEnginesPairedAsItStoresThem)
{
    displaytest::load(first, displaytest::sixInThree());
    open();
    // The engine is run directly on the same copy matrix, so component k and eigenvalue k must
    // match the engine's at every k, in the order the engine stores them.
    const PcaAnalysis engine(&first.copyData->copyMatrix, true, false);
    EXPECT_EQ(plot->eigenvectors, engine.components);
    EXPECT_EQ(plot->eigenvalues, engine.eigenvalues);
    // Read from the back, the values are ascending, so from component 1 onward they never
    // increase.
    EXPECT_TRUE(std::is_sorted(plot->eigenvalues.rbegin(), plot->eigenvalues.rend()));
    EXPECT_EQ(plot->plotSpace->xValues, engine.components[0]);
    EXPECT_EQ(plot->plotSpace->yValues, engine.components[1]);
    EXPECT_EQ(plot->plotSpace->eigenValues,
              (std::vector<double>{engine.eigenvalues[0], engine.eigenvalues[1]}));
}

TEST_F(PcaPlotTest, ChoosingAComponentMovesOnlyItsAxis)
{
    displaytest::load(first, displaytest::sixInThree());
    open();
    // Component 3 is index 2: the y axis takes eigenvectors[2] and its eigenvalue moves into the
    // second slot. x and the first slot keep component 1.
    select(plot->yAxisCombo, "Component 3");
    EXPECT_EQ(plot->plotSpace->xValues, plot->eigenvectors[0]);
    EXPECT_EQ(plot->plotSpace->yValues, plot->eigenvectors[2]);
    EXPECT_EQ(plot->plotSpace->eigenValues,
              (std::vector<double>{plot->eigenvalues[0], plot->eigenvalues[2]}));
    EXPECT_EQ(plot->plotSpace->yCaption, "Component 3");
    // Component 6, index 5, replaces only the x side, eigenValues[0] included.
    select(plot->xAxisCombo, "Component 6");
    EXPECT_EQ(plot->plotSpace->xValues, plot->eigenvectors[5]);
    EXPECT_EQ(plot->plotSpace->xCaption, "Component 6");
    EXPECT_EQ(plot->plotSpace->eigenValues[0], plot->eigenvalues[5]);
}

TEST_F(PcaPlotTest, TheMouseWheelStepsThroughTheComponents)
{
    displaytest::load(first, displaytest::sixInThree());
    open();
    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    // One notch of negative rotation (-120 against a delta of 120) steps the y box forward by one,
    // from Component 2 to Component 3.
    wheel.m_wheelRotation = -120;
    wheel.m_wheelDelta = 120;
    wheel.m_linesPerAction = 3;
    wheel.SetEventObject(plot->yAxisCombo);
    plot->yAxisCombo->GetEventHandler()->ProcessEvent(wheel);
    // Runs anything the wheel handling queued, so the box and the panel are checked after the step
    // has taken effect.
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(plot->yAxisCombo->GetValue(), "Component 3");
    EXPECT_EQ(plot->plotSpace->yCaption, "Component 3");
    EXPECT_EQ(plot->plotSpace->yValues, plot->eigenvectors[2]);
}

TEST_F(PcaPlotTest, EveryIndividualIsColouredByItsPopulationNamedInTheLegend)
{
    displaytest::load(first, displaytest::sixInThree());
    // Reverse the order map: the legend follows it.
    std::reverse(first.poporder.begin(), first.poporder.end());
    open();
    const PlotSpacePCA& panel = *plot->plotSpace;
    EXPECT_EQ(panel.numPops, 3);
    ASSERT_EQ(panel.popNames.size(), 3u);
    ASSERT_EQ(panel.popIndex.size(), 6u);
    for (int row = 0; row < 6; ++row) {
        SCOPED_TRACE(row);
        // popIndex holds a position in the order map, not a population number. poporder[p] gives
        // the row's population and popNames[p] its name, so reversing the map reorders both the
        // legend and the indices.
        const int p = panel.popIndex[static_cast<std::size_t>(row)];
        ASSERT_GE(p, 0);
        ASSERT_LT(p, 3);
        EXPECT_EQ(first.poporder[static_cast<std::size_t>(p)], populationOf(first, row));
        EXPECT_EQ(panel.popNames[static_cast<std::size_t>(p)],
                  first.popnames[static_cast<std::size_t>(populationOf(first, row))]);
    }
}

TEST_F(PcaPlotTest, WithoutATreeThereIsNoLegendAndEveryPointIsBlack)
{
    displaytest::DataSetFiles files = displaytest::sixInThree();
    files.pops.clear();
    displaytest::load(first, files);
    // Population names with no tree behind them must not produce a legend: the count stays 0,
    // every row gets index 0, and that colour is black.
    first.popnames = {"left", "over"};
    open();
    EXPECT_EQ(plot->numPops, 0);
    EXPECT_EQ(plot->plotSpace->numPops, 0);
    EXPECT_TRUE(plot->plotSpace->popNames.empty());
    EXPECT_EQ(plot->plotSpace->popIndex, (std::vector<int>(6, 0)));
    EXPECT_EQ(plot->plotSpace->popColour(0), *wxBLACK);
}

TEST_F(PcaPlotTest, SizeBoxesTakeAPositiveLeadingNumberOnEnter)
{
    displaytest::load(first, displaytest::sixInThree());
    open();
    struct Case {
        const char* typed;
        const char* shown;
        int size;
    };
    struct Box {
        wxTextCtrl* text;
        const int* size;
        std::vector<Case> cases;
    };
    // Cases run in order against the same box, so each shown value is the last one accepted.
    // Rejected text (zero, negative, no leading digits, empty, or past the box's upper bound) is
    // put back. "7px" keeps its text and sets 7 from its leading number. size points at the
    // panel's live field.
    const std::vector<Box> boxes = {
        {plot->pointSizeText,
         &plot->plotSpace->pointSize,
         {{"0", "3", 3},
          {"-3", "3", 3},
          {"abc", "3", 3},
          {"", "3", 3},
          {"7", "7", 7},
          {"0", "7", 7},
          {"7px", "7px", 7},
          {"12", "12", 12},
          {"5000", "12", 12}}},
        {plot->legendSizeText,
         &plot->plotSpace->legendSize,
         {{"0", "10", 10},
          {"-3", "10", 10},
          {"abc", "10", 10},
          {"", "10", 10},
          {"14", "14", 14},
          {"x", "14", 14},
          {"10000000", "14", 14}}},
    };
    for (const Box& box : boxes) {
        for (const Case& c : box.cases) {
            SCOPED_TRACE(std::string("\"") + c.typed + "\"");
            enter(box.text, c.typed);
            EXPECT_EQ(box.text->GetValue().utf8_string(), c.shown);
            EXPECT_EQ(*box.size, c.size);
        }
    }
    // Typed without Enter: nothing changes.
    plot->pointSizeText->ChangeValue("20");
    // ChangeValue sends no Enter, so the panel keeps 12, the last size accepted above.
    EXPECT_EQ(plot->plotSpace->pointSize, 12);
}

TEST_F(PcaPlotTest, TheLegendCornerFollowsTheChoice)
{
    displaytest::load(first, displaytest::sixInThree());
    open();
    // The list starts away from the default BottomRight, so every choice changes the code;
    // BottomRight brings it back to 0.
    const std::pair<const char*, int> cases[] = {
        {"TopLeft", 3}, {"BottomLeft", 1}, {"TopRight", 2}, {"BottomRight", 0}};
    for (const auto& [name, code] : cases) {
        SCOPED_TRACE(name);
        select(plot->legendLocationCombo, name);
        EXPECT_EQ(plot->plotSpace->legendLocation, code);
    }
}

TEST_F(PcaPlotTest, TheCsvExportReadsBackToTheWholeDecomposition)
{
    displaytest::load(first, displaytest::sixInThree());
    open();
    const auto rows = exportCsv();
    // One header row, one eigenvalue row and one row per individual give 2 + 6 = 8 rows. Each row
    // is a label plus six components.
    ASSERT_EQ(rows.size(), 8u);
    for (const auto& row : rows) {
        EXPECT_EQ(row.size(), 7u);
    }
    EXPECT_EQ(rows[0], (std::vector<std::string>{"Label", "Component 1", "Component 2", "Component 3",
                                                 "Component 4", "Component 5", "Component 6"}));
    EXPECT_EQ(rows[1][0], "Eigenvalue");
    // The numbers pass through text, so they are compared with a relative tolerance of 1e-5, held
    // at an absolute 1e-5 for values under 1.
    const auto near = [](const std::string& text, double value) {
        EXPECT_NEAR(std::stod(text), value, 1e-5 * std::max(1.0, std::abs(value))) << text;
    };
    for (std::size_t j = 0; j < 6; ++j) {
        near(rows[1][j + 1], plot->eigenvalues[j]);
    }
    const std::vector<std::string> names = {"A", "B", "C", "D", "E", "F"};
    for (std::size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i + 2][0], names[i]);
        for (std::size_t j = 0; j < 6; ++j) {
            // The file is transposed against storage: row i + 2, column j + 1 holds individual i's
            // entry in component j, that is eigenvectors[j][i].
            near(rows[i + 2][j + 1], plot->eigenvectors[j][i]);
        }
    }
}

TEST_F(PcaPlotTest, CsvNamesAreChosenWhenTheExportRuns)
{
    displaytest::load(first, displaytest::sixInThree());
    open();
    // Edited names in force: one per row.
    first.indnames = {"a1", "b1", "c1", "d1", "e1", "f1"};
    auto rows = exportCsv();
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[2][0], "a1");
    EXPECT_EQ(rows[7][0], "f1");
    // A list of another length: the matrix's own names.
    first.indnames = {"only", "two"};
    rows = exportCsv();
    EXPECT_EQ(rows[2][0], "A");
    // Data dropped, and the window told: no line of values is left to go
    // without its name, and an axis change does nothing.
    first.clearCopyData();
    // Being told of the change, the window drops its analysis of the cleared data. Afterwards only
    // the two labels remain, and choosing Component 4 leaves the y values empty.
    tellDataSetsChanged(plot);
    rows = exportCsv();
    EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{{"Label"}, {"Eigenvalue"}}));
    select(plot->yAxisCombo, "Component 4");
    EXPECT_TRUE(plot->plotSpace->yValues.empty());
}

TEST_F(PcaPlotTest, ATreeReadSinceTakesItsPopulationsAndKeepsTheComponentsChosen)
{
    displaytest::DataSetFiles files = displaytest::sixInThree();
    files.pops.clear();
    displaytest::load(first, files);
    open();
    // The data set starts without a tree. The y axis is moved off its default so the test can see
    // that choice survive the update.
    ASSERT_EQ(plot->plotSpace->numPops, 0);
    select(plot->yAxisCombo, "Component 3");
    {
        testsupport::ConsoleCapture quiet;
        const displaytest::DataSetFiles six = displaytest::sixInThree();
        documenttest::writeText(documenttest::testFile("six.tree"),
                                displaytest::treeFileText(six.pops, six.newick));
        // The tree is written from the standard data set's populations and Newick text and read
        // into first after the window opened. The window sees it only through tellDataSetsChanged.
        ASSERT_TRUE(first.readTree(documenttest::testFile("six.tree")));
    }
    tellDataSetsChanged(plot);
    const PlotSpacePCA& panel = *plot->plotSpace;
    EXPECT_EQ(panel.numPops, 3);
    ASSERT_EQ(panel.popIndex.size(), 6u);
    for (int row = 0; row < 6; ++row) {
        SCOPED_TRACE(row);
        const int p = panel.popIndex[static_cast<std::size_t>(row)];
        EXPECT_EQ(first.poporder[static_cast<std::size_t>(p)], populationOf(first, row));
    }
    // The populations change but the chosen axis does not: y still shows Component 3 and its
    // values.
    EXPECT_EQ(plot->yAxisCombo->GetValue(), "Component 3");
    EXPECT_EQ(panel.yValues, plot->eigenvectors[2]);
}

TEST_F(PcaPlotTest, DataThatCannotBeAnalysedLeaveNothingToShowAndTheWindowOpen)
{
    displaytest::load(first, displaytest::sixInThree());
    open();
    // One individual: the engine needs two rows.
    displaytest::DataSetFiles one;
    one.stem = "one";
    one.names = {"A"};
    one.rows = {{0.0}};
    // The window was opened on six individuals; these one-row data replace them before the window
    // is told.
    displaytest::load(first, one);
    std::string caption;
    std::string message;
    {
        testsupport::ConsoleCapture quiet;
        // The failure is shown in an Error box. Unlike a failure while opening, the window stays
        // open with nothing to show: an empty-plot text, no components in the boxes, and a CSV of
        // labels only.
        wxTEST_DIALOG(tellDataSetsChanged(plot), windowtest::MessageBoxAnswer(&caption, &message));
    }
    EXPECT_EQ(caption, "Error");
    EXPECT_NE(message.find("Error creating SVD"), std::string::npos) << message;
    ASSERT_TRUE(plot);
    EXPECT_FALSE(wxTheApp->IsScheduledForDestruction(plot.get()));
    EXPECT_TRUE(plot->plotSpace->xValues.empty());
    EXPECT_EQ(plot->plotSpace->numPops, 0);
    EXPECT_FALSE(plot->plotSpace->emptyText.empty());
    EXPECT_EQ(plot->xAxisCombo->GetCount(), 0u);
    EXPECT_EQ(exportCsv(), (std::vector<std::vector<std::string>>{{"Label"}, {"Eigenvalue"}}));
}

TEST_F(PcaPlotTest, TheExportedImageShowsThePointsInTheirColours)
{
    displaytest::load(first, displaytest::sixInThree());
    open();
    const std::string path = windowtest::inWorkingFolder(documenttest::testFile("pca.png"));
    {
        testsupport::ConsoleCapture quiet;
        {
            windowtest::FileChooserAnswer answer(wxString::FromUTF8(path));
            press(plot->exportImageButton);
        }
    }
    const wxImage image = plottest::loadPng(path);
    const PlotSpacePCA& panel = *plot->plotSpace;
    ASSERT_EQ(image.GetSize(), panel.GetSize());
    const PcaGeometry g = pcaGeometry(image.GetWidth(), image.GetHeight(), panel.xMargin, panel.yMargin,
                                      panel.xValues, panel.yValues);
    // r serves below both as the clearance a point must keep and as the offset from its corner to
    // its centre.
    const int r = panel.pointSize;
    int checked = 0;
    for (std::size_t i = 0; i < panel.xValues.size(); ++i) {
        const double x = g.px(panel.xValues[i]);
        const double y = g.py(panel.yValues[i]);
        // Only points clear of every other point, the axes and the legend
        // corner (bottom right) can be told apart.
        bool clear = std::abs(x - g.cx) > r + 2 && std::abs(y - g.cy) > r + 2 && !(x > g.cx && y > g.cy);
        // A point is dropped when another point's centre lies within 2r + 2 pixels of it.
        for (std::size_t k = 0; k < panel.xValues.size(); ++k) {
            if (k != i && std::hypot(g.px(panel.xValues[k]) - x, g.py(panel.yValues[k]) - y) < 2 * r + 2) {
                clear = false;
            }
        }
        if (!clear) {
            continue;
        }
        SCOPED_TRACE(i);
        // The expected colour is the ramp colour for the point's legend position among numPops
        // populations.
        const RgbColour c = popColour(panel.popIndex[i], panel.numPops);
        const plottest::Rgb expected{c.red, c.green, c.blue};
        // The checked pixel is the truncated corner x - r moved back by r, a whole-pixel centre.
        // For x = 100.7 and r = 3 it is trunc(97.7) + 3 = 100.
        EXPECT_EQ(plottest::pixel(image, pixel::trunc(x - r) + r, pixel::trunc(y - r) + r), expected);
        ++checked;
    }
    // At least two points must pass the clearance test, so the check cannot succeed by skipping
    // every point.
    EXPECT_GE(checked, 2);
    std::remove(path.c_str());
}

TEST_F(PcaPlotTest, AFailedExportIsToldInAnErrorBoxNamingTheFile)
{
    displaytest::load(first, displaytest::sixInThree());
    open();
    plottest::expectFailedExportsTold(plot, plot->exportImageButton, plot->exportCsvButton);
}

TEST_F(PcaPlotTest, WithoutDataItSaysSoAndClosesItself)
{
    std::string caption;
    std::string message;
    // With no data the window shows this message while it is being built, then schedules its own
    // deletion. The weak reference shows it gone after idle processing.
    wxTEST_DIALOG(open(), windowtest::MessageBoxAnswer(&caption, &message));
    EXPECT_EQ(caption, "PCA needs data");
    EXPECT_EQ(message, "Load some data first, in the \"File/Manage Files\" menu.");
    ASSERT_TRUE(plot);
    EXPECT_TRUE(plot->componentNames.empty());
    EXPECT_EQ(plot->xAxisCombo->GetValue(), "");
    EXPECT_EQ(plot->yAxisCombo->GetValue(), "");
    EXPECT_TRUE(plot->plotSpace->xValues.empty());
    EXPECT_TRUE(wxTheApp->IsScheduledForDestruction(plot.get()));
    wxTheApp->ProcessIdle();
    EXPECT_FALSE(plot);
}

TEST_F(PcaPlotTest, WithOneIndividualBothAxesStartOnTheOnlyComponent)
{
    displaytest::DataSetFiles files;
    files.stem = "one";
    files.names = {"A"};
    files.rows = {{0.0}};
    displaytest::load(first, files);
    std::string caption;
    std::string message;
    // One individual gives one component, so both boxes start on it before the analysis fails. A
    // failure while opening closes the window, unlike the same failure after a change.
    wxTEST_DIALOG(open(), windowtest::MessageBoxAnswer(&caption, &message));
    ASSERT_TRUE(plot);
    EXPECT_EQ(plot->xAxisCombo->GetValue(), "Component 1");
    EXPECT_EQ(plot->yAxisCombo->GetValue(), "Component 1");
    // The engine needs two rows: the window says why and closes itself.
    EXPECT_EQ(caption, "Error");
    EXPECT_NE(message.find("Error creating SVD"), std::string::npos) << message;
    EXPECT_TRUE(wxTheApp->IsScheduledForDestruction(plot.get()));
}

TEST_F(PcaPlotTest, ADocumentErrorIsShownAndTheHalfBuiltWindowClosesItself)
{
    displaytest::load(first, displaytest::sixInThree());
    // An order map naming a population the document does not have.
    first.poporder = {0, 7, 1};
    std::string caption;
    std::string message;
    // Population 7 does not exist in this three-population document. The window reports an invalid
    // pop index while opening and closes itself.
    wxTEST_DIALOG(open(), windowtest::MessageBoxAnswer(&caption, &message));
    EXPECT_EQ(caption, "Error");
    EXPECT_NE(message.find("invalid pop index"), std::string::npos) << message;
    ASSERT_TRUE(plot);
    EXPECT_TRUE(wxTheApp->IsScheduledForDestruction(plot.get()));
}

TEST_F(PcaPlotTest, TheSecondDataSetCanBeAnalysedForTheFirstsIndividuals)
{
    displaytest::load(first, displaytest::sixInThree());
    displaytest::DataSetFiles files = displaytest::sixInThree(2.5);
    files.stem = "second";
    files.pops.clear();
    displaytest::load(second, files);
    open();
    // computePca(2) analyses the second data set, so the result must equal the engine's on
    // second's copy matrix, although second has no tree of its own.
    plot->computePca(2);
    const PcaAnalysis engine(&second.copyData->copyMatrix, true, false);
    EXPECT_EQ(plot->eigenvectors, engine.components);
    EXPECT_EQ(plot->eigenvalues, engine.eigenvalues);
    // Populations still come from the first data set's tree.
    EXPECT_EQ(plot->numPops, 3);
}

TEST_F(PcaPlotTest, HelpAndClose)
{
    displaytest::load(first, displaytest::sixInThree());
    open();
    std::string caption;
    std::string message;
    wxTEST_DIALOG(press(plot->helpButton), windowtest::MessageBoxAnswer(&caption, &message));
    EXPECT_EQ(caption, "PCA plot help");
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        // Each piece runs to the next newline. When none is left, npos makes substr take the rest,
        // so the final line is kept even without a trailing newline, and the loop stops after it.
        const std::size_t end = message.find('\n', start);
        lines.push_back(message.substr(start, end - start));
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    ASSERT_EQ(lines.size(), 12u) << message;
    EXPECT_EQ(
        lines[0].rfind("The PCA plot facility is not complete and is inflexible.  It is best for exploritory "
                       "analysis.  ",
                       0),
        0u);
    EXPECT_NE(lines[0].find("Brannock"), std::string::npos);
    EXPECT_EQ(lines[2], "  1) Choose the pairs of components to plot under 'Select Axes'.");
    EXPECT_EQ(lines[9].rfind("  \t4a) ", 0), 0u);
    EXPECT_EQ(lines[11].rfind("  \t4b) ", 0), 0u);
    for (std::size_t k : {1u, 3u, 5u, 7u, 10u}) {
        EXPECT_EQ(lines[k], "");
    }

    // The close button schedules the deletion rather than deleting at once; the weak reference
    // turns null only after idle processing.
    press(plot->closeButton);
    EXPECT_TRUE(wxTheApp->IsScheduledForDestruction(plot.get()));
    wxTheApp->ProcessIdle();
    EXPECT_FALSE(plot);
}

} // namespace
