// The View and Second View menus: what each command ticks, enables and
// sets in the display settings, the menus after loads, the two message
// boxes and the image export.
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include "console_capture.h"
#include "display_test_data.h"
#include "file_chooser_driver.h"
#include "file_size_limit.h"
#include "heatmap.h"
#include "main_window_ids.h"
#include "main_window_test.h"
#include "modal_answers.h"
#include "scale_chooser.h"

namespace {

using namespace apptest;
using namespace mainids;

// menuState gives two characters per item, e for enabled or - for disabled, then x for ticked or .
// for not. The View items (raw, aggregated, alternative aggregated, pairwise) come before the bar.
// The Second View items come after it: alternative diagonal, use second data set, then raw,
// aggregated and pairwise.
class MainWindowViews : public MainWindowTest {
  protected:
    std::string state() { return menuState(window); }
};

// At start only the two Second View switches are enabled. Each load enables its View item, ticks
// it alone and sets mainView. An aggregated load also enables the alternative aggregated item.
TEST_F(MainWindowViews, LoadsEnableAndTickTheirViews)
{
    EXPECT_EQ(state(), "-.-.-.-.|e.e.-.-.-.");
    window->viewLoaded(ViewMode::Raw);
    EXPECT_EQ(state(), "ex-.-.-.|e.e.-.-.-.");
    EXPECT_EQ(settings().mainView, ViewMode::Raw);
    window->viewLoaded(ViewMode::Coincidence);
    EXPECT_EQ(state(), "e.-.-.ex|e.e.-.-.-.");
    EXPECT_EQ(settings().mainView, ViewMode::Coincidence);
    window->viewLoaded(ViewMode::Aggregated);
    EXPECT_EQ(state(), "e.exe.e.|e.e.-.-.-.");
    EXPECT_EQ(settings().mainView, ViewMode::Aggregated);
}

// With the alternative diagonal ticked, each load also enables the matching Second View item: raw
// for a raw load, aggregated for an aggregated one.
TEST_F(MainWindowViews, LoadsWithTheAlternativeDiagonalEnableTheSecondItemToo)
{
    choose(window, kAltDiagonal);
    window->viewLoaded(ViewMode::Raw);
    EXPECT_EQ(state(), "ex-.-.-.|exe.e.-.-.");
    window->viewLoaded(ViewMode::Aggregated);
    EXPECT_EQ(state(), "e.exe.-.|exe.e.e.-.");
}

TEST_F(MainWindowViews, MainViewItemsTickThemselvesAloneAndSetTheView)
{
    window->viewLoaded(ViewMode::Raw);
    window->viewLoaded(ViewMode::Coincidence);
    window->viewLoaded(ViewMode::Aggregated);
    const struct {
        int id;
        ViewMode view;
        const char* state;
    } cases[] = {
        {kViewRaw, ViewMode::Raw, "exe.e.e.|e.e.-.-.-."},
        {kViewRaw, ViewMode::Raw, "exe.e.e.|e.e.-.-.-."}, // chosen again: stays ticked
        {kViewPairwise, ViewMode::Coincidence, "e.e.e.ex|e.e.-.-.-."},
        {kViewAggregated, ViewMode::Aggregated, "e.exe.e.|e.e.-.-.-."},
    };
    // Choosing the already ticked raw item a second time keeps it ticked and leaves mainView at
    // Raw.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        choose(window, c.id);
        EXPECT_EQ(state(), c.state);
        EXPECT_EQ(settings().mainView, c.view);
    }
}

TEST_F(MainWindowViews, AlternativeViewTurnsTheSecondViewOffUntilAnotherViewIsChosen)
{
    window->viewLoaded(ViewMode::Raw);
    window->viewLoaded(ViewMode::Aggregated);
    choose(window, kAltDiagonal);
    EXPECT_EQ(state(), "e.exe.-.|exe.e.e.-.");
    choose(window, kSecondRaw);
    EXPECT_EQ(settings().secondView, ViewMode::Raw);

    // The alternative aggregated view sets mainView to Populations, sets secondView to SecondOff,
    // unticks the alternative diagonal and turns population labels on, both in the settings and in
    // the check box.
    choose(window, kViewAggregatedAlt);
    // Second View items whose View item is enabled are disabled; the one of
    // the pairwise view, whose View item is disabled, keeps its state.
    EXPECT_EQ(state(), "e.e.ex-.|e.e.-x-.-. off");
    EXPECT_EQ(settings().mainView, ViewMode::Populations);
    EXPECT_EQ(settings().secondView, ViewMode::SecondOff);
    EXPECT_TRUE(settings().usePopLabels);
    EXPECT_TRUE(window->usePopLabelsCheck->GetValue());

    // Choosing raw afterwards does not restore the second view: secondView stays SecondOff and the
    // Second View items keep their states.
    choose(window, kViewRaw);
    EXPECT_EQ(state(), "exe.e.-.|e.e.-x-.-.");
    EXPECT_EQ(settings().secondView, ViewMode::SecondOff);
    EXPECT_EQ(settings().mainView, ViewMode::Raw);
}

TEST_F(MainWindowViews, AlternativeDiagonalEnablesOnlyItemsOfEnabledViews)
{
    // With nothing loaded, ticking the alternative diagonal enables no Second View view item.
    choose(window, kAltDiagonal);
    EXPECT_EQ(state(), "-.-.-.-.|exe.-.-.-.");
    EXPECT_EQ(settings().secondView, ViewMode::SecondOff);

    window->viewLoaded(ViewMode::Coincidence);
    choose(window, kSecondPairwise);
    EXPECT_EQ(settings().secondView, ViewMode::Coincidence);
    EXPECT_EQ(state(), "-.-.-.ex|exe.-.-.ex");
    // Unticking the alternative diagonal disables the pairwise item but leaves its tick.
    // secondView still returns to SecondOff.
    choose(window, kAltDiagonal);
    EXPECT_EQ(state(), "-.-.-.ex|e.e.-.-.-x");
    EXPECT_EQ(settings().secondView, ViewMode::SecondOff);
}

TEST_F(MainWindowViews, SecondViewItemsTickThemselvesAloneAndLeaveTheSwitchesAlone)
{
    window->viewLoaded(ViewMode::Raw);
    window->viewLoaded(ViewMode::Coincidence);
    window->viewLoaded(ViewMode::Aggregated);
    choose(window, kAltDiagonal);
    const struct {
        int id;
        ViewMode view;
        const char* state;
    } cases[] = {
        {kSecondRaw, ViewMode::Raw, "e.exe.e.|exe.exe.e."},
        {kSecondAggregated, ViewMode::Aggregated, "e.exe.e.|exe.e.exe."},
        {kSecondPairwise, ViewMode::Coincidence, "e.exe.e.|exe.e.e.ex"},
    };
    // In each case the first two Second View characters stay "exe.", so choosing a second view
    // never moves the alternative diagonal or the second-data switch.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        choose(window, c.id);
        EXPECT_EQ(state(), c.state);
        EXPECT_EQ(settings().secondView, c.view);
    }
}

TEST_F(MainWindowViews, UseSecondDatasetEnablesTheItemsOfTheDataItHolds)
{
    // Copy data and an MCMC sample, but no tree.
    displaytest::DataSetFiles files = displaytest::sixInThree();
    // Clearing the populations leaves the second set with copy data only. The coincidence matrix
    // added below gives it a pairwise view.
    files.pops.clear();
    displaytest::load(second(), files);
    second().pairwiseCoincidence.assign(6, std::vector<double>(6, 0.5));
    // A second view in force, as a session file can leave it.
    window->selectSecondView(ViewMode::Raw);
    // selectSecondView ticks the raw item without enabling it.
    EXPECT_EQ(state(), "-.-.-.-.|e.e.-x-.-.");

    choose(window, kUseSecondDataset);
    EXPECT_TRUE(settings().usesecondata);
    // Only the raw and pairwise items are enabled, since the set holds no tree. The tick set by
    // selectSecondView stays.
    EXPECT_EQ(state(), "-.-.-.-.|e.exex-.e.");
    choose(window, kUseSecondDataset);
    // Switching second data off disables the items again, but secondView keeps Raw.
    EXPECT_FALSE(settings().usesecondata);
    EXPECT_EQ(state(), "-.-.-.-.|e.e.-x-.-.");
    EXPECT_EQ(settings().secondView, ViewMode::Raw);
}

TEST_F(MainWindowViews, RenamePopulationsWithoutATreeSaysSo)
{
    // wxTEST_DIALOG fails the test unless one message dialog opens, and it answers that dialog
    // with OK.
    wxTEST_DIALOG(choose(window, kRenamePopulations),
                  wxExpectModal<wxMessageDialog>(wxOK).Describe(
                      "No populations found.  You need to generate or load a valid tree file first."));
}

TEST_F(MainWindowViews, PcaWithoutDataSaysSo)
{
    wxTEST_DIALOG(choose(window, kPca), wxExpectModal<wxMessageDialog>(wxOK).Describe(
                                            "Cannot plot PCA data without first loading some data."));
}

TEST_F(MainWindowViews, ExportAppliesTheBoxesAndWritesTheDisplay)
{
    displaytest::load(first(), displaytest::sixInThree());
    window->viewLoaded(ViewMode::Raw);
    window->switchDisplay(true);
    // Typed but never entered: the export applies it first.
    window->wholeXsizeText->ChangeValue("400");
    window->wholeYsizeText->ChangeValue("300");
    const std::string path = windowtest::inWorkingFolder(documenttest::testFile("export.png"));
    std::remove(path.c_str());
    const std::string out = testsupport::stdoutOf([&] {
        windowtest::FileChooserAnswer answer(wxString::FromUTF8(path));
        choose(window, kExportImage);
    });
    // The export prints the written path followed by ":png" on standard output.
    EXPECT_NE(out.find("export.png:png"), std::string::npos) << out;

    EXPECT_EQ(window->display->wholeWidth, 400);
    EXPECT_EQ(window->display->wholeHeight, 300);
    wxImage image;
    ASSERT_TRUE(image.LoadFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG));
    EXPECT_EQ(image.GetWidth(), 400);
    EXPECT_EQ(image.GetHeight(), 300);
    // The heat map's first cell is not white: the data were drawn.
    const wxPoint origin = window->display->heatmap->GetPosition();
    // A point one pixel inside the heat map's first cell, found from the heat map's position and
    // the bounds in the settings.
    const int x = origin.x + settings().xBounds[1] + 1;
    const int y = origin.y + settings().yBounds[0] + 1;
    const bool white = image.GetRed(x, y) == 255 && image.GetGreen(x, y) == 255 && image.GetBlue(x, y) == 255;
    EXPECT_FALSE(white);
}

// A path typed into the export's chooser with a folder of its own,
// absolute or relative to the folder on show, is written there.
TEST_F(MainWindowViews, ExportWritesWhereTheTypedPathSays)
{
    displaytest::load(first(), displaytest::sixInThree());
    window->viewLoaded(ViewMode::Raw);
    window->switchDisplay(true);
    const wxString shown = wxFileName::GetCwd() + "/shown";
    const wxString elsewhere = wxFileName::GetCwd() + "/elsewhere";
    for (const wxString& dir : {shown, elsewhere, shown + "/sub"})
        wxFileName::Mkdir(dir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    // The data folder is the folder the chooser shows, so the relative sub/typed.png resolves to
    // shown/sub/typed.png.
    first().copydir = shown;
    const struct {
        wxString typed;
        wxString written;
    } cases[] = {
        {elsewhere + "/typed.png", elsewhere + "/typed.png"},
        {"sub/typed.png", shown + "/sub/typed.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.utf8_string());
        wxRemoveFile(shown + "/typed.png");
        testsupport::ConsoleCapture quiet;
        {
            windowtest::FileChooserAnswer answer(c.typed);
            choose(window, kExportImage);
        }
        EXPECT_TRUE(wxFileExists(c.written));
        EXPECT_FALSE(wxFileExists(shown + "/typed.png"));
        EXPECT_EQ(quiet.outText(), (c.written + ":png\n").utf8_string());
    }
}

// An export whose file cannot be written, cut short (a nearly full disk)
// or refused (a name that leads to a full device): the old file stays byte
// for byte, one line on standard error and one error box over the window
// name the file.
TEST_F(MainWindowViews, AFailedExportIsToldInAnErrorBoxNamingTheFile)
{
    displaytest::load(first(), displaytest::sixInThree());
    window->viewLoaded(ViewMode::Raw);
    window->switchDisplay(true);
    // On the screen, as a user has it: a box goes over a shown window only.
    window->Show();
    const windowtest::OtherTopWindow other;
    const std::string old = windowtest::inWorkingFolder(documenttest::testFile("old.png"));
    const std::string full = windowtest::inWorkingFolder(documenttest::testFile("full.png"));
    const std::string oldBytes(5000, 'o');
    std::remove(full.c_str());
    // Every write through this link to /dev/full fails for lack of space, which is the refused
    // case.
    ASSERT_EQ(::symlink("/dev/full", full.c_str()), 0);
    for (const bool cut : {true, false}) {
        const std::string path = cut ? old : full;
        SCOPED_TRACE(path);
        // The old file is 5000 bytes, more than the 4096-byte limit below. A file left cut short
        // would therefore differ from it.
        documenttest::writeText(old, oldBytes);
        windowtest::SeenBox box;
        testsupport::ConsoleCapture console;
        {
            windowtest::FileChooserAnswer answer(wxString::FromUTF8(path));
            std::unique_ptr<testsupport::FileSizeLimit> limit;
            // The size limit lives only inside the block, so the 5000-byte writeText at the start
            // of the next pass is not cut.
            if (cut)
                limit = std::make_unique<testsupport::FileSizeLimit>(4096);
            wxTEST_DIALOG(choose(window, kExportImage), windowtest::MessageBoxAnswer(&box));
        }
        // For each case, the same text goes to the error box and to standard error. Standard
        // output still carries the path line.
        windowtest::expectErrorBox(box, window, "Could not write the image file " + path);
        EXPECT_EQ(console.outText(), path + ":png\n");
        EXPECT_EQ(console.errText(), "Could not write the image file " + path + "\n");
        EXPECT_TRUE(documenttest::readText(old) == oldBytes) << "the old picture changed";
    }
    std::remove(full.c_str());
    std::remove(old.c_str());
}

// PostScript is not written: said on standard error and, as a failed
// export is, in one error box over the window.
TEST_F(MainWindowViews, APostScriptExportSaysInAnErrorBoxThatNothingIsWritten)
{
    displaytest::load(first(), displaytest::sixInThree());
    window->viewLoaded(ViewMode::Raw);
    window->switchDisplay(true);
    window->Show();
    const windowtest::OtherTopWindow other;
    const std::string path = windowtest::inWorkingFolder(documenttest::testFile("export.ps"));
    const std::string line = "PostScript export is not supported: nothing written to " + path;
    testsupport::ConsoleCapture console;
    windowtest::SeenBox box;
    {
        windowtest::FileChooserAnswer answer(wxString::FromUTF8(path));
        wxTEST_DIALOG(choose(window, kExportImage), windowtest::MessageBoxAnswer(&box));
    }
    windowtest::expectErrorBox(box, window, line);
    EXPECT_EQ(console.errText(), line + "\n");
    // No file is left at the chosen path.
    EXPECT_FALSE(wxFileExists(wxString::FromUTF8(path)));
}

TEST_F(MainWindowViews, CancelledExportChangesNothing)
{
    window->wholeXsizeText->ChangeValue("400");
    {
        // The chooser is cancelled. The typed width of 400 is never applied, so the width stays at
        // its starting 1000.
        windowtest::FileChooserAnswer answer(wxString(), nullptr, false);
        choose(window, kExportImage);
    }
    EXPECT_EQ(window->display->wholeWidth, 1000);
}

TEST_F(MainWindowViews, ChangeColourScaleOpensAnEditorOnTheHeatmap)
{
    choose(window, kChangeColourScale);
    ScaleChooser* editor = window->scaleChooser;
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetTitle().utf8_string(), "Assign Scale Colours");
    EXPECT_EQ(editor->GetParent(), window);
    EXPECT_TRUE(editor->IsShown());
    // The editor works on the display's own heat map, so its colour changes reach the picture on
    // show.
    EXPECT_EQ(editor->heatmap, window->display->heatmap);
    // Every choice opens another editor.
    choose(window, kChangeColourScale);
    // Each choice makes a new editor rather than raising the open one.
    EXPECT_NE(window->scaleChooser, editor);
}

TEST_F(MainWindowViews, QuitClosesTheWindow)
{
    choose(window, wxID_EXIT);
    // Either answer passes: the window may already be marked for deletion or may only be hidden.
    EXPECT_TRUE(window->IsBeingDeleted() || !window->IsShown());
}

} // namespace
