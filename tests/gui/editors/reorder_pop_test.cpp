// The individual order editor as a user drives it: the members it lists,
// the moves, "Apply" and "Accept" seen in the tree's order and on the
// display, and its guards.
#include "reorder_pop.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console_capture.h"
#include "editor_test.h"
#include "reorder_ids.h"

using namespace editortest;
using namespace reorderids;

namespace {

// Each test opens the member editor of one population, with the display as refresh target and the
// population's name in the title.
class ReorderPopTest : public EditorWindowTest {
  protected:
    ReorderPop* open(int pop)
    {
        editor = adopt(new ReorderPop(pop, &first(), window->display, wxID_ANY,
                                      "Edit population: " + first().getPopName(pop, false)));
        list = editor->listBox;
        return editor;
    }

    void press(int id) { pressButton(editor, id); }

    ReorderPop* editor = nullptr;
    wxListBox* list = nullptr;
};

TEST_F(ReorderPopTest, ListsThePopulationsMembersByName)
{
    // Individual 5 is a member of Pop4, so its edited name shows as the first entry.
    first().indnames[5] = "Eve"; // an edited name shows
    open(4);
    EXPECT_EQ(entries(list), (std::vector<std::string>{"Eve", "G"}));
    // The orders hold individual indices: Pop4's members are individuals 5 and 6.
    EXPECT_EQ(editor->openOrder, (std::vector<int>{5, 6}));
    EXPECT_EQ(editor->workingOrder, editor->openOrder);
    EXPECT_EQ(editor->popIndex, 4);
    EXPECT_EQ(editor->GetTitle(), "Edit population: Pop4");
    EXPECT_EQ(editor->GetParent(), nullptr);
    EXPECT_EQ(editor->refreshTarget, window->display);
    EXPECT_FALSE(editor->ShouldPreventAppExit());
    EXPECT_EQ(list->GetId(), kList);
    EXPECT_EQ(list->GetToolTipText(), "Order of individuals. Try holding Ctrl and using the mouse wheel.");
    // The button texts speak of a population, as in the population editor.
    EXPECT_EQ(
        editor->upButton->GetToolTipText(),
        "Move selected population up by 1.  Try  holding Ctrl and scrolling the mouse wheel up instead.");
    EXPECT_EQ(
        editor->downButton->GetToolTipText(),
        "Move selected population down by 1.  Try  holding Ctrl and scrolling the mouse wheel down instead.");
    EXPECT_EQ(editor->applyButton->GetId(), kApply);
    EXPECT_EQ(editor->acceptButton->GetId(), kAccept);
}

TEST_F(ReorderPopTest, MovesRunBetweenTheEndsOfTheList)
{
    open(2);
    struct Step {
        int select;
        int button;
        std::vector<int> order;
        int selectedAfter;
    };
    // Pop2 holds individuals 2 and 3 (A, B): moves at either end do nothing, Up from position 1
    // gives {3,2} with the selection on 0, and Down then Up walk it back and forth.
    const Step steps[] = {
        {0, kUp, {2, 3}, 0},    {1, kDown, {2, 3}, 1}, {1, kUp, {3, 2}, 0},
        {-1, kDown, {2, 3}, 1}, {-1, kUp, {3, 2}, 0},
    };
    int n = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE("step " + std::to_string(n++));
        if (s.select >= 0) {
            list->SetSelection(s.select);
        }
        press(s.button);
        EXPECT_EQ(editor->getNewOrder(), s.order);
        EXPECT_EQ(list->GetSelection(), s.selectedAfter);
    }
    EXPECT_EQ(entries(list), (std::vector<std::string>{"B", "A"}));
    list->SetSelection(1);
    // With B, A shown, the Ctrl wheel moves position 1 up and restores {2,3}; without Ctrl the
    // turn is not consumed.
    EXPECT_TRUE(turnWheel(list, 120, true));
    EXPECT_EQ(editor->getNewOrder(), (std::vector<int>{2, 3}));
    EXPECT_FALSE(turnWheel(list, -120, false));
    EXPECT_EQ(editor->getNewOrder(), (std::vector<int>{2, 3}));
    // Nothing reaches the tree before "Apply".
    EXPECT_EQ(first().getPopMembers(2, false), (std::vector<int>{2, 3}));
}

TEST_F(ReorderPopTest, ApplyRebuildsThePopulationsPartOfTheTreeAndTheDisplayFollows)
{
    const std::vector<std::vector<std::string>> before = cellCentres();
    // The population order is saved first, to show that reordering members leaves it alone.
    const std::vector<int> popOrder = first().poporder;
    open(2);
    list->SetSelection(1);
    press(kUp); // B before A
    press(kApply);
    // Apply rebuilds only Pop2's part of the tree: its members become {3,2}, and B and A trade the
    // last two places on the display.
    EXPECT_EQ(first().getPopMembers(2, false), (std::vector<int>{3, 2}));
    EXPECT_EQ(shownOrder(), (std::vector<std::string>{"C1", "C2", "E", "G", "D", "B", "A"}));
    EXPECT_EQ(first().poporder, popOrder);
    EXPECT_FALSE(isClosed(editor));

    const std::vector<std::vector<std::string>> after = cellCentres();
    // Only the last two individuals swap, so new cell 5 was cell 6 and cell 6 was cell 5.
    const std::vector<std::size_t> was = {0, 1, 2, 3, 4, 6, 5};
    EXPECT_NE(after, before);
    for (std::size_t i = 0; i < after.size(); ++i) {
        for (std::size_t j = 0; j < after.size(); ++j) {
            EXPECT_EQ(after[i][j], before[was[i]][was[j]]) << "cell " << i << "," << j;
        }
    }

    // The same order again gives the same tree; Accept closes.
    press(kAccept);
    EXPECT_TRUE(isClosed(editor));
    EXPECT_EQ(shownOrder(), (std::vector<std::string>{"C1", "C2", "E", "G", "D", "B", "A"}));
}

TEST_F(ReorderPopTest, CancelKeepsWhatWasApplied)
{
    open(4);
    // Applying E after G makes the display show G, E; the next move back is cancelled, so G, E
    // stays.
    list->SetSelection(0);
    press(kDown);
    press(kApply);
    list->SetSelection(0);
    press(kDown);
    press(kCancel);
    EXPECT_TRUE(isClosed(editor));
    EXPECT_EQ(shownOrder(), (std::vector<std::string>{"C1", "C2", "G", "E", "D", "A", "B"}));
}

TEST_F(ReorderPopTest, ASingleMemberCannotMoveAndApplyKeepsTheTree)
{
    // Pop3 has one member, D (individual 4), so Up and Down cannot move it.
    open(3);
    EXPECT_EQ(entries(list), (std::vector<std::string>{"D"}));
    list->SetSelection(0);
    press(kUp);
    press(kDown);
    EXPECT_EQ(editor->getNewOrder(), (std::vector<int>{4}));
    // Apply of the single-member order leaves the tree's individual order unchanged.
    const std::vector<int> order = first().treeIndOrder;
    press(kApply);
    EXPECT_EQ(first().treeIndOrder, order);
}

TEST_F(ReorderPopTest, WithoutATreeItSaysSoAndAcceptStillCloses)
{
    open(2);
    list->SetSelection(1);
    press(kUp);
    // The tree is dropped while the editor is open, after a move was made.
    first().clearTree();
    wxTEST_DIALOG(press(kApply), MessageBoxAnswer("Nothing to reorder", "no data or no tree"));
    EXPECT_FALSE(isClosed(editor));
    wxTEST_DIALOG(press(kAccept), MessageBoxAnswer("Nothing to reorder", "no data or no tree"));
    EXPECT_TRUE(isClosed(editor));
}

TEST_F(ReorderPopTest, AnOrderOfOtherMembersIsRefused)
{
    open(2);
    list->SetSelection(1);
    press(kUp);
    // A new tree in which population 2 holds other individuals.
    displaytest::DataSetFiles files = fivePopulations();
    // Population 2 now holds A, B and D, so the working order of two members does not fit.
    files.pops = "(C1)(C2)(A,B,D)(E)(G)";
    files.newick = "((A:1e-05,(B:1e-05,D:1e-05):0.5):0.5,(E:1e-05,G:1e-05):1);";
    displaytest::load(first(), files);
    ASSERT_EQ(first().getPopMembers(2, false).size(), 3u);
    const std::vector<std::string> shown = shownOrder();

    testsupport::ConsoleCapture console;
    wxTEST_DIALOG(
        press(kApply),
        MessageBoxAnswer("Population changed", "nothing was applied. The window now shows what is loaded."));
    EXPECT_EQ(shownOrder(), shown);
    // The refusal shows only in the box, with nothing on standard error.
    EXPECT_EQ(console.errText(), "");
    EXPECT_FALSE(isClosed(editor));
    // The list holds the population's members now, and Accept takes it.
    EXPECT_EQ(entries(list), (std::vector<std::string>{"A", "B", "D"}));
    pressButton(editor, kAccept);
    EXPECT_TRUE(isClosed(editor));
    EXPECT_EQ(shownOrder(), shown);
}

TEST_F(ReorderPopTest, APopulationThatDoesNotExistIsReportedAndTheEditorClosesItself)
{
    testsupport::ConsoleCapture console;
    // Population 7 does not exist, so construction reports "invalid pop index", is left unbuilt
    // and closes itself.
    wxTEST_DIALOG(editor = adopt(new ReorderPop(7, &first(), window, wxID_ANY, "Edit population: ?")),
                  MessageBoxAnswer("Error", "invalid pop index"));
    EXPECT_FALSE(editor->built());
    EXPECT_TRUE(isClosed(editor));
    // Standard error names getPopNode as the failing lookup.
    EXPECT_NE(console.errText().find("getPopNode"), std::string::npos) << console.errText();
}

} // namespace
