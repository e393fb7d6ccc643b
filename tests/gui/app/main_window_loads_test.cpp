// What the main window draws after a load in the file managers, on the
// example session: a load into the first data set is drawn as Refresh draws
// it, the continents rescaled over fixed scale ends included, and an export
// writes the same picture; so is every load into the second data set, on
// the screen; a read into the second data set that drops its sample or its
// tree leaves the second view off, with the menus saying so.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/region.h>
#include <wx/textctrl.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include "console_capture.h"
#include "data_window.h"
#include "data_window_rules.h"
#include "data_window_test.h"
#include "display_window_test.h"
#include "fake_progress.h"
#include "heatmap.h"
#include "input_data.h"
#include "karv_display.h"
#include "karv_main_window.h"
#include "main_window_ids.h"
#include "main_window_test.h"
#include "run_model.h"
#include "session_restore_support.h"
#include "state.h"
#include "test_workdir.h"
#include "text_test_support.h"
#include "window_input.h"

namespace {

namespace fs = std::filesystem;
using apptest::choose;
using displaytest::differingPixels;
using filestest::pressQuietly;
using filestest::statusOf;
using testsupport::InFolder;
using testsupport::readText;
using testsupport::writeText;
using namespace filemanager;
using namespace mainids;
using namespace restoretest;

// A fresh folder holding the example session and its files under
// examples/, as they lie in the source tree; the session is read from it.
fs::path exampleFolder(const std::string& name)
{
    const fs::path dir = freshFolder(name);
    copyExample(dir / "examples");
    return dir;
}

// The example session read with a new main window's file manager.
ReadWithFileManager exampleSession()
{
    ReadWithFileManager read = readWithFileManager("examples/example_session.xml");
    EXPECT_EQ(read.status, kStatusMetafileReadSuccess);
    EXPECT_NE(read.files, nullptr);
    return read;
}

// The display as the screen shows it now (its memory bitmap), as pixels.
wxImage shown(KarvMainWindow& w, const std::string& name)
{
    const std::string path = fs::absolute(name).string();
    {
        testsupport::ConsoleCapture quiet;
        EXPECT_TRUE(w.display->saveImage(wxString::FromUTF8(path)).written) << quiet.errText();
    }
    wxImage image(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG);
    EXPECT_TRUE(image.IsOk()) << path;
    return image;
}

// The example matrix with its individuals in the reverse order, rows and
// columns alike, written to `path`.
void writeReversedExample(const std::string& path)
{
    std::istringstream in(readText(kExamples + "example_matrix.csv"));
    std::string line;
    std::string text;
    std::vector<std::vector<std::string>> rows;
    while (std::getline(in, line)) {
        if (line.rfind('#', 0) == 0) {
            text += line + "\n";
            continue;
        }
        std::vector<std::string> cells;
        std::istringstream fields(line);
        std::string cell;
        while (std::getline(fields, cell, ','))
            cells.push_back(cell);
        rows.push_back(cells);
    }
    ASSERT_GT(rows.size(), 2u);
    const std::size_t n = rows.size() - 1;
    auto write = [&](const std::vector<std::string>& cells) {
        text += cells[0];
        for (std::size_t k = n; k >= 1; --k)
            text += "," + cells[k];
        text += "\n";
    };
    write(rows[0]);
    for (std::size_t r = n; r >= 1; --r)
        write(rows[r]);
    writeText(path, text);
}

// What the heat map shows on the screen. Each of its paints draws the
// document as it stands then over the part the paint covers (the heat map
// keeps no picture between paints); the rest shows what earlier paints
// drew. A window that is never asked to repaint keeps its old picture.
class HeatmapOnScreen {
  public:
    explicit HeatmapOnScreen(Heatmap* heatmap) : heatmap_(heatmap)
    {
        // Bound after the heat map's own handler, so called before it.
        heatmap_->Bind(wxEVT_PAINT, &HeatmapOnScreen::onPaint, this);
    }
    ~HeatmapOnScreen()
    {
        // The window may have gone first.
        if (heatmap_)
            heatmap_->Unbind(wxEVT_PAINT, &HeatmapOnScreen::onPaint, this);
    }
    HeatmapOnScreen(const HeatmapOnScreen&) = delete;
    HeatmapOnScreen& operator=(const HeatmapOnScreen&) = delete;

    // Lets the toolkit paint what is pending, until no paint has come for a
    // while; then what the heat map shows.
    wxImage settled(wxWindow* top)
    {
        using clock = std::chrono::steady_clock;
        const auto limit = clock::now() + std::chrono::seconds(10);
        auto quietSince = clock::now();
        int seen = paints;
        while (clock::now() < limit) {
            wxTheApp->ProcessPendingEvents();
            top->Update();
            while (wxTheApp->Pending())
                wxTheApp->Dispatch();
            if (paints != seen) {
                seen = paints;
                quietSince = clock::now();
            } else if (clock::now() - quietSince > std::chrono::milliseconds(400)) {
                break;
            }
            wxMilliSleep(5);
        }
        return shown_;
    }

    int paints = 0;

  private:
    void onPaint(wxPaintEvent& event)
    {
        ++paints;
        const wxImage now = displaytest::drawPanel(heatmap_);
        if (!shown_.IsOk() || shown_.GetSize() != now.GetSize()) {
            // Nothing of a size the heat map no longer has stays.
            shown_ = wxImage(now.GetSize());
            shown_.SetRGB(wxRect(now.GetSize()), 0, 0, 0);
        }
        for (wxRegionIterator part(heatmap_->GetUpdateRegion()); part; ++part) {
            const wxRect area = part.GetRect().Intersect(wxRect(now.GetSize()));
            if (!area.IsEmpty())
                shown_.Paste(now.GetSubImage(area), area.x, area.y);
        }
        event.Skip();
    }

    wxWeakRef<Heatmap> heatmap_;
    wxImage shown_;
};

// The text between the first `open` and the `close` after it in `text`.
std::string firstBetween(const std::string& text, const std::string& open, const std::string& close)
{
    const std::size_t from = text.find(open);
    if (from == std::string::npos)
        return std::string();
    const std::size_t start = from + open.size();
    return text.substr(start, text.find(close, start) - start);
}

TEST(MainWindowLoads, EveryLoadIntoTheSecondDatasetIsOnTheScreenAsRefreshDrawsIt)
{
    const fs::path dir = exampleFolder("second-on-screen");
    InFolder here(dir);
    const std::string examples = fs::absolute("examples").string() + "/";
    const std::string recounted = fs::absolute("recounted.csv").string();
    writeText(recounted, recountedMatrix());
    const std::string sample = fs::absolute("generated_mcmc.xml").string();
    const std::string tree = fs::absolute("generated_tree.xml").string();
    // A clustering other than the example tree's: the sample's first state.
    const std::string otherPops = firstBetween(readText(examples + "example_mcmc.xml"), "<Pop>", "</Pop>");
    ASSERT_FALSE(otherPops.empty());

    // The loads of the file manager, each with a box to name its file.
    auto act = [](DataWindow* files, wxButton* DataWindow::*button, wxTextCtrl* DataWindow::*box,
                  const std::string& path, const char* status) {
        if (!path.empty())
            windowtest::type(files->*box, "Filename: " + path);
        const std::string said = pressQuietly(files->*button);
        ASSERT_EQ(statusOf(files), status) << said;
    };
    auto readData = [&](DataWindow* files, const std::string& path) {
        act(files, &DataWindow::readDataButton, &DataWindow::dataFileText, path, kStatusDataSuccess);
    };
    auto readSample = [&](DataWindow* files, const std::string& path) {
        act(files, &DataWindow::readMcmcButton, &DataWindow::mcmcFileText, path, kStatusMcmcSuccess);
    };
    auto generateSample = [&](DataWindow* files, const std::string& path) {
        // A short run, as the boxes say.
        files->burninText->ChangeValue("0");
        files->runtimeText->ChangeValue("200");
        files->skipText->ChangeValue("10");
        filestest::SampleRunnerOverride run([](InputData& data, wxWindow*) {
            testsupport::FakeProgress progress;
            return data.generateMcmc(progress);
        });
        act(files, &DataWindow::generateMcmcButton, &DataWindow::mcmcFileText, path, kStatusSampleSuccess);
    };
    auto readTree = [&](DataWindow* files, const std::string& path) {
        act(files, &DataWindow::readTreeButton, &DataWindow::treeFileText, path, kStatusTreeReadSuccess);
    };
    auto generateTree = [&](DataWindow* files, const std::string& path) {
        // Built from the other clustering, as it is.
        files->treeTypeCombo->SetValue(filemanager::kTreeTypeChoices[0]);
        filestest::TreeBuildOverride build([&](InputData& data, wxWindow*) {
            testsupport::FakeProgress progress;
            return data.generateTree(progress,
                                     std::make_unique<State>(State::StateFromText(
                                         data.copyData.get(), otherPops, runmodel::defaultHyperprior(),
                                         runmodel::kAlpha, runmodel::kBetaModel, false, data.inflation,
                                         nullptr, runmodel::kDataType, runmodel::kCopyModel)));
        });
        act(files, &DataWindow::generateTreeButton, &DataWindow::treeFileText, path,
            kStatusTreeGenerationSuccess);
    };

    const struct {
        const char* name;
        // What the second data set holds first (read with its file
        // manager, whose boxes name the example's files), and the Second
        // View item that shows it.
        std::function<void(DataWindow*)> before;
        int item;
        // The load that changes what that item shows.
        std::function<void(DataWindow*)> load;
        // The view of the first data set below the diagonal, of the same
        // kind: the colours span its range.
        int mainItem;
    } cases[] = {
        {"a data file read", [&](DataWindow* f) { readData(f, recounted); }, kSecondRaw,
         [&](DataWindow* f) { readData(f, examples + "example_matrix.csv"); }, kViewRaw},
        {"a sample read",
         [&](DataWindow* f) {
             readData(f, "");
             generateSample(f, sample);
         },
         kSecondPairwise, [&](DataWindow* f) { readSample(f, examples + "example_mcmc.xml"); },
         kViewPairwise},
        {"a sample generated",
         [&](DataWindow* f) {
             readData(f, "");
             readSample(f, "");
         },
         kSecondPairwise, [&](DataWindow* f) { generateSample(f, sample); }, kViewPairwise},
        {"a tree read",
         [&](DataWindow* f) {
             readData(f, "");
             readSample(f, "");
             generateTree(f, tree);
         },
         kSecondAggregated, [&](DataWindow* f) { readTree(f, examples + "example_tree.xml"); },
         kViewAggregated},
        {"a tree generated",
         [&](DataWindow* f) {
             readData(f, "");
             readSample(f, "");
             readTree(f, "");
         },
         kSecondAggregated, [&](DataWindow* f) { generateTree(f, tree); }, kViewAggregated},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReadWithFileManager read = exampleSession();
        ASSERT_NE(read.files, nullptr);
        KarvMainWindow& w = *read.window;
        filestest::UserAnswers answers;
        choose(&w, c.mainItem);
        choose(&w, kAltDiagonal);
        choose(&w, kManageSecondDataset);
        DataWindow* second = w.secondDataWindow;
        ASSERT_NE(second, nullptr);
        c.before(second);
        if (::testing::Test::HasFatalFailure())
            return;
        choose(&w, kUseSecondDataset);
        choose(&w, c.item);

        // On the screen, with every paint of the heat map followed.
        wxGUIEventLoop loop;
        wxEventLoopActivator active(&loop);
        HeatmapOnScreen screen(w.display->heatmap);
        w.SetSize(1200, 1000);
        w.Show();
        w.Raise();
        const wxImage beforeLoad = screen.settled(&w);
        ASSERT_GT(screen.paints, 0);

        c.load(second);
        if (::testing::Test::HasFatalFailure())
            return;
        const wxImage afterLoad = screen.settled(&w);
        windowtest::press(w.refreshButton);
        const wxImage afterRefresh = screen.settled(&w);
        // The load changed the picture, and the screen shows it at once.
        EXPECT_GT(differingPixels(beforeLoad, afterRefresh), 0);
        EXPECT_EQ(differingPixels(afterLoad, afterRefresh), 0);
        deleteQuietly(&w);
    }
}

TEST(MainWindowLoads, ALoadWithRescaledContinentsIsDrawnAsRefreshDrawsItAndExported)
{
    const fs::path dir = exampleFolder("rescaled");
    InFolder here(dir);
    const struct {
        const char* name;
        wxButton* DataWindow::*button;
        const char* status;
    } loads[] = {
        {"a data file", &DataWindow::readDataButton, kStatusDataSuccess},
        {"a sample", &DataWindow::readMcmcButton, kStatusMcmcSuccess},
        {"a tree", &DataWindow::readTreeButton, kStatusTreeReadSuccess},
    };
    for (const auto& load : loads) {
        SCOPED_TRACE(load.name);
        ReadWithFileManager read = exampleSession();
        ASSERT_NE(read.files, nullptr);
        KarvMainWindow& w = *read.window;
        // The continents rescaled under fixed scale ends, on show.
        choose(&w, kViewRaw);
        windowtest::click(w.sepcontscaleCheck, true);
        w.scaleMinText->ChangeValue("5");
        w.scaleMaxText->ChangeValue("20");
        windowtest::press(w.refreshButton);
        ASSERT_DOUBLE_EQ(w.display->settings->scaleMin, 5.0);
        ASSERT_DOUBLE_EQ(w.display->settings->scaleMax, 20.0);

        // The file the session names read again.
        filestest::UserAnswers answers;
        const std::string said = pressQuietly(read.files->*load.button);
        ASSERT_EQ(statusOf(read.files), load.status) << said;

        const wxImage afterLoad = shown(w, "after_load.png");
        windowtest::press(w.refreshButton);
        const wxImage afterRefresh = shown(w, "after_refresh.png");
        const wxImage exported = apptest::exportedPicture(&w, "export.png");
        EXPECT_EQ(differingPixels(afterLoad, afterRefresh), 0);
        EXPECT_EQ(differingPixels(exported, afterRefresh), 0);
        deleteQuietly(&w);
    }
}

TEST(MainWindowLoads, ASecondViewWhoseDataAReadDroppedIsTurnedOff)
{
    const fs::path dir = exampleFolder("second");
    InFolder here(dir);
    const std::string reversed = fs::absolute("reversed.csv").string();
    writeReversedExample(reversed);
    const struct {
        const char* name;
        // What the second data set holds beside its data, and the Second
        // View item that shows it.
        wxButton* DataWindow::*read;
        const char* status;
        int item;
        wxMenuItem* KarvMainWindow::*menuItem;
        ViewMode view;
    } cases[] = {
        {"the coincidence of a sample", &DataWindow::readMcmcButton, kStatusMcmcSuccess, kSecondPairwise,
         &KarvMainWindow::secondPairwiseItem, ViewMode::Coincidence},
        {"the aggregated copy data of a tree", &DataWindow::readTreeButton, kStatusTreeReadSuccess,
         kSecondAggregated, &KarvMainWindow::secondAggregatedItem, ViewMode::Aggregated},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReadWithFileManager read = exampleSession();
        KarvMainWindow& w = *read.window;
        filestest::UserAnswers answers;
        // The second data set: the first's files, read in its own file
        // manager.
        choose(&w, kManageSecondDataset);
        DataWindow* second = w.secondDataWindow;
        ASSERT_NE(second, nullptr);
        std::string said = pressQuietly(second->readDataButton);
        ASSERT_EQ(statusOf(second), kStatusDataSuccess) << said;
        said = pressQuietly(second->*c.read);
        ASSERT_EQ(statusOf(second), c.status) << said;

        choose(&w, kAltDiagonal);
        choose(&w, kUseSecondDataset);
        const wxImage secondViewOff = shown(w, "second_view_off.png");
        choose(&w, c.item);
        ASSERT_EQ(w.display->settings->secondView, c.view);
        ASSERT_GT(differingPixels(shown(w, "second_view_on.png"), secondViewOff), 0);

        // The same individuals in another row order: the read drops what
        // the second view showed.
        windowtest::type(second->dataFileText, "Filename: " + reversed);
        answers.asked.clear();
        said = pressQuietly(second->readDataButton);
        ASSERT_EQ(statusOf(second), kStatusDataSuccess) << said;
        EXPECT_TRUE(answers.asked.empty());

        wxMenuItem* item = w.*c.menuItem;
        EXPECT_FALSE(item->IsChecked());
        EXPECT_FALSE(item->IsEnabled());
        EXPECT_EQ(w.display->settings->secondView, ViewMode::SecondOff);
        // The choices whose data are still there stay.
        EXPECT_TRUE(w.altDiagonalItem->IsChecked());
        EXPECT_TRUE(w.useSecondDatasetItem->IsChecked());
        EXPECT_TRUE(w.secondRawItem->IsEnabled());
        // Nothing of what is gone is drawn: the picture is the one without
        // that choice.
        EXPECT_EQ(differingPixels(shown(w, "after_read.png"), secondViewOff), 0);
        deleteQuietly(&w);
    }
}

} // namespace
