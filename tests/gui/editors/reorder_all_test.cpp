// The population order editor as a user drives it: the list it opens with,
// the moves by button and by Ctrl + mouse wheel, "Apply", "Accept" and
// "Cancel" seen in the document's orders and on the display, the double
// click that opens a population's editor, and its guards.
#include "reorder_all.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/weakref.h>

#include "console_capture.h"
#include "editor_test.h"
#include "modal_driver.h"
#include "reorder_ids.h"
#include "reorder_pop.h"

using namespace editortest;
using namespace reorderids;

namespace {

// The editor lists every population of a data set, moves entries in a working order and hands that
// order to the document on Apply or Accept.
class ReorderAllTest : public EditorWindowTest {
  protected:
    // The main window is passed as refresh target, not as parent: the editor is a top-level window
    // with no parent.
    ReorderAll* open(InputData* data = nullptr)
    {
        editor =
            adopt(new ReorderAll(data ? data : &first(), window, wxID_ANY, "Reorder Continents / PCA order"));
        list = editor->listBox;
        return editor;
    }

    // These helpers act on the list directly, as a user's selection would, before a button is
    // pressed.
    void select(int position) { list->SetSelection(position); }
    void press(int id) { pressButton(editor, id); }
    int selected() const { return list->GetSelection(); }

    // The document's population order map as names.
    std::vector<std::string> popOrderNames()
    {
        std::vector<std::string> out;
        for (int p : first().poporder) {
            out.push_back(first().popnames.at(static_cast<std::size_t>(p)).utf8_string());
        }
        return out;
    }

    ReorderAll* editor = nullptr;
    wxListBox* list = nullptr;
};

// Each entry is the population name with its members in brackets; continents carry a "CONTINENT: "
// prefix and open the list.
const std::vector<std::string> kOpeningEntries = {"CONTINENT: C1(C1)", "CONTINENT: C2(C2)", "Pop2(A,B)",
                                                  "D(D)", "Pop4(E,G)"};

TEST_F(ReorderAllTest, ListsTheContinentsFirstWithNamesAndMembers)
{
    open();
    EXPECT_EQ(entries(list), kOpeningEntries);
    EXPECT_EQ(std::vector<std::string>(editor->entryTexts.begin(), editor->entryTexts.end()),
              kOpeningEntries);
    // openOrder is the order read at opening, and workingOrder starts as a copy that the moves
    // change.
    EXPECT_EQ(editor->openOrder, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(editor->workingOrder, editor->openOrder);
    EXPECT_EQ(selected(), wxNOT_FOUND);

    EXPECT_EQ(editor->GetTitle(), "Reorder Continents / PCA order");
    EXPECT_EQ(editor->GetParent(), nullptr);
    EXPECT_EQ(editor->refreshTarget, window);
    EXPECT_EQ(editor->inputData, &first());
    EXPECT_FALSE(editor->ShouldPreventAppExit());
    // built() reports that construction finished without an error; a failed construction is
    // checked further down.
    EXPECT_TRUE(editor->built());
    EXPECT_EQ(list->GetId(), kList);
    EXPECT_EQ(
        list->GetToolTipText(),
        "Order of continental populations that have no tree order; Also order for PCA PLOTTING ONLY of "
        "other populations. Double click to reorder inside a population. Try holding Ctrl and using the "
        "mouse wheel.");

    // Each row checks a button's pointer, id, label and tooltip.
    windowtest::expectButtons(
        {
            {editor->acceptButton, kAccept, "Accept", ""},
            {editor->cancelButton, kCancel, "Cancel", ""},
            {editor->applyButton, kApply, "Apply", ""},
            {editor->upButton, kUp, "Up",
             "Move selected population up by 1.  Try  holding Ctrl and scrolling the mouse wheel up "
             "instead."},
            {editor->downButton, kDown, "Down",
             "Move selected population down by 1.  Try  holding Ctrl and scrolling the mouse wheel down "
             "instead."},
        },
        editor->buttonPanel);
    EXPECT_EQ(windowtest::rowLabels(editor->buttonPanel),
              (std::vector<std::string>{"Accept", "Cancel", "Apply", "Up", "Down"}));
}

TEST_F(ReorderAllTest, ButtonMovesKeepTheContinentsAmongThemselves)
{
    open();
    struct Step {
        int select; // -1: keep the selection
        int button;
        std::vector<int> order;
        int selectedAfter;
    };
    // Trace of the last steps: with position 4 selected, Up swaps it with D, giving {1,0,2,4,3}
    // and selection 3; Up again gives {1,0,4,2,3} and selection 2; a third Up stops because
    // position 1 is a continent.
    const Step steps[] = {
        {1, kDown, {0, 1, 2, 3, 4}, 1}, // the last continent cannot leave its block
        {2, kUp, {0, 1, 2, 3, 4}, 2},   // nor can the first other population enter it
        {1, kUp, {1, 0, 2, 3, 4}, 0},   // the moved entry stays selected
        {-1, kUp, {1, 0, 2, 3, 4}, 0},  // the first entry stops
        {4, kDown, {1, 0, 2, 3, 4}, 4}, // the last entry stops
        {-1, kUp, {1, 0, 2, 4, 3}, 3},  // repeated moves walk the entry along
        {-1, kUp, {1, 0, 4, 2, 3}, 2},  {-1, kUp, {1, 0, 4, 2, 3}, 2}, {-1, kDown, {1, 0, 2, 4, 3}, 3},
    };
    int n = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE("step " + std::to_string(n++));
        if (s.select >= 0) {
            select(s.select);
        }
        press(s.button);
        // getNewOrder returns the working order, which holds population indices by position.
        EXPECT_EQ(editor->getNewOrder(), s.order);
        EXPECT_EQ(selected(), s.selectedAfter);
        // The list shows the entry of each population where the order has it.
        for (std::size_t j = 0; j < s.order.size(); ++j) {
            // entryTexts is indexed by population, so position j must show the text of population
            // order[j].
            EXPECT_EQ(list->GetString(static_cast<unsigned>(j)),
                      editor->entryTexts[static_cast<std::size_t>(s.order[j])]);
        }
    }
    // Nothing reaches the document before "Apply".
    EXPECT_EQ(first().poporder, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(ReorderAllTest, WithNothingSelectedTheMovesDoNothing)
{
    open();
    for (int id : {kUp, kDown}) {
        press(id);
    }
    // Ctrl and the wheel are consumed even with nothing selected, but nothing moves.
    EXPECT_TRUE(turnWheel(list, 120, true));
    EXPECT_EQ(editor->getNewOrder(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(entries(list), kOpeningEntries);
}

TEST_F(ReorderAllTest, CtrlAndTheWheelMoveOnePlacePerTurn)
{
    open();
    struct Turn {
        wxWindow* target;
        int rotation;
        bool ctrl;
        bool consumed;
        std::vector<int> order;
    };
    // With Pop4 selected at position 4: +120 moves it up to 3, again up to 2, 0 counts as down
    // back to 3, and -240 moves one place down to 4; without Ctrl the turn is not consumed and the
    // order stays.
    const Turn turns[] = {
        {list, 120, true, true, {0, 1, 2, 4, 3}},   // forward: up
        {list, 120, true, true, {0, 1, 4, 2, 3}},   //
        {list, 0, true, true, {0, 1, 2, 4, 3}},     // no rotation counts as down
        {list, -240, true, true, {0, 1, 2, 3, 4}},  // one place, however far the turn
        {list, 120, false, false, {0, 1, 2, 3, 4}}, // without Ctrl the list scrolls
        {editor, 120, true, true, {0, 1, 2, 4, 3}}, // the frame moves too
        {editor, -120, false, false, {0, 1, 2, 4, 3}},
    };
    select(4);
    int n = 0;
    for (const Turn& t : turns) {
        SCOPED_TRACE("turn " + std::to_string(n++));
        EXPECT_EQ(turnWheel(t.target, t.rotation, t.ctrl), t.consumed);
        EXPECT_EQ(editor->getNewOrder(), t.order);
    }
}

TEST_F(ReorderAllTest, ApplyHandsTheOrderOverAndTheDisplayFollows)
{
    // The cells are captured before any change, to check afterwards that each cell moved with its
    // individuals.
    const std::vector<std::vector<std::string>> before = cellCentres();
    open();
    select(1);
    press(kUp); // C2 before C1
    select(4);
    press(kUp);
    press(kUp); // Pop4 before Pop2 and D
    press(kApply);

    // continentPops follows the new order, so C2 now comes before C1.
    EXPECT_EQ(first().poporder, (std::vector<int>{1, 0, 4, 2, 3}));
    EXPECT_EQ(popOrderNames(), (std::vector<std::string>{"C2", "C1", "Pop4", "Pop2", "D"}));
    EXPECT_EQ(first().continentPops, (std::vector<int>{1, 0}));
    // The continents move on the display; the others keep the tree's order.
    EXPECT_EQ(shownOrder(), (std::vector<std::string>{"C2", "C1", "E", "G", "D", "A", "B"}));
    EXPECT_FALSE(isClosed(editor));
    EXPECT_EQ(entries(list), (std::vector<std::string>{"CONTINENT: C2(C2)", "CONTINENT: C1(C1)", "Pop4(E,G)",
                                                       "Pop2(A,B)", "D(D)"}));

    // Every cell shows what the cell of its individuals showed before.
    const std::vector<std::vector<std::string>> after = cellCentres();
    ASSERT_EQ(after.size(), 7u);
    // Only the two continents trade places on the display, so new cell i came from old cell
    // was[i]; the other five individuals keep their positions.
    const std::vector<std::size_t> was = {1, 0, 2, 3, 4, 5, 6};
    EXPECT_NE(after, before);
    for (std::size_t i = 0; i < 7; ++i) {
        for (std::size_t j = 0; j < 7; ++j) {
            EXPECT_EQ(after[i][j], before[was[i]][was[j]]) << "cell " << i << "," << j;
        }
    }

    // Applying again hands over the same order; Cancel keeps what was
    // applied.
    press(kApply);
    EXPECT_EQ(first().poporder, (std::vector<int>{1, 0, 4, 2, 3}));
    press(kCancel);
    EXPECT_TRUE(isClosed(editor));
    EXPECT_EQ(first().poporder, (std::vector<int>{1, 0, 4, 2, 3}));
    EXPECT_EQ(shownOrder(), (std::vector<std::string>{"C2", "C1", "E", "G", "D", "A", "B"}));
}

TEST_F(ReorderAllTest, AcceptAppliesAndClosesCancelOnlyCloses)
{
    open();
    select(1);
    press(kUp);
    // Cancel without Apply writes nothing: the move of C2 before C1 is dropped.
    press(kCancel);
    EXPECT_TRUE(isClosed(editor));
    EXPECT_EQ(first().poporder, (std::vector<int>{0, 1, 2, 3, 4}));

    open();
    select(1);
    press(kUp);
    press(kAccept);
    EXPECT_TRUE(isClosed(editor));
    EXPECT_EQ(first().poporder, (std::vector<int>{1, 0, 2, 3, 4}));
    EXPECT_EQ(first().continentPops, (std::vector<int>{1, 0}));
}

TEST_F(ReorderAllTest, DoubleClickOpensTheEditorOfTheSelectedEntrysPopulation)
{
    open();
    select(4);
    press(kUp);
    press(kUp);
    press(kApply); // Pop4 now at position 2

    struct Click {
        wxWindow* target;
        wxEventType type;
    };
    // The editor opens from a double click on the list and from one on the frame itself.
    const Click clicks[] = {{list, wxEVT_LISTBOX_DCLICK}, {editor, wxEVT_LEFT_DCLICK}};
    for (const Click& c : clicks) {
        SCOPED_TRACE(c.target == list ? "on the list" : "on the frame");
        // Position 2 is resolved through the applied order to population 4.
        select(2);
        if (c.type == wxEVT_LEFT_DCLICK) {
            wxMouseEvent event(wxEVT_LEFT_DCLICK);
            event.SetEventObject(editor);
            editor->ProcessWindowEvent(event);
        } else {
            wxCommandEvent event(wxEVT_LISTBOX_DCLICK, kList);
            event.SetEventObject(list);
            event.SetInt(2);
            list->ProcessWindowEvent(event);
        }
        const std::vector<ReorderPop*> opened = openWindows<ReorderPop>();
        ASSERT_EQ(opened.size(), 1u);
        ReorderPop* pop = opened.front();
        // The population editor's title and popIndex name the population that position 2 holds
        // now, not the one it held when the list opened.
        EXPECT_EQ(pop->GetTitle(), "Edit population: Pop4");
        EXPECT_EQ(pop->popIndex, 4);
        EXPECT_EQ(pop->refreshTarget, window);
        EXPECT_EQ(pop->GetParent(), nullptr);
        EXPECT_TRUE(pop->IsShown());
        EXPECT_EQ(entries(pop->listBox), (std::vector<std::string>{"E", "G"}));
        // Closing it before the next click keeps the count of open population editors at one.
        pop->Close(true);
    }

    // Nothing selected: nothing opens.
    list->SetSelection(wxNOT_FOUND);
    wxCommandEvent event(wxEVT_LISTBOX_DCLICK, kList);
    event.SetEventObject(list);
    list->ProcessWindowEvent(event);
    EXPECT_TRUE(openWindows<ReorderPop>().empty());
}

TEST_F(ReorderAllTest, TheDoubleClickTellsTheOwnerOfTheWindowsItOpens)
{
    open();
    std::vector<wxTopLevelWindow*> told;
    // onWindowOpened is told of every window the editor opens, here the population editor of D.
    editor->onWindowOpened = [&](wxTopLevelWindow* w) { told.push_back(w); };
    select(3);
    // openPopulationEditors takes the entry text of position 3, "D(D)".
    editor->openPopulationEditors(list->GetString(3));
    const std::vector<ReorderPop*> opened = openWindows<ReorderPop>();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(told, (std::vector<wxTopLevelWindow*>{opened.front()}));
    EXPECT_EQ(opened.front()->GetTitle(), "Edit population: D");
    // The main window takes over the opened editor.
    window->adoptDetached(opened.front());
}

TEST_F(ReorderAllTest, WithoutATreeItSaysSoAndAcceptStillCloses)
{
    open();
    window->newSession(); // drops data and tree, keeps the population lists
    ASSERT_EQ(first().poporder.size(), 5u);
    select(1);
    press(kUp);
    // Apply without a tree warns and keeps the stored order, and the window stays open.
    wxTEST_DIALOG(press(kApply), MessageBoxAnswer("Nothing to reorder", "no data or no tree"));
    EXPECT_EQ(first().poporder, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_FALSE(isClosed(editor));

    select(2);
    // Opening a population editor is refused for the same reason.
    wxTEST_DIALOG(editor->openPopulationEditors(list->GetString(2)),
                  MessageBoxAnswer("Nothing to reorder", "no data or no tree"));
    EXPECT_TRUE(openWindows<ReorderPop>().empty());

    // Accept shows the same warning but still closes the window.
    wxTEST_DIALOG(press(kAccept), MessageBoxAnswer("Nothing to reorder", "no data or no tree"));
    EXPECT_TRUE(isClosed(editor));
    EXPECT_EQ(first().poporder, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(ReorderAllTest, OnADataSetWithoutDataTheListIsEmpty)
{
    open(&second());
    // The second data set has no data, so its list is empty and Up and Down have nothing to move.
    EXPECT_EQ(list->GetCount(), 0u);
    press(kUp);
    press(kDown);
    wxTEST_DIALOG(press(kApply), MessageBoxAnswer("Nothing to reorder", "no data or no tree"));
    EXPECT_TRUE(second().poporder.empty());
}

TEST_F(ReorderAllTest, AnOrderOfOtherPopulationsIsRefused)
{
    open();
    select(4);
    press(kUp);
    // A new tree with four populations arrives while the window is open.
    displaytest::DataSetFiles files = fivePopulations();
    files.pops = "(C1)(C2)(A,B,D)(E,G)";
    files.newick = "((A:1e-05,(B:1e-05,D:1e-05):0.5):0.5,(E:1e-05,G:1e-05):1);";
    // The new tree has four populations, while the working order still holds five positions.
    displaytest::load(first(), files);
    const std::vector<int> order = first().poporder;
    ASSERT_EQ(order.size(), 4u);
    const std::vector<std::string> shown = shownOrder();

    // An order of other populations is refused; the list is rebuilt from what is loaded.
    wxTEST_DIALOG(
        press(kApply),
        MessageBoxAnswer("Populations changed", "nothing was applied. The window now shows what is loaded."));
    EXPECT_EQ(first().poporder, order);
    EXPECT_EQ(shownOrder(), shown);
    EXPECT_FALSE(isClosed(editor));
    // The list stands for the populations loaded now, and Accept takes it.
    EXPECT_EQ(entries(list), (std::vector<std::string>{"CONTINENT: C1(C1)", "CONTINENT: C2(C2)",
                                                       "Pop2(A,B,D)", "Pop3(E,G)"}));
    // After the rebuild Accept applies the loaded order, so nothing changes and the window closes.
    pressButton(editor, kAccept);
    EXPECT_TRUE(isClosed(editor));
    EXPECT_EQ(first().poporder, order);
    EXPECT_EQ(shownOrder(), shown);
}

TEST_F(ReorderAllTest, AnErrorOfTheDocumentIsReportedAndTheWindowStaysOpen)
{
    open();
    // A continent that has lost its node in the tree.
    first().popNodes[1] = -1;
    select(1);
    press(kUp);
    testsupport::ConsoleCapture console;
    // The error shows in a box and on standard error, the window stays open and the stored order
    // is kept.
    wxTEST_DIALOG(press(kAccept), MessageBoxAnswer("Error", "continent"));
    EXPECT_FALSE(isClosed(editor));
    EXPECT_EQ(first().poporder, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_NE(console.errText().find("continent"), std::string::npos) << console.errText();
}

TEST_F(ReorderAllTest, AHalfBuiltEditorReportsTheErrorAndClosesItself)
{
    // Position 5 then names population 9, which does not exist, so building the list fails.
    first().poporder.push_back(9); // a position naming no population
    testsupport::ConsoleCapture console;
    // The construction error shows in a box; the editor is left unbuilt and closes itself.
    wxTEST_DIALOG(open(), MessageBoxAnswer("Error", "invalid pop index"));
    EXPECT_FALSE(editor->built());
    EXPECT_TRUE(isClosed(editor));
}

} // namespace
