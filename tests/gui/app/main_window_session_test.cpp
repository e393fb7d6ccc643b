// The main window's whole-window steps: file names from the command line,
// seeding the second data set, resizing the display, the display switch,
// applying every box in one pass and the session reset.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/menu.h>
#include <wx/scrolwin.h>

#include "colour_scale.h"
#include "data.h"
#include "display_test_data.h"
#include "heatmap.h"
#include "main_window_ids.h"
#include "main_window_test.h"
#include "modal_answers.h"
#include "scale.h"
#include "show_labels.h"
#include "show_tree.h"

namespace {

using namespace apptest;
using MainWindowSession = MainWindowTest;

// Each setter splits the path at its last slash into folder and name, and a bare name such as
// sample.xml leaves the folder empty. Only setFixedFile turns usefixed on. None of them reads the
// file, so copyData is still null at the end.
TEST_F(MainWindowSession, FileSettersSplitFolderAndNameWithoutReading)
{
    window->setDataFile("runs/a b/data.csv");
    window->setMcmcFile("sample.xml");
    window->setTreeFile("/abs/tree.xml");
    EXPECT_EQ(first().copydir.utf8_string(), "runs/a b");
    EXPECT_EQ(first().copyfile.utf8_string(), "data.csv");
    EXPECT_EQ(first().mcmcdir.utf8_string(), "");
    EXPECT_EQ(first().mcmcfile.utf8_string(), "sample.xml");
    EXPECT_EQ(first().treedir.utf8_string(), "/abs");
    EXPECT_EQ(first().treefile.utf8_string(), "tree.xml");
    EXPECT_FALSE(first().usefixed);
    window->setFixedFile("groups.txt");
    EXPECT_EQ(first().fixedfile.utf8_string(), "groups.txt");
    EXPECT_TRUE(first().usefixed);
    EXPECT_EQ(first().copyData, nullptr);
}

// seedSecondDataset copies the first set's data and fixed file names into the second set, usefixed
// included. It also marks the session as seeded, so a later Manage Second Dataset choice copies
// nothing.
TEST_F(MainWindowSession, SecondDataSetIsSeededOncePerSession)
{
    window->setDataFile("d/one.csv");
    window->setFixedFile("d/one.super");
    window->seedSecondDataset();
    EXPECT_EQ(second().copydir.utf8_string(), "d");
    EXPECT_EQ(second().copyfile.utf8_string(), "one.csv");
    EXPECT_EQ(second().fixedfile.utf8_string(), "one.super");
    EXPECT_TRUE(second().usefixed);

    // The first set now names two.csv, but the second set was seeded already, so it keeps one.csv.
    window->setDataFile("d/two.csv");
    choose(window, mainids::kManageSecondDataset);
    EXPECT_EQ(second().copyfile.utf8_string(), "one.csv");

    // A new session clears the seeded mark, so the next Manage choice seeds again and picks up
    // two.csv from the first set.
    choose(window, mainids::kNewSession);
    choose(window, mainids::kManageSecondDataset);
    EXPECT_EQ(second().copyfile.utf8_string(), "two.csv");
}

// Whole size and minimum size follow the numbers given exactly. The scroll unit is 50 pixels each
// way, and the range is the size divided by 50, rounded down: 1049 gives 20, 1050 gives 21, and a
// height of 49 gives 0.
TEST_F(MainWindowSession, ResizingSetsTheScrollRangeInWholeUnits)
{
    const struct {
        int width, height, across, down;
    } cases[] = {{1000, 900, 20, 18}, {1049, 900, 20, 18}, {1050, 49, 21, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        window->resizeDisplay(c.width, c.height);
        EXPECT_EQ(window->display->wholeWidth, c.width);
        EXPECT_EQ(window->display->wholeHeight, c.height);
        EXPECT_EQ(window->display->GetMinSize(), wxSize(c.width, c.height));
        int unitX = 0, unitY = 0;
        window->displayArea->GetScrollPixelsPerUnit(&unitX, &unitY);
        EXPECT_EQ(unitX, 50);
        EXPECT_EQ(unitY, 50);
        EXPECT_EQ(window->displayArea->GetScrollLines(wxHORIZONTAL), c.across);
        EXPECT_EQ(window->displayArea->GetScrollLines(wxVERTICAL), c.down);
    }
}

TEST_F(MainWindowSession, SwitchingTheDisplayOnAppliesTheBoxesAndShowsIt)
{
    // Typed but never entered.
    window->scaleBarSizeText->ChangeValue("20");
    // Switching off only hides the display. The typed 20 is not read, so scaleBarSize keeps its
    // default of 10.
    window->switchDisplay(false);
    EXPECT_FALSE(window->display->IsShown());
    EXPECT_EQ(settings().scaleBarSize, 10);

    // Ticking the box applies the boxes before showing, which is how the unentered 20 gets taken.
    click(window->displayCheck, true);
    EXPECT_TRUE(window->displayEnabled);
    EXPECT_TRUE(window->display->IsShown());
    EXPECT_EQ(settings().scaleBarSize, 20);

    click(window->displayCheck, false);
    EXPECT_FALSE(window->displayEnabled);
    EXPECT_FALSE(window->display->IsShown());

    // "Refresh" switches it back on and ticks the box.
    window->treePenWidthText->ChangeValue("4");
    // Refresh applies the boxes (pen width 4), shows the display and ticks the box, even though
    // the box was unticked just before.
    press(window->refreshButton);
    EXPECT_TRUE(window->displayCheck->GetValue());
    EXPECT_TRUE(window->display->IsShown());
    EXPECT_EQ(settings().treePenWidth, 4);
}

// applySettings(false) reads the boxes in one pass and leaves the display hidden. A width of 0 and
// a label height of -2 are each refused with their own message box, in the order shown. Each
// refused box then shows the size kept (100 and 50), and its strip keeps that size.
TEST_F(MainWindowSession, ApplyingSettingsReadsEveryBoxButTheTwoOwnOnes)
{
    displaytest::load(first(), displaytest::continents());
    // The separate-continent-scale check box is set directly, so the only way it reaches
    // first().sepcontscale is through applySettings.
    window->sepcontscaleCheck->SetValue(true);
    const std::pair<wxTextCtrl*, const char*> typed[] = {
        {window->scaleWidthText, "0"},         {window->scaleBarSizeText, "20"},
        {window->scaleTextSizeText, "12"},     {window->scaleFormatText, "%0.3f"},
        {window->scaleMinText, "1"},           {window->scaleMaxText, "5"},
        {window->fontSizeText, "9"},           {window->labelXsizeText, "60"},
        {window->labelYsizeText, "-2"},        {window->wholeXsizeText, "800"},
        {window->wholeYsizeText, "600"},       {window->treePenWidthText, "2"},
        {window->treeXsizeText, "70"},         {window->treeYsizeText, "80"},
        {window->classificationSizeText, "4"}, {window->contsizeText, "5"},
        {window->popsizescaleText, "3"},
    };
    for (const auto& [box, text] : typed)
        box->ChangeValue(text);

    // The two sizes out of range are refused, each with its message.
    wxTEST_DIALOG(
        window->applySettings(false),
        windowtest::MessageBoxAnswer("Value refused", "Width of the scale area: a whole number from 1"),
        windowtest::MessageBoxAnswer("Value refused", "Height of the top label area"));
    EXPECT_FALSE(window->display->IsShown());
    KarvDisplay& d = *window->display;
    EXPECT_EQ(textOf(window->scaleWidthText), "100");
    EXPECT_EQ(d.scale->thickness, 100);
    EXPECT_EQ(settings().scaleBarSize, 20);
    EXPECT_EQ(settings().scaleTextSize, 12);
    EXPECT_EQ(settings().scaleFormat.utf8_string(), "%0.3f");
    EXPECT_DOUBLE_EQ(settings().scaleMin, 1.0);
    EXPECT_DOUBLE_EQ(settings().scaleMax, 5.0);
    EXPECT_TRUE(first().sepcontscale);
    EXPECT_DOUBLE_EQ(settings().fontSize, 9.0);
    EXPECT_EQ(d.leftLabels->thickness, 60);
    EXPECT_EQ(textOf(window->labelYsizeText), "50");
    EXPECT_EQ(d.topLabels->thickness, 50);
    EXPECT_EQ(d.wholeWidth, 800);
    EXPECT_EQ(d.wholeHeight, 600);
    EXPECT_EQ(settings().treePenWidth, 2);
    EXPECT_EQ(d.leftTree->thickness, 70);
    EXPECT_EQ(d.topTree->thickness, 80);
    EXPECT_EQ(settings().classificationSize, 4);
    // Continent size and population scale apply only through their own Enter.
    EXPECT_DOUBLE_EQ(first().contsize, 2.0);
    // Population scale keeps 1.0 even though 3 was typed: applySettings never reads this box.
    EXPECT_DOUBLE_EQ(settings().popsizescale, 1.0);

    window->applySettings(true);
    EXPECT_TRUE(window->display->IsShown());
}

// Both data sets and every per-session list are filled, and views, strips, second-data seeding and
// a two-stop colour scale are set up. A new session then has to clear the data while keeping file
// names, options, the column range and the colours.
TEST_F(MainWindowSession, NewSessionClearsTheDataAndLeavesNamesAndOptions)
{
    displaytest::load(first(), displaytest::sixInThree());
    displaytest::load(second(), displaytest::sixInThree(2.0));
    first().pairwiseCoincidence.assign(6, std::vector<double>(6, 0.5));
    first().traceK = {1, 2};
    first().indnames = {"a", "b", "c", "d", "e", "f"};
    first().classificationlabels = {"x"};
    first().classificationindex = {0, 0, 0, 0, 0, 0};
    settings().classificationColours.assign(6, *wxRED);
    window->viewLoaded(ViewMode::Raw);
    window->viewLoaded(ViewMode::Coincidence);
    window->viewLoaded(ViewMode::Aggregated);
    choose(window, mainids::kAltDiagonal);
    choose(window, mainids::kSecondAggregated);
    choose(window, mainids::kViewAggregated);
    window->switchDisplay(true);
    click(window->showXtreeCheck, true);
    click(window->showYlabCheck, true);
    window->seedSecondDataset();
    window->display->heatmap->setColours({{1, 0, 0}, {0, 0, 1}}, {1, 0});
    // The data file name is copied beforehand to show the reset keeps names.
    const wxString copyfile = first().copyfile;

    for (InputData* d : {&first(), &second()}) {
        ASSERT_EQ(d->indMatrix.size(), 6u);
        ASSERT_EQ(d->popMatrix.size(), 6u);
    }
    // The column range is copied beforehand. After the reset it must be unchanged, even though the
    // matrices it came from are gone.
    const std::vector<double> rangeBefore = first().indColMax;

    choose(window, mainids::kNewSession);

    for (InputData* d : {&first(), &second()}) {
        EXPECT_EQ(d->copyData, nullptr);
        EXPECT_EQ(d->tree, nullptr);
        EXPECT_TRUE(d->pairwiseCoincidence.empty());
        EXPECT_TRUE(d->indnames.empty());
        EXPECT_TRUE(d->traceK.empty());
        // The display matrices go with the data, storage and all; the
        // state on show stays.
        EXPECT_TRUE(d->indMatrix.empty());
        // A capacity of 0 shows the storage itself was released, not just emptied with clear().
        EXPECT_EQ(d->indMatrix.capacity(), 0u);
        EXPECT_TRUE(d->popMatrix.empty());
        EXPECT_EQ(d->popMatrix.capacity(), 0u);
        // The state pointer stays set, so code that reads the state on show still finds it after
        // the reset.
        EXPECT_NE(d->state, nullptr);
    }
    EXPECT_EQ(first().indColMax, rangeBefore);
    EXPECT_TRUE(first().classificationlabels.empty());
    EXPECT_TRUE(first().classificationindex.empty());
    EXPECT_TRUE(settings().classificationColours.empty());
    EXPECT_EQ(first().copyfile, copyfile);
    EXPECT_FALSE(window->secondDatasetSeeded);

    for (wxCheckBox* box :
         {window->showXtreeCheck, window->showYtreeCheck, window->showXlabCheck, window->showYlabCheck})
        EXPECT_FALSE(box->GetValue());
    KarvDisplay& d = *window->display;
    for (wxWindow* strip : std::initializer_list<wxWindow*>{d.leftTree, d.topTree, d.leftLabels, d.topLabels})
        EXPECT_FALSE(strip->IsShown());

    // The views disabled and none of them ticked; the second view code and
    // its item's tick stay.
    for (wxMenuItem* item : {window->viewRawItem, window->viewAggregatedItem, window->viewAggregatedAltItem,
                             window->viewPairwiseItem}) {
        SCOPED_TRACE(item->GetItemLabelText().utf8_string());
        EXPECT_FALSE(item->IsEnabled());
        EXPECT_FALSE(item->IsChecked());
    }
    EXPECT_FALSE(window->secondAggregatedItem->IsEnabled());
    // The Second View aggregated item is disabled but stays ticked, and secondView stays
    // Aggregated.
    EXPECT_TRUE(window->secondAggregatedItem->IsChecked());
    EXPECT_FALSE(window->secondRawItem->IsEnabled());
    EXPECT_EQ(settings().mainView, ViewMode::Raw);
    EXPECT_EQ(settings().secondView, ViewMode::Aggregated);
    // The Second View menu itself stays enabled, so the alternative diagonal and second-data
    // switches can still be reached.
    EXPECT_TRUE(window->menuBar->IsEnabledTop(mainids::kSecondViewMenuPosition));
    // The colour scale stays; the display is on again.
    EXPECT_EQ(d.heatmap->colourStops().size(), 2u);
    EXPECT_TRUE(window->displayEnabled);
    EXPECT_TRUE(d.IsShown());
}

TEST_F(MainWindowSession, NewSessionLeavesTheSecondDatasetInUseWithNothingToDraw)
{
    // The second data set's raw view is in the Second View menu without the
    // alternative diagonal, and on show.
    displaytest::load(second(), displaytest::sixInThree());
    window->viewLoaded(ViewMode::Raw);
    // Using the second data set enables its raw item only because that set holds data.
    choose(window, mainids::kUseSecondDataset);
    ASSERT_TRUE(window->secondRawItem->IsEnabled());
    choose(window, mainids::kSecondRaw);
    ASSERT_EQ(settings().secondView, ViewMode::Raw);
    choose(window, mainids::kNewSession);
    EXPECT_FALSE(window->viewRawItem->IsEnabled());
    // The second data set is empty now: its items have nothing to draw,
    // and the switch stays.
    EXPECT_EQ(menuState(window), "-.-.-.-.|e.ex-.-.-.");
    EXPECT_EQ(settings().secondView, ViewMode::SecondOff);
    EXPECT_TRUE(settings().usesecondata);
}

// With the display off, a new session applies no box: scaleBarSize stays at 10. With the display
// on, the typed 30 is applied and the display shown.
TEST_F(MainWindowSession, NewSessionWithTheDisplayOffAppliesNothing)
{
    window->scaleBarSizeText->ChangeValue("20");
    choose(window, mainids::kNewSession);
    EXPECT_FALSE(window->displayEnabled);
    EXPECT_FALSE(window->display->IsShown());
    EXPECT_EQ(settings().scaleBarSize, 10);

    window->switchDisplay(true);
    window->scaleBarSizeText->ChangeValue("30");
    choose(window, mainids::kNewSession);
    EXPECT_TRUE(window->display->IsShown());
    EXPECT_EQ(settings().scaleBarSize, 30);
}

} // namespace
