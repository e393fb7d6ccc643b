// The main window as built: its menus, its side panel with initial values
// and tooltips, the reading and refusal rule of every text box, and what
// the check boxes change in the display.
#include "karv_main_window.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/scrolwin.h>

#include "display_test_data.h"
#include "heatmap.h"
#include "karv_display.h"
#include "main_window_ids.h"
#include "main_window_test.h"
#include "modal_answers.h"
#include "scale.h"
#include "show_labels.h"
#include "show_tree.h"
#include "side_panel_rules.h"

namespace {

using namespace apptest;

struct MenuEntry {
    int menu;
    int id;
    const char* text;
    bool checkable;
    bool enabled;
};

// Every item with its menu position, id, text, kind and state right after
// construction.
const std::vector<MenuEntry>& menuTable()
{
    static const std::vector<MenuEntry> table = {
        {0, 3, "&New Session", false, true},
        {0, wxID_OPEN, "Manage &Files", false, true},
        {0, 12, "Manage Second dataset", false, true},
        {0, 1, "&Export to image", false, true},
        {0, wxID_EXIT, "&Quit\tCtrl+W", false, true},
        {1, 2, "Rename Individuals", false, true},
        {1, 4, "Rename Populations", false, true},
        {1, 16, "Reorder Continents", false, true},
        {1, 35, "Classify Individuals", false, true},
        {1, 55, "Change colour scale", false, true},
        {2, 5, "Raw copy data", true, false},
        {2, 6, "Aggregated copy data", true, false},
        {2, 601, "Aggregated (alternative)", true, false},
        {2, 7, "Pairwise Coincidence", true, false},
        {3, 8, "Enable Alternative Diagonal View", true, true},
        {3, 13, "Use second dataset", true, true},
        {3, 9, "Raw copy data", true, false},
        {3, 10, "Aggregated copy data", true, false},
        {3, 11, "Pairwise Coincidence", true, false},
        {4, 14, "MCMC traces", false, true},
        {4, 15, "Principal Components Analysis", false, true},
    };
    return table;
}

using KarvMainWindowTest = MainWindowTest;

TEST_F(KarvMainWindowTest, MenusHaveTheirTitlesItemsAndInitialStates)
{
    wxMenuBar* bar = window->GetMenuBar();
    ASSERT_EQ(bar, window->menuBar);
    const char* titles[] = {"&File", "&Organise", "&View", "&Second View", "&Plot"};
    ASSERT_EQ(bar->GetMenuCount(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(bar->GetMenuLabel(i).utf8_string(), titles[i]);
        EXPECT_TRUE(bar->IsEnabledTop(i));
    }
    std::vector<int> itemsPerMenu(5, 0);
    for (const MenuEntry& e : menuTable()) {
        SCOPED_TRACE(e.text);
        wxMenu* owner = nullptr;
        wxMenuItem* item = bar->FindItem(e.id, &owner);
        ASSERT_NE(item, nullptr);
        // Id 5 is in two menus only as text: look the item up in its own menu.
        item = bar->GetMenu(e.menu)->FindItem(e.id);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetItemLabel().utf8_string(), e.text);
        EXPECT_EQ(item->IsCheckable(), e.checkable);
        EXPECT_EQ(item->IsEnabled(), e.enabled);
        if (e.checkable) {
            EXPECT_FALSE(item->IsChecked());
            EXPECT_EQ(item->GetHelp().utf8_string(), "TEST");
        }
        ++itemsPerMenu[e.menu];
    }
    // The File menu also holds one separator.
    EXPECT_EQ(bar->GetMenu(0)->GetMenuItemCount(), static_cast<size_t>(itemsPerMenu[0] + 1));
    for (int i = 1; i < 5; ++i)
        EXPECT_EQ(bar->GetMenu(i)->GetMenuItemCount(), static_cast<size_t>(itemsPerMenu[i]));
    EXPECT_EQ(window->quitItem->GetId(), wxID_EXIT);
}

TEST_F(KarvMainWindowTest, StartsHiddenWithTheDisplayOffAndTheSizesOfItsAreas)
{
    EXPECT_FALSE(window->IsShown());
    EXPECT_FALSE(window->displayEnabled);
    EXPECT_FALSE(window->displayCheck->GetValue());
    EXPECT_EQ(window->GetMinSize(), wxSize(720, 540));
    EXPECT_EQ(window->scrollUnit, 50);
    EXPECT_EQ(window->sideArea->GetMinSize().x, 180);
    EXPECT_EQ(window->display->GetParent(), window->displayArea);
    EXPECT_EQ(window->GetStatusBar(), nullptr);
    // The application hands the session file over after construction.
    auto* fresh = new KarvMainWindow("Karvex GUI");
    EXPECT_EQ(fresh->settingsMetafile, nullptr);
    delete fresh;
    EXPECT_FALSE(window->secondDatasetSeeded);
}

TEST_F(KarvMainWindowTest, SideAreaScrollsOverEveryControl)
{
    // The lowest control ends inside the side area's scrollable range.
    const wxRect last = window->popsizescaleText->GetRect();
    EXPECT_GE(window->sideArea->GetVirtualSize().y, last.GetBottom());
    EXPECT_GE(window->sidePanel->GetSize().y, last.GetBottom());
    int unitX = 0, unitY = 0;
    window->sideArea->GetScrollPixelsPerUnit(&unitX, &unitY);
    EXPECT_EQ(unitY, 25);
}

TEST_F(KarvMainWindowTest, SidePanelShowsTheValuesInForce)
{
    const std::pair<wxTextCtrl*, const char*> boxes[] = {
        {window->wholeXsizeText, "1000"},       {window->wholeYsizeText, "900"},
        {window->treeXsizeText, "50"},          {window->treeYsizeText, "50"},
        {window->treePenWidthText, "1"},        {window->labelXsizeText, "50"},
        {window->labelYsizeText, "50"},         {window->fontSizeText, "-0.9"},
        {window->classificationSizeText, "10"}, {window->scaleWidthText, "100"},
        {window->scaleBarSizeText, "10"},       {window->scaleTextSizeText, "10"},
        {window->scaleFormatText, "%0.1f"},     {window->scaleMinText, "-1"},
        {window->scaleMaxText, "-1"},           {window->contsizeText, "1"},
        {window->popsizescaleText, "1"},
    };
    for (const auto& [box, text] : boxes) {
        SCOPED_TRACE(box->GetId());
        EXPECT_EQ(textOf(box), text);
        EXPECT_TRUE(box->HasFlag(wxTE_PROCESS_ENTER));
        EXPECT_EQ(box->GetSize().x, 50);
    }
    const std::pair<wxCheckBox*, bool> checks[] = {
        {window->displayCheck, false},
        {window->showXlabCheck, false},
        {window->showYlabCheck, false},
        {window->showXtreeCheck, false},
        {window->showYtreeCheck, false},
        {window->showScaleCheck, true},
        {window->usePopLabelsCheck, false},
        {window->perpPopLabelsCheck, false},
        {window->showClassificationCheck, false},
        {window->sepcontscaleCheck, false},
        {window->showContinentRowsCheck, true},
        {window->showContinentColsCheck, true},
    };
    for (const auto& [box, ticked] : checks) {
        SCOPED_TRACE(box->GetLabel().utf8_string());
        EXPECT_EQ(box->GetValue(), ticked);
    }
    EXPECT_EQ(window->refreshButton->GetLabel().utf8_string(), "Refresh");
}

TEST_F(KarvMainWindowTest, EveryControlHasItsIdAndTooltip)
{
    const std::pair<wxWindow*, const char*> controls[] = {
        {window->displayCheck, "Toggles whether the display is visible (useful for large datasets)"},
        {window->refreshButton, "Apply all settings and redraw the display"},
        {window->showXlabCheck, "Display the left label area?"},
        {window->wholeXsizeText, "Width of the whole display"},
        {window->fontSizeText,
         "Font size for labels. -ve values: proportion of available space.  +ve values: size in pixels."},
        {window->scaleFormatText,
         "Format of the scale (c printf format).  Try %0.xf where x is the number of decimal places"},
        {window->popsizescaleText,
         "When in viewmode \"Aggregated (alternative)\", change the effective population "
         "sizes by this power."},
    };
    for (const auto& [control, tip] : controls) {
        SCOPED_TRACE(tip);
        EXPECT_EQ(control->GetToolTipText().utf8_string(), tip);
    }
    const std::pair<wxWindow*, int> ids[] = {
        {window->displayCheck, 52},           {window->refreshButton, 53},
        {window->treeXsizeText, 27},          {window->treeYsizeText, 28},
        {window->labelXsizeText, 29},         {window->labelYsizeText, 30},
        {window->wholeXsizeText, 25},         {window->wholeYsizeText, 26},
        {window->showXlabCheck, 21},          {window->showYlabCheck, 22},
        {window->showXtreeCheck, 23},         {window->showYtreeCheck, 24},
        {window->showScaleCheck, 41},         {window->treePenWidthText, 31},
        {window->fontSizeText, 32},           {window->usePopLabelsCheck, 33},
        {window->perpPopLabelsCheck, 34},     {window->showClassificationCheck, 35},
        {window->classificationSizeText, 36}, {window->scaleWidthText, 42},
        {window->scaleBarSizeText, 43},       {window->scaleTextSizeText, 44},
        {window->scaleFormatText, 45},        {window->scaleMinText, 47},
        {window->scaleMaxText, 46},           {window->contsizeText, 49},
        {window->sepcontscaleCheck, 48},      {window->showContinentRowsCheck, 50},
        {window->showContinentColsCheck, 51}, {window->popsizescaleText, 54},
    };
    for (const auto& [control, id] : ids) {
        EXPECT_EQ(control->GetId(), id);
        EXPECT_FALSE(control->GetToolTipText().empty()) << id;
    }
}

// One text box: what is typed, what the box shows afterwards and the value
// stored where the option lives.
struct BoxCase {
    const char* name;
    wxTextCtrl* KarvMainWindow::*box;
    const char* typed;
    const char* shown;
    std::function<std::string(KarvMainWindow&)> stored;
    const char* value;
    bool told = false; // a message box says why the value was refused
};

std::string str(int v)
{
    return std::to_string(v);
}

std::string num(double v)
{
    return sidepanel::formatNumber(v);
}

std::string wholeSize(KarvMainWindow& w)
{
    return std::to_string(w.display->wholeWidth) + "x" + std::to_string(w.display->wholeHeight) + " " +
           textOf(w.wholeXsizeText) + "/" + textOf(w.wholeYsizeText);
}

TEST_F(KarvMainWindowTest, TextBoxesKeepAcceptedTextAndPutRefusedValuesBack)
{
    using W = KarvMainWindow;
    auto s = [](W& w) -> DisplaySettings& { return *w.display->settings; };
    const std::vector<BoxCase> cases = {
        {"width 0", &W::wholeXsizeText, "0", "1000", wholeSize, "1000x900 1000/900", true},
        {"width -3", &W::wholeXsizeText, "-3", "1000", wholeSize, "1000x900 1000/900", true},
        {"width abc", &W::wholeXsizeText, "abc", "1000", wholeSize, "1000x900 1000/900", true},
        {"width 1200px", &W::wholeXsizeText, "1200px", "1200px", wholeSize, "1200x900 1200px/900"},
        {"height 0", &W::wholeYsizeText, "0", "900", wholeSize, "1000x900 1000/900", true},
        {"height 700", &W::wholeYsizeText, "700", "700", wholeSize, "1000x700 1000/700"},
        {"width 40000", &W::wholeXsizeText, "40000", "1000", wholeSize, "1000x900 1000/900", true},
        {"height 16001", &W::wholeYsizeText, "16001", "900", wholeSize, "1000x900 1000/900", true},
        {"height 16000", &W::wholeYsizeText, "16000", "16000", wholeSize, "1000x16000 1000/16000"},
        {"tree X 0", &W::treeXsizeText, "0", "50", [](W& w) { return str(w.display->leftTree->thickness); },
         "50", true},
        {"tree X 70", &W::treeXsizeText, "70", "70", [](W& w) { return str(w.display->leftTree->thickness); },
         "70"},
        {"tree Y 12abc", &W::treeYsizeText, "12abc", "12abc",
         [](W& w) { return str(w.display->topTree->thickness); }, "12"},
        {"tree Y -1", &W::treeYsizeText, "-1", "50", [](W& w) { return str(w.display->topTree->thickness); },
         "50", true},
        {"label X 0", &W::labelXsizeText, "0", "50",
         [](W& w) { return str(w.display->leftLabels->thickness); }, "50", true},
        {"label X 80", &W::labelXsizeText, "80", "80",
         [](W& w) { return str(w.display->leftLabels->thickness); }, "80"},
        {"tree Y 2001", &W::treeYsizeText, "2001", "50",
         [](W& w) { return str(w.display->topTree->thickness); }, "50", true},
        {"label Y 2001", &W::labelYsizeText, "2001", "50",
         [](W& w) { return str(w.display->topLabels->thickness); }, "50", true},
        {"label Y 30", &W::labelYsizeText, "30", "30",
         [](W& w) { return str(w.display->topLabels->thickness); }, "30"},
        {"pen 0", &W::treePenWidthText, "0", "1", [&](W& w) { return str(s(w).treePenWidth); }, "1", true},
        {"pen 2", &W::treePenWidthText, "2", "2", [&](W& w) { return str(s(w).treePenWidth); }, "2"},
        {"pen 3", &W::treePenWidthText, "3", "3", [&](W& w) { return str(s(w).treePenWidth); }, "3"},
        {"pen 100000", &W::treePenWidthText, "100000", "1", [&](W& w) { return str(s(w).treePenWidth); }, "1",
         true},
        // A text without a number is refused, not read as 0 (which lies in
        // the range).
        {"font abc", &W::fontSizeText, "abc", "-0.9", [&](W& w) { return num(s(w).fontSize); }, "-0.9", true},
        {"font 12", &W::fontSizeText, "12", "12", [&](W& w) { return num(s(w).fontSize); }, "12"},
        {"font -0.5x", &W::fontSizeText, "-0.5x", "-0.5x", [&](W& w) { return num(s(w).fontSize); }, "-0.5"},
        {"font 500", &W::fontSizeText, "500", "500", [&](W& w) { return num(s(w).fontSize); }, "500"},
        {"font 501", &W::fontSizeText, "501", "-0.9", [&](W& w) { return num(s(w).fontSize); }, "-0.9", true},
        {"font -1.5", &W::fontSizeText, "-1.5", "-0.9", [&](W& w) { return num(s(w).fontSize); }, "-0.9",
         true},
        {"box 0", &W::classificationSizeText, "0", "0", [&](W& w) { return str(s(w).classificationSize); },
         "0"},
        {"box -1", &W::classificationSizeText, "-1", "10", [&](W& w) { return str(s(w).classificationSize); },
         "10"},
        {"scale size 0", &W::scaleWidthText, "0", "100",
         [](W& w) { return str(w.display->scale->thickness); }, "100", true},
        {"scale size 120", &W::scaleWidthText, "120", "120",
         [](W& w) { return str(w.display->scale->thickness); }, "120"},
        {"scale size 2001", &W::scaleWidthText, "2001", "100",
         [](W& w) { return str(w.display->scale->thickness); }, "100", true},
        {"bar 1001", &W::scaleBarSizeText, "1001", "10", [&](W& w) { return str(s(w).scaleBarSize); }, "10",
         true},
        {"text 501", &W::scaleTextSizeText, "501", "10", [&](W& w) { return str(s(w).scaleTextSize); }, "10",
         true},
        {"bar 0", &W::scaleBarSizeText, "0", "10", [&](W& w) { return str(s(w).scaleBarSize); }, "10", true},
        {"bar 20", &W::scaleBarSizeText, "20", "20", [&](W& w) { return str(s(w).scaleBarSize); }, "20"},
        {"text 0", &W::scaleTextSizeText, "0", "10", [&](W& w) { return str(s(w).scaleTextSize); }, "10",
         true},
        {"text 14", &W::scaleTextSizeText, "14", "14", [&](W& w) { return str(s(w).scaleTextSize); }, "14"},
        {"format", &W::scaleFormatText, "%5.2f%%", "%5.2f%%",
         [&](W& w) { return s(w).scaleFormat.utf8_string(); }, "%5.2f%%"},
        {"format %s", &W::scaleFormatText, "%s", "%s", [&](W& w) { return s(w).scaleFormat.utf8_string(); },
         "%s"},
        {"min 0.5", &W::scaleMinText, "0.5", "0.5", [&](W& w) { return num(s(w).scaleMin); }, "0.5"},
        {"min abc", &W::scaleMinText, "abc", "-1", [&](W& w) { return num(s(w).scaleMin); }, "-1"},
        {"min 12abc", &W::scaleMinText, "12abc", "12abc", [&](W& w) { return num(s(w).scaleMin); }, "12"},
        {"max 40", &W::scaleMaxText, "40", "40", [&](W& w) { return num(s(w).scaleMax); }, "40"},
        {"max nan", &W::scaleMaxText, "nan", "-1", [&](W& w) { return num(s(w).scaleMax); }, "-1"},
        {"continent 0.5", &W::contsizeText, "0.5", "1", [](W& w) { return num(w.primaryData->contsize); },
         "1"},
        {"continent 3.7", &W::contsizeText, "3.7", "3.7", [](W& w) { return num(w.primaryData->contsize); },
         "3"},
        {"pop scale -0.5", &W::popsizescaleText, "-0.5", "1", [&](W& w) { return num(s(w).popsizescale); },
         "1"},
        {"pop scale 2.50", &W::popsizescaleText, "2.50", "2.5", [&](W& w) { return num(s(w).popsizescale); },
         "2.5"},
        {"pop scale 0", &W::popsizescaleText, "0", "0", [&](W& w) { return num(s(w).popsizescale); }, "0"},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh window per case, so each starts from the values at start.
        TearDown();
        SetUp();
        wxTextCtrl* box = window->*c.box;
        if (c.told) {
            std::string caption;
            std::string message;
            wxTEST_DIALOG(enter(box, c.typed), windowtest::MessageBoxAnswer(&caption, &message));
            EXPECT_EQ(caption, "Value refused");
            EXPECT_NE(message.find("The value in force is kept."), std::string::npos) << message;
        } else {
            enter(box, c.typed);
        }
        EXPECT_EQ(textOf(box), c.shown);
        EXPECT_EQ(c.stored(*window), c.value);
    }
}

// Every box that takes a number refuses a text that holds none, as it
// refuses a value out of its range: the value in force is shown again, and
// a box with an upper end says why. A leading number is taken as it stands.
TEST_F(KarvMainWindowTest, NumberBoxesRefuseTextsThatHoldNoNumber)
{
    using W = KarvMainWindow;
    auto s = [](W& w) -> DisplaySettings& { return *w.display->settings; };
    const struct {
        const char* name;
        wxTextCtrl* W::*box;
        std::function<std::string(W&)> stored;
        const char* inForce; // shown and stored after a refusal
        bool told;
        const char* fiveShown; // shown after "5x"
    } boxes[] = {
        {"label size", &W::fontSizeText, [&](W& w) { return num(s(w).fontSize); }, "-0.9", true, "5x"},
        {"population scale", &W::popsizescaleText, [&](W& w) { return num(s(w).popsizescale); }, "1", false,
         "5"},
        {"label box size", &W::classificationSizeText, [&](W& w) { return str(s(w).classificationSize); },
         "10", false, "5x"},
        {"tree width", &W::treePenWidthText, [&](W& w) { return str(s(w).treePenWidth); }, "1", true, "5x"},
        {"width", &W::wholeXsizeText, [](W& w) { return str(w.display->wholeWidth); }, "1000", true, "5x"},
        {"scale min", &W::scaleMinText, [&](W& w) { return num(s(w).scaleMin); }, "-1", false, "5x"},
        {"scale max", &W::scaleMaxText, [&](W& w) { return num(s(w).scaleMax); }, "-1", false, "5x"},
        {"continent size", &W::contsizeText, [](W& w) { return num(w.primaryData->contsize); }, "1", false,
         "5x"},
    };
    for (const auto& b : boxes) {
        wxTextCtrl* box = window->*b.box;
        for (const char* typed : {"abc", "nan", "-inf", "inf", ""}) {
            SCOPED_TRACE(std::string(b.name) + " \"" + typed + "\"");
            windowtest::SeenBox seen;
            wxTEST_DIALOG(enter(box, typed), windowtest::MessageBoxAnswer(&seen).Optional());
            EXPECT_EQ(textOf(box), b.inForce);
            EXPECT_EQ(b.stored(*window), b.inForce);
            if (b.told) {
                EXPECT_EQ(seen.caption, "Value refused");
                EXPECT_NE(seen.message.find("The value in force is kept."), std::string::npos)
                    << seen.message;
            } else {
                EXPECT_EQ(seen.message, "") << "a box was shown";
            }
        }
        SCOPED_TRACE(std::string(b.name) + " \"5x\"");
        enter(box, "5x");
        EXPECT_EQ(textOf(box), b.fiveShown);
        EXPECT_EQ(b.stored(*window), "5");
        // Back to the value at start, so that the scale ends never cross.
        enter(box, b.inForce);
    }
}

TEST_F(KarvMainWindowTest, AScaleFormatTheSessionCannotHoldIsRefusedWhereTyped)
{
    DisplaySettings& s = *window->display->settings;
    enter(window->scaleFormatText, "%0.2f;x");
    ASSERT_EQ(s.scaleFormat.utf8_string(), "%0.2f;x");
    for (const std::string typed : {"%0.3f</scaleFormat>", "<b>%0.3f"}) {
        SCOPED_TRACE(typed);
        wxTEST_DIALOG(enter(window->scaleFormatText, typed),
                      windowtest::MessageBoxAnswer("Invalid scale format",
                                                   "The scale format cannot hold '<' or line breaks"));
        EXPECT_EQ(s.scaleFormat.utf8_string(), "%0.2f;x");
        EXPECT_EQ(textOf(window->scaleFormatText), "%0.2f;x");
    }
    // "Refresh" applies the box as typed, by the same rule.
    window->scaleFormatText->ChangeValue("%0.4f<");
    wxTEST_DIALOG(window->switchDisplay(true),
                  windowtest::MessageBoxAnswer("Invalid scale format", "cannot hold '<'"));
    EXPECT_EQ(s.scaleFormat.utf8_string(), "%0.2f;x");
}

TEST_F(KarvMainWindowTest, StripBoxesShowAndHideTheirStripsAndMoveTheHeatmap)
{
    KarvDisplay* d = window->display;
    d->layout(false);
    const wxPoint before = d->heatmap->GetPosition();
    click(window->showXlabCheck, false);
    click(window->showYlabCheck, false);
    EXPECT_FALSE(d->leftLabels->IsShown());
    EXPECT_FALSE(d->topLabels->IsShown());
    const wxPoint withoutLabels = d->heatmap->GetPosition();
    EXPECT_EQ(withoutLabels.x, before.x - d->leftLabels->thickness);
    EXPECT_EQ(withoutLabels.y, before.y - d->topLabels->thickness);

    click(window->showXtreeCheck, true);
    EXPECT_TRUE(d->leftTree->IsShown());
    EXPECT_EQ(d->heatmap->GetPosition().x, withoutLabels.x + d->leftTree->thickness);
    click(window->showYtreeCheck, true);
    EXPECT_TRUE(d->topTree->IsShown());
    EXPECT_EQ(d->heatmap->GetPosition().y, withoutLabels.y + d->topTree->thickness);

    const int widthWithScale = d->heatmap->width;
    click(window->showScaleCheck, false);
    EXPECT_FALSE(d->scale->IsShown());
    EXPECT_GT(d->heatmap->width, widthWithScale);
}

TEST_F(KarvMainWindowTest, OptionBoxesStoreTheirTicksInTheDisplaySettings)
{
    struct Case {
        wxCheckBox* KarvMainWindow::*box;
        bool DisplaySettings::*field;
    };
    const Case cases[] = {
        {&KarvMainWindow::usePopLabelsCheck, &DisplaySettings::usePopLabels},
        {&KarvMainWindow::perpPopLabelsCheck, &DisplaySettings::perpPopLabels},
        {&KarvMainWindow::showClassificationCheck, &DisplaySettings::showClassification},
        {&KarvMainWindow::showContinentRowsCheck, &DisplaySettings::showContinentRows},
        {&KarvMainWindow::showContinentColsCheck, &DisplaySettings::showContinentCols},
    };
    for (const Case& c : cases) {
        wxCheckBox* box = window->*c.box;
        SCOPED_TRACE(box->GetLabel().utf8_string());
        const bool before = settings().*c.field;
        click(box, !before);
        EXPECT_EQ(settings().*c.field, !before);
        click(box, before);
        EXPECT_EQ(settings().*c.field, before);
    }
}

TEST_F(KarvMainWindowTest, ClassificationBoxAndClassifyMenuShareAnIdButNotAnEvent)
{
    click(window->showClassificationCheck, true);
    EXPECT_TRUE(settings().showClassification);
    // The menu command leaves the box alone.
    choose(window, mainids::kClassifyIndividuals);
    EXPECT_TRUE(window->showClassificationCheck->GetValue());
    EXPECT_TRUE(settings().showClassification);
}

TEST_F(KarvMainWindowTest, RescaleTickReachesTheDataSetOnlyOnceDataIsThere)
{
    click(window->sepcontscaleCheck, true);
    EXPECT_FALSE(first().sepcontscale);
    enter(window->scaleMaxText, "30");
    EXPECT_FALSE(first().sepcontscale);

    displaytest::load(first(), displaytest::continents());
    EXPECT_FALSE(first().sepcontscale);
    enter(window->scaleMaxText, "30");
    EXPECT_TRUE(first().sepcontscale);
    EXPECT_EQ(first().indMatrix.size(), 5u);
    EXPECT_DOUBLE_EQ(settings().scaleMax, 30.0);

    click(window->sepcontscaleCheck, false);
    EXPECT_FALSE(first().sepcontscale);
}

TEST_F(KarvMainWindowTest, ContinentSizeRelaysTheTreeOut)
{
    displaytest::load(first(), displaytest::continents());
    window->viewLoaded(ViewMode::Aggregated);
    enter(window->contsizeText, "4");
    EXPECT_DOUBLE_EQ(first().contsize, 4.0);
    // Two continent cells four cells wide each, then the populations.
    settings().showContinentCols = true;
    window->display->layout(false);
    const std::vector<int>& x = settings().xBounds;
    ASSERT_GE(x.size(), 3u);
    EXPECT_EQ(settings().contsizeFactor, 4);
    EXPECT_GT(x[1] - x[0], 3 * (x.back() - x[x.size() - 2]));
}

TEST_F(KarvMainWindowTest, ADimensionTheDisplayCannotDrawIsRefusedAndTheDisplayStillDraws)
{
    displaytest::load(first(), displaytest::sixInThree());
    window->viewLoaded(ViewMode::Raw);
    window->switchDisplay(true);
    const std::string before = drawnCell(*window, 1, 0);
    ASSERT_NE(before, "255,255,255");

    for (wxTextCtrl* box : {window->wholeXsizeText, window->wholeYsizeText}) {
        std::string caption;
        std::string message;
        wxTEST_DIALOG(enter(box, "40000"), windowtest::MessageBoxAnswer(&caption, &message));
        EXPECT_EQ(caption, "Value refused");
        EXPECT_NE(message.find("from 1 to 16000"), std::string::npos) << message;
    }
    EXPECT_EQ(wholeSize(*window), "1000x900 1000/900");
    EXPECT_EQ(drawnCell(*window, 1, 0), before);

    // Refresh applies the boxes again: nothing is refused any more.
    press(window->refreshButton);
    EXPECT_EQ(wholeSize(*window), "1000x900 1000/900");
    EXPECT_EQ(drawnCell(*window, 1, 0), before);
}

// Tree Width takes every width a tree strip can hold, 1 to 2000. A width
// outside that is refused with the box's range, and the width in force (not
// the one at start) is put back.
TEST_F(KarvMainWindowTest, ATreeWidthFromOneTo2000IsTakenAndAnyOtherIsRefusedWithItsRange)
{
    const struct {
        const char* typed;
        int taken; // 0: refused
    } cases[] = {
        {"1", 1}, {"2", 2}, {"3", 3}, {"50", 50}, {"2000", 2000}, {"0", 0}, {"2001", 0}, {"100000", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        enter(window->treePenWidthText, "7");
        ASSERT_EQ(settings().treePenWidth, 7);
        if (c.taken > 0) {
            enter(window->treePenWidthText, c.typed);
            EXPECT_EQ(textOf(window->treePenWidthText), c.typed);
            EXPECT_EQ(settings().treePenWidth, c.taken);
            continue;
        }
        std::string caption;
        std::string message;
        wxTEST_DIALOG(enter(window->treePenWidthText, c.typed),
                      windowtest::MessageBoxAnswer(&caption, &message));
        EXPECT_EQ(caption, "Value refused");
        EXPECT_EQ(message,
                  "Tree pen width (integer): a whole number from 1 to 2000. The value in force is kept.");
        EXPECT_EQ(textOf(window->treePenWidthText), "7");
        EXPECT_EQ(settings().treePenWidth, 7);
    }
}

TEST_F(KarvMainWindowTest, AScaleMinimumNotBelowTheMaximumIsRefused)
{
    enter(window->scaleMaxText, "10");
    EXPECT_DOUBLE_EQ(settings().scaleMax, 10.0);
    for (const char* typed : {"50", "10"}) {
        SCOPED_TRACE(typed);
        std::string message;
        wxTEST_DIALOG(enter(window->scaleMinText, typed), windowtest::MessageBoxAnswer(nullptr, &message));
        EXPECT_NE(message.find("must be below Scale max (10)"), std::string::npos) << message;
        EXPECT_EQ(textOf(window->scaleMinText), "-1");
        EXPECT_DOUBLE_EQ(settings().scaleMin, -1.0);
    }
    enter(window->scaleMinText, "5");
    EXPECT_DOUBLE_EQ(settings().scaleMin, 5.0);
    // The maximum is refused in the same way, and "no limit" is always taken.
    wxTEST_DIALOG(enter(window->scaleMaxText, "2"),
                  windowtest::MessageBoxAnswer("Value refused", "Scale min (5)"));
    EXPECT_EQ(textOf(window->scaleMaxText), "10");
    EXPECT_DOUBLE_EQ(settings().scaleMax, 10.0);
    enter(window->scaleMaxText, "-1");
    EXPECT_DOUBLE_EQ(settings().scaleMax, -1.0);
    enter(window->scaleMinText, "50");
    EXPECT_DOUBLE_EQ(settings().scaleMin, 50.0);
}

} // namespace
