// What the main window draws after a load in the file managers, on the
// example session: a load into the first data set is drawn as Refresh draws
// it, the continents rescaled over fixed scale ends included, and an export
// writes the same picture; a read into the second data set that drops its
// sample or its tree leaves the second view off, with the menus saying so.
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/image.h>

#include "console_capture.h"
#include "data_window.h"
#include "data_window_rules.h"
#include "data_window_test.h"
#include "display_window_test.h"
#include "karv_display.h"
#include "karv_main_window.h"
#include "main_window_ids.h"
#include "main_window_test.h"
#include "session_restore_support.h"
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
