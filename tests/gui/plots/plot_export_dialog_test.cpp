// The save dialogs of the plots' exports: what they offer and the path
// they give back.
#include "plot_export_dialog.h"

#include <string>

#include <gtest/gtest.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/frame.h>

#include "file_chooser_driver.h"
#include "modal_answers.h"
#include "plot_test_support.h"

namespace {

// Each test gets a fresh frame to parent the dialogs, deleted again after the test.
class PlotExportDialog : public ::testing::Test {
  protected:
    void SetUp() override { frame = new wxFrame(nullptr, wxID_ANY, "plot"); }
    void TearDown() override { delete frame; }

    wxFrame* frame = nullptr;
};

// While answer lives, the chooser is answered with path and what the dialog was asked for is
// recorded in seen. The scope ends before the checks read seen.
TEST_F(PlotExportDialog, TheCsvDialogOffersCsvFilesInTheDataFolder)
{
    const wxString folder = wxFileName::GetCwd();
    const wxString path = wxFileName(folder, "traces.csv").GetFullPath();
    windowtest::ChooserSeen seen;
    wxString chosen;
    {
        windowtest::FileChooserAnswer answer(path, &seen);
        chosen = chooseCsvExportPath(frame, folder);
    }
    // The checks cover the prompt, the filter, the default name output.csv, the starting folder,
    // and a save style without an overwrite prompt.
    EXPECT_EQ(seen.message, "Select file for CSV export (supported formats: .csv)");
    EXPECT_EQ(seen.wildcard, "CSV files (*.csv)|*.csv");
    EXPECT_EQ(seen.filename, "output.csv");
    EXPECT_EQ(seen.directory, folder.utf8_string());
    EXPECT_TRUE(seen.style & wxFD_SAVE);
    EXPECT_FALSE(seen.style & wxFD_OVERWRITE_PROMPT);
    EXPECT_EQ(chosen, path);
}

TEST_F(PlotExportDialog, TheImageDialogOffersTheThreeFormatsAndAllFiles)
{
    const wxString folder = wxFileName::GetCwd();
    const wxString path = wxFileName(folder, "plot.bmp").GetFullPath();
    windowtest::ChooserSeen seen;
    wxString chosen;
    {
        windowtest::FileChooserAnswer answer(path, &seen);
        chosen = chooseImageExportPath(frame, folder);
    }
    EXPECT_EQ(seen.message, "Select file for image export (supported formats: .png, .bmp, .jpg)");
    EXPECT_EQ(
        seen.wildcard,
        "PNG files (*.png)|*.png|BMP files (*.bmp)|*.bmp|JPG files (*.jpeg;*.jpeg)|*.jpg;*.jpeg|All Files|*");
    EXPECT_EQ(seen.filename, "output.png");
    EXPECT_FALSE(seen.style & wxFD_OVERWRITE_PROMPT);
    EXPECT_EQ(chosen, path);
}

// A path typed with a folder of its own, absolute or relative to the folder
// on show, names that folder, not the one on show.
TEST_F(PlotExportDialog, ATypedPathKeepsItsOwnFolder)
{
    // Both folders sit under the working folder, and shown also gets a sub folder, so the typed
    // relative paths name folders that exist.
    const wxString shown = wxFileName::GetCwd() + "/shown";
    const wxString elsewhere = wxFileName::GetCwd() + "/elsewhere";
    for (const wxString& dir : {shown, elsewhere, shown + "/sub"}) {
        wxFileName::Mkdir(dir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    }
    struct Case {
        const char* what;
        wxString typed;
        wxString expected;
        bool image;
    };
    const Case cases[] = {
        {"absolute image", elsewhere + "/typed.png", elsewhere + "/typed.png", true},
        {"relative image", "sub/typed.png", shown + "/sub/typed.png", true},
        {"absolute csv", elsewhere + "/typed.csv", elsewhere + "/typed.csv", false},
        {"relative csv", "sub/typed.csv", shown + "/sub/typed.csv", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        windowtest::ChooserSeen seen;
        wxString chosen;
        {
            windowtest::FileChooserAnswer answer(c.typed, &seen);
            chosen = c.image ? chooseImageExportPath(frame, shown) : chooseCsvExportPath(frame, shown);
        }
        // The dialog still opens on the shown folder in every case; only the returned path follows
        // the typed folder. "sub/typed.png" resolves against shown to shown/sub/typed.png.
        EXPECT_EQ(seen.directory, shown.utf8_string());
        EXPECT_EQ(chosen.utf8_string(), c.expected.utf8_string());
    }
}

TEST_F(PlotExportDialog, ACancelledDialogGivesNoPath)
{
    windowtest::ChooserSeen seen;
    // Setting chosen to "unchanged" beforehand shows that the empty result came from the function
    // and not from an untouched variable.
    wxString chosen = "unchanged";
    {
        // The third argument false makes the answer cancel the dialog instead of accepting x.csv.
        windowtest::FileChooserAnswer answer("x.csv", &seen, false);
        chosen = chooseCsvExportPath(frame, "");
    }
    EXPECT_TRUE(chosen.empty());
}

} // namespace
