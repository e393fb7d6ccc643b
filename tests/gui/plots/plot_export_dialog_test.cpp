// The save dialogs of the plots' exports: what they offer and the path
// they give back.
#include "plot_export_dialog.h"

#include <string>

#include <gtest/gtest.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/testing.h>

#include "modal_answers.h"
#include "plot_test_support.h"

namespace {

class PlotExportDialog : public ::testing::Test {
  protected:
    void SetUp() override { frame = new wxFrame(nullptr, wxID_ANY, "plot"); }
    void TearDown() override { delete frame; }

    wxFrame* frame = nullptr;
};

TEST_F(PlotExportDialog, TheCsvDialogOffersCsvFilesInTheDataFolder)
{
    const wxString folder = wxFileName::GetCwd();
    const wxString path = wxFileName(folder, "traces.csv").GetFullPath();
    windowtest::FileDialogSeen seen;
    wxString chosen;
    wxTEST_DIALOG(chosen = chooseCsvExportPath(frame, folder), windowtest::FileDialogAnswer(path, &seen));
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
    windowtest::FileDialogSeen seen;
    wxString chosen;
    wxTEST_DIALOG(chosen = chooseImageExportPath(frame, folder), windowtest::FileDialogAnswer(path, &seen));
    EXPECT_EQ(seen.message, "Select file for image export (supported formats: .png, .bmp, .jpg)");
    EXPECT_EQ(
        seen.wildcard,
        "PNG files (*.png)|*.png|BMP files (*.bmp)|*.bmp|JPG files (*.jpeg;*.jpeg)|*.jpg;*.jpeg|All Files|*");
    EXPECT_EQ(seen.filename, "output.png");
    EXPECT_FALSE(seen.style & wxFD_OVERWRITE_PROMPT);
    EXPECT_EQ(chosen, path);
}

TEST_F(PlotExportDialog, ACancelledDialogGivesNoPath)
{
    windowtest::FileDialogSeen seen;
    wxString chosen = "unchanged";
    wxTEST_DIALOG(chosen = chooseCsvExportPath(frame, ""),
                  windowtest::FileDialogAnswer("x.csv", &seen, wxID_CANCEL));
    EXPECT_TRUE(chosen.empty());
}

} // namespace
