// What the main window draws after a load in the file managers, on the
// example session: a load into the first data set is drawn as Refresh draws
// it, the continents rescaled over fixed scale ends included, and an export
// writes the same picture.
#include <filesystem>
#include <string>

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

} // namespace
