// Open plot windows follow the data. With the PCA and trace windows open
// over the example session, a new session, another session or data file
// read in the file manager, or a sample read for the second data set leave
// in their exports what windows opened afterwards export: the data loaded
// now, or nothing at all when nothing is loaded.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/grid.h>
#include <wx/image.h>
#include <wx/listbox.h>
#include <wx/odcombo.h>
#include <wx/scrolwin.h>
#include <wx/stattext.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

#include "console_capture.h"
#include "data.h"
#include "data_window.h"
#include "data_window_rules.h"
#include "data_window_test.h"
#include "display_test_data.h"
#include "editor_ids.h"
#include "editor_test.h"
#include "example_session_text.h"
#include "file_chooser_driver.h"
#include "main_window_ids.h"
#include "main_window_test.h"
#include "multi_plot.h"
#include "pca_plot.h"
#include "plot_space.h"
#include "plot_space_pca.h"
#include "plot_test_support.h"
#include "pops_window.h"
#include "reorder_all.h"
#include "reorder_ids.h"
#include "session_test.h"

namespace {

namespace fs = std::filesystem;
using apptest::choose;
using filestest::pressQuietly;
using filestest::statusOf;
using testsupport::testFile;
using windowtest::click;
using windowtest::press;
using windowtest::type;
using Rows = std::vector<std::vector<std::string>>;

const std::string kExamples = KARV_SOURCE_DIR "/examples/";
const Rows kNoTraces = {{"Iteration", "K", "alpha", "beta", "delta", "F"}};
const Rows kNoComponents = {{"Label"}, {"Eigenvalue"}};

// What a plot window exports: its picture and its CSV table.
struct Exported {
    wxImage picture;
    Rows table;
};

bool samePicture(const wxImage& a, const wxImage& b)
{
    return a.IsOk() && b.IsOk() && a.GetSize() == b.GetSize() &&
           std::memcmp(a.GetData(), b.GetData(),
                       static_cast<std::size_t>(3 * a.GetWidth() * a.GetHeight())) == 0;
}

// Pixels of the picture that are not grey (points, lines, legend circles),
// and pixels that are not white.
struct PixelCount {
    int coloured = 0;
    int dark = 0;
    // The right and bottom ends of what is not white (-1 with nothing).
    int right = -1;
    int bottom = -1;
};

PixelCount countPixels(const wxImage& image)
{
    PixelCount n;
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            const plottest::Rgb c = plottest::pixel(image, x, y);
            n.coloured += c.red != c.green || c.green != c.blue;
            if (!(c == plottest::kWhite)) {
                ++n.dark;
                n.right = std::max(n.right, x);
                n.bottom = std::max(n.bottom, y);
            }
        }
    }
    return n;
}

// Both exports of a plot window, into files named after the test and
// `stem`, read back.
Exported exportsOf(wxButton* imageButton, wxButton* csvButton, const std::string& stem)
{
    const std::string png = windowtest::inWorkingFolder(testFile(stem + ".png"));
    std::remove(png.c_str());
    {
        testsupport::ConsoleCapture quiet;
        windowtest::FileChooserAnswer answer(wxString::FromUTF8(png));
        press(imageButton);
    }
    Exported e;
    e.picture = plottest::loadPng(png);
    e.table = plottest::exportCsv(csvButton, stem + ".csv");
    return e;
}

// The open top-level window of type T other than `other`; null when there
// is none.
template <class T> T* openOtherThan(const T* other)
{
    for (wxWindow* w : wxTopLevelWindows) {
        if (auto* t = dynamic_cast<T*>(w);
            t != nullptr && t != other && !wxTheApp->IsScheduledForDestruction(t)) {
            return t;
        }
    }
    return nullptr;
}

class PlotsFollowData : public apptest::MainWindowTest {
  protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // The example session and its files, in a folder of the test's own.
        folder = fs::absolute(testFile("example"));
        fs::remove_all(folder);
        fs::create_directories(folder / "examples");
        for (const char* name :
             {"example_matrix.csv", "example_super.txt", "example_mcmc.xml", "example_tree.xml"}) {
            fs::copy_file(kExamples + name, folder / "examples" / name);
        }
        // The session above its files names them ./examples.
        testsupport::writeText((folder / "example_session.xml").string(),
                               testsupport::exampleSessionNaming("./examples"));
        choose(window, wxID_OPEN);
        files = window->dataWindow;
        ASSERT_NE(files, nullptr);
        readSession((folder / "example_session.xml").string());

        chooseQuietly(mainids::kPca);
        chooseQuietly(mainids::kMcmcTraces);
        pca = openOtherThan<PcaPlot>(nullptr);
        traces = openOtherThan<MultiPlot>(nullptr);
        ASSERT_TRUE(pca);
        ASSERT_TRUE(traces);
        // The example on show: its points and its traces.
        ASSERT_EQ(pca->plotSpace->xValues.size(), first().copyData->copyMatrix.size());
        ASSERT_FALSE(traces->plotSpace->primaryTrace.empty());
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
        wxTheApp->ProcessIdle();
    }

    void chooseQuietly(int id)
    {
        testsupport::ConsoleCapture quiet;
        choose(window, id);
    }

    // "Read file" of the session at `path` in the file manager.
    void readSession(const std::string& path)
    {
        type(files->settingsFileText, "Filename: " + path);
        pressQuietly(files->readSettingsButton);
        ASSERT_EQ(statusOf(files), filemanager::kStatusMetafileReadSuccess);
    }

    // The exports of the two plot windows that were open all along, then
    // those of a PCA and a trace window opened now on the same data: both
    // pairs must be the same.
    void expectTheExportsOfFreshPlots()
    {
        const Exported shownPca = exportsOf(pca->exportImageButton, pca->exportCsvButton, "pca");
        const Exported shownTraces = exportsOf(traces->exportImageButton, traces->exportCsvButton, "traces");
        chooseQuietly(mainids::kPca);
        chooseQuietly(mainids::kMcmcTraces);
        PcaPlot* freshPca = openOtherThan<PcaPlot>(pca.get());
        MultiPlot* freshTraces = openOtherThan<MultiPlot>(traces.get());
        ASSERT_NE(freshPca, nullptr);
        ASSERT_NE(freshTraces, nullptr);
        const Exported newPca =
            exportsOf(freshPca->exportImageButton, freshPca->exportCsvButton, "fresh-pca");
        const Exported newTraces =
            exportsOf(freshTraces->exportImageButton, freshTraces->exportCsvButton, "fresh-traces");
        EXPECT_EQ(shownPca.table, newPca.table);
        EXPECT_TRUE(samePicture(shownPca.picture, newPca.picture));
        EXPECT_EQ(shownTraces.table, newTraces.table);
        EXPECT_TRUE(samePicture(shownTraces.picture, newTraces.picture));
        freshPca->Destroy();
        freshTraces->Destroy();

        // Of the data now loaded: a line per individual under its name, and
        // a line per sample.
        const std::size_t n = first().copyData->copyMatrix.size();
        ASSERT_EQ(shownPca.table.size(), 2 + n);
        for (std::size_t i = 0; i < n; ++i) {
            SCOPED_TRACE(i);
            ASSERT_EQ(shownPca.table[2 + i].size(), 1 + n);
            EXPECT_EQ(shownPca.table[2 + i][0], first().getIndName(static_cast<int>(i)).utf8_string());
        }
        EXPECT_EQ(shownTraces.table.size(), 1 + first().traceK.size());
    }

    fs::path folder;
    filestest::UserAnswers answers;
    DataWindow* files = nullptr;
    wxWeakRef<PcaPlot> pca;
    wxWeakRef<MultiPlot> traces;
};

TEST_F(PlotsFollowData, ANewSessionLeavesThemNothingToShow)
{
    chooseQuietly(mainids::kNewSession);
    ASSERT_TRUE(pca);
    ASSERT_TRUE(traces);
    const Exported shownPca = exportsOf(pca->exportImageButton, pca->exportCsvButton, "pca");
    const Exported shownTraces = exportsOf(traces->exportImageButton, traces->exportCsvButton, "traces");
    EXPECT_EQ(shownPca.table, kNoComponents);
    EXPECT_EQ(shownTraces.table, kNoTraces);
    // No point, line or legend is left; each says that it has nothing to
    // show, where its window shows the panel before it is scrolled.
    const std::pair<const Exported*, wxScrolledWindow*> shown[] = {{&shownPca, pca->plotScroll},
                                                                   {&shownTraces, traces->plotScroll}};
    for (const auto& [e, scroll] : shown) {
        const PixelCount n = countPixels(e->picture);
        EXPECT_EQ(n.coloured, 0);
        EXPECT_GT(n.dark, 0);
        const wxSize visible = scroll->GetClientSize();
        EXPECT_LT(n.right, visible.x);
        EXPECT_LT(n.bottom, visible.y);
    }
    EXPECT_EQ(pca->xAxisCombo->GetCount(), 0u);
    EXPECT_EQ(pca->xAxisCombo->GetValue(), "");
}

TEST_F(PlotsFollowData, ReadingAnotherSessionShowsItsData)
{
    // Another session, saved by a window of its own: five rows (two
    // continents), a sample of two records and a tree.
    const std::string other = fs::absolute(testFile("other.xml")).string();
    {
        KarvMainWindow* saver = apptest::newWindow(other);
        apptest::loadFirstDataSet(*saver);
        apptest::saveSession(*saver);
        testsupport::ConsoleCapture quiet;
        delete saver;
    }
    readSession(other);
    ASSERT_EQ(first().copyData->copyMatrix.size(), 5u);
    expectTheExportsOfFreshPlots();
    EXPECT_EQ(first().traceK.size(), 2u);
}

// What the user edits of the populations shows in the open plots as it
// does in plots opened afterwards: their names, renamed, and the order of
// the PCA plot's legend, set in Reorder Continents.
TEST_F(PlotsFollowData, RenamedOrReorderedPopulationsShowInTheOpenPlots)
{
    chooseQuietly(mainids::kRenamePopulations);
    PopsWindow* names = window->popsWindow;
    ASSERT_NE(names, nullptr);
    for (int row = 0; row < names->grid->GetNumberRows(); ++row)
        editortest::editCell(names->grid, row, PopsWindow::kNewColumn, "Renamed " + std::to_string(row));
    editortest::pressButton(names, editorids::kAccept);
    ASSERT_EQ(first().getPopName(2, true), "Renamed 2");
    expectTheExportsOfFreshPlots();

    chooseQuietly(mainids::kReorderContinents);
    ReorderAll* order = openOtherThan<ReorderAll>(nullptr);
    ASSERT_NE(order, nullptr);
    const std::vector<int> before = first().poporder;
    order->listBox->SetSelection(static_cast<int>(order->listBox->GetCount()) - 1);
    editortest::pressButton(order, reorderids::kUp);
    editortest::pressButton(order, reorderids::kAccept);
    ASSERT_NE(first().poporder, before);
    expectTheExportsOfFreshPlots();
}

TEST_F(PlotsFollowData, ReadingAnotherDataFileShowsIt)
{
    const displaytest::DataSetFiles six = displaytest::sixInThree();
    const std::string path = fs::absolute(testFile("six.csv")).string();
    testsupport::writeText(path, "#Cfactor 0.5\n" + documenttest::matrixText(six.names, six.rows));
    click(files->useFixedCheck, false);
    type(files->dataFileText, "Filename: " + path);
    pressQuietly(files->readDataButton);
    ASSERT_EQ(statusOf(files), filemanager::kStatusDataSuccess);
    ASSERT_EQ(first().copyData->copyMatrix.size(), 6u);
    expectTheExportsOfFreshPlots();
}

TEST_F(PlotsFollowData, TheTracesFollowTheSecondDataSet)
{
    choose(window, mainids::kManageSecondDataset);
    DataWindow* secondFiles = window->secondDataWindow;
    ASSERT_NE(secondFiles, nullptr);
    // The example's data and sample, read for the second data set: its
    // green line joins the plot.
    type(secondFiles->dataFileText, "Filename: " + (folder / "examples" / "example_matrix.csv").string());
    click(secondFiles->useFixedCheck, true);
    type(secondFiles->fixedFileText, "Filename: " + (folder / "examples" / "example_super.txt").string());
    type(secondFiles->mcmcFileText, "Filename: " + (folder / "examples" / "example_mcmc.xml").string());
    pressQuietly(secondFiles->readDataButton);
    ASSERT_EQ(statusOf(secondFiles), filemanager::kStatusDataSuccess);
    pressQuietly(secondFiles->readMcmcButton);
    ASSERT_EQ(statusOf(secondFiles), filemanager::kStatusMcmcSuccess);
    ASSERT_FALSE(second().traceK.empty());
    EXPECT_EQ(traces->plotSpace->secondaryTrace, second().traceK);
    expectTheExportsOfFreshPlots();

    // Data of other individuals drop its sample: the green line goes.
    const displaytest::DataSetFiles six = displaytest::sixInThree();
    const std::string path = fs::absolute(testFile("six.csv")).string();
    testsupport::writeText(path, "#Cfactor 0.5\n" + documenttest::matrixText(six.names, six.rows));
    click(secondFiles->useFixedCheck, false);
    type(secondFiles->dataFileText, "Filename: " + path);
    pressQuietly(secondFiles->readDataButton);
    ASSERT_EQ(statusOf(secondFiles), filemanager::kStatusDataSuccess);
    ASSERT_TRUE(second().traceK.empty());
    EXPECT_TRUE(traces->plotSpace->secondaryTrace.empty());
    expectTheExportsOfFreshPlots();
}

} // namespace
