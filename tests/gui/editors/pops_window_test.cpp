// The population names editor: the grid it opens with, "Guess", "Accept"
// and "Cancel" seen in the document's names, and its guards.
#include "pops_window.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editor_ids.h"
#include "editor_test.h"
#include "modal_driver.h"
#include "reorder_all.h"
#include "reorder_ids.h"

using namespace editortest;
using namespace editorids;

namespace {

// Columns are addressed through the window's own constants, so these checks follow the grid's
// layout rather than fixed numbers.
constexpr int kInitial = PopsWindow::kInitialColumn;
constexpr int kNew = PopsWindow::kNewColumn;
constexpr int kMembers = PopsWindow::kMembersColumn;

// Each test builds the editor on the first data set with the main window as parent, then reads the
// document back to see what Accept or Cancel wrote.
class PopsWindowTest : public EditorWindowTest {
  protected:
    PopsWindow* open()
    {
        // Every call replaces editor and grid, so after a reopen the checks look at the newest
        // window only.
        editor = new PopsWindow(&first(), window, wxID_ANY, "Edit Populations");
        grid = editor->grid;
        return editor;
    }

    // Names come out in storage order (population index), not display order, as UTF-8 strings so
    // they compare with kNames.
    std::vector<std::string> popNames()
    {
        std::vector<std::string> out;
        for (const wxString& n : first().popnames) {
            out.push_back(n.utf8_string());
        }
        return out;
    }

    PopsWindow* editor = nullptr;
    wxGrid* grid = nullptr;
};

// Storage order of the fixture's populations: index 2 is Pop2 with members A,B and index 4 is Pop4
// with E,G.
const std::vector<std::string> kNames = {"C1", "C2", "Pop2", "D", "Pop4"};

TEST_F(PopsWindowTest, ListsThePopulationsThroughTheOrderMapWithTheirMembers)
{
    // poporder maps display row to population index: row 0 shows population 1 (C2), row 2 shows
    // population 4 (Pop4, members E,G), row 4 shows population 2 (Pop2).
    first().poporder = {1, 0, 4, 3, 2};
    open();
    EXPECT_EQ(editor->GetTitle(), "Edit Populations");
    EXPECT_EQ(editor->GetParent(), window);
    EXPECT_EQ(editor->refreshTarget, window);
    ASSERT_EQ(grid->GetNumberCols(), 3);
    EXPECT_EQ(column(grid, kInitial), (std::vector<std::string>{"C2", "C1", "Pop4", "D", "Pop2"}));
    EXPECT_EQ(column(grid, kNew), column(grid, kInitial));
    // A continent's only member has the continent's own name, so its member cell repeats the name.
    EXPECT_EQ(column(grid, kMembers), (std::vector<std::string>{"C2", "C1", "E,G", "D", "A,B"}));
    for (int r = 0; r < grid->GetNumberRows(); ++r) {
        SCOPED_TRACE(r);
        // Only the New Value column is editable; the two reference columns are read-only and
        // greyed.
        for (int c : {kInitial, kMembers}) {
            EXPECT_TRUE(grid->IsReadOnly(r, c));
            EXPECT_EQ(rgbOf(grid->GetCellBackgroundColour(r, c)), "230,230,230");
        }
        EXPECT_FALSE(grid->IsReadOnly(r, kNew));
    }
    EXPECT_EQ(grid->GetColLabelValue(kInitial), "     Initial Value     ");
    EXPECT_EQ(grid->GetColLabelValue(kNew), "       New Value       ");
    EXPECT_EQ(grid->GetColLabelValue(kMembers), "Constituent Individuals");
    EXPECT_EQ(grid->GetToolTipText(),
              "Enter the new population labels.  The individuals are shown on the right for reference.");
    EXPECT_EQ(editor->guessButton->GetToolTipText(),
              "Infer populations based on keeping unique values after removing all numbers from individual "
              "names.");
    EXPECT_EQ(windowtest::rowLabels(editor->buttonPanel),
              (std::vector<std::string>{"Accept", "Cancel", "Guess"}));
}

TEST_F(PopsWindowTest, GuessFillsTheRowsOfSingleIndividualsAndStopsAtTheLastRow)
{
    first().indnames = {"Cont1", "Cont2", "A1", "A2", "D-1", "E1", "G.1"};
    open();
    // Display positions 0 and 1 show continents: rows 0 and 1 keep their
    // names. Positions 5 and 6 lie beyond the grid's five rows.
    pressButton(editor, kGuess);
    // Row 2 is Pop2 with A1 and A2, which reduce to the single value "A"; row 4 is Pop4 with E1
    // and G.1, which keep two values joined as "E,G".
    EXPECT_EQ(column(grid, kNew), (std::vector<std::string>{"C1", "C2", "A", "D", "E,G"}));
    // Guess only fills the grid; the document changes on Accept.
    EXPECT_EQ(popNames(), kNames); // nothing written yet
    pressButton(editor, kAccept);
    EXPECT_EQ(popNames(), (std::vector<std::string>{"C1", "C2", "A", "D", "E,G"}));
}

TEST_F(PopsWindowTest, GuessWithoutDataChangesNothing)
{
    window->newSession(); // keeps the population lists
    open();
    // The population lists survive the new session, so the grid still has its five rows although
    // there is no data to guess from.
    ASSERT_EQ(grid->GetNumberRows(), 5);
    pressButton(editor, kGuess);
    EXPECT_EQ(column(grid, kNew), kNames);
}

TEST_F(PopsWindowTest, AcceptWritesThroughTheOrderMapAndCloses)
{
    first().poporder = {1, 0, 4, 3, 2};
    open();
    // Edits go through the order map: row 0 writes population 1 ("second"), row 2 population 4
    // (""), row 4 population 2 ("D"), giving {"C1","second","D","D",""}.
    editCell(grid, 0, kNew, "second");
    editCell(grid, 2, kNew, "");  // an empty name is a name
    editCell(grid, 4, kNew, "D"); // and duplicates are allowed
    pressButton(editor, kAccept);
    EXPECT_TRUE(isClosed(editor));
    EXPECT_EQ(popNames(), (std::vector<std::string>{"C1", "second", "D", "D", ""}));

    // A reopened window shows the names written before, and Accept with no edit writes them back
    // unchanged.
    open();
    pressButton(editor, kAccept); // no edit: nothing changes
    EXPECT_EQ(popNames(), (std::vector<std::string>{"C1", "second", "D", "D", ""}));
    open();
    editCell(grid, 0, kNew, "gone");
    // Cancel drops the pending edit of row 0.
    pressButton(editor, kCancel);
    EXPECT_TRUE(isClosed(editor));
    EXPECT_EQ(popNames(), (std::vector<std::string>{"C1", "second", "D", "D", ""}));
}

TEST_F(PopsWindowTest, RowsKeepTheirPopulationsWhenTheOrderMapChangesWhileOpen)
{
    // With the identity order, row 2 is Pop2 and row 4 is Pop4.
    open();
    editCell(grid, 2, kNew, "AB");
    editCell(grid, 4, kNew, "EG");
    // The population order editor moves Pop4 before Pop2 meanwhile.
    auto* order = adopt(new ReorderAll(&first(), window, wxID_ANY, "Reorder Continents / PCA order"));
    // Moving position 4 up twice makes the order {0,1,4,2,3}.
    order->listBox->SetSelection(4);
    pressButton(order, reorderids::kUp);
    pressButton(order, reorderids::kUp);
    pressButton(order, reorderids::kAccept);
    ASSERT_EQ(first().poporder, (std::vector<int>{0, 1, 4, 2, 3}));
    // Each row keeps the population it showed at opening: "AB" lands in population 2 and "EG" in
    // population 4, whatever the order has become.
    pressButton(editor, kAccept);
    EXPECT_EQ(popNames(), (std::vector<std::string>{"C1", "C2", "AB", "D", "EG"}));
    // With true, position 2 is resolved through the new order to population 4, which now holds
    // "EG".
    EXPECT_EQ(first().getPopName(2, true), "EG");
}

TEST_F(PopsWindowTest, NamesThatCannotBeStoredAreRefused)
{
    open();
    // The message numbers rows from 1, so grid rows 1 and 3 appear as "row(s) 2, 4."; the valid
    // "ok" in row 4 is not written either.
    editCell(grid, 1, kNew, "x;y");
    editCell(grid, 3, kNew, "<D>");
    editCell(grid, 4, kNew, "ok");
    wxTEST_DIALOG(pressButton(editor, kAccept), MessageBoxAnswer("Invalid names", "row(s) 2, 4."));
    EXPECT_FALSE(isClosed(editor));
    // A refusal writes nothing and leaves the window open for correction.
    EXPECT_EQ(popNames(), kNames);
}

TEST_F(PopsWindowTest, AcceptRefusesWhenThePopulationsChangedWhileOpen)
{
    open();
    editCell(grid, 4, kNew, "last");
    // A four-population data set loaded while the window is open leaves its five rows stale.
    displaytest::DataSetFiles files = fivePopulations();
    files.pops = "(C1)(C2)(A,B,D)(E,G)";
    files.newick = "((A:1e-05,(B:1e-05,D:1e-05):0.5):0.5,(E:1e-05,G:1e-05):1);";
    displaytest::load(first(), files);
    const std::vector<std::string> before = popNames();
    ASSERT_EQ(before.size(), 4u);
    // Accept sees that the populations changed and refuses, writing no name at all.
    wxTEST_DIALOG(pressButton(editor, kAccept),
                  MessageBoxAnswer("Populations changed", "no name was changed"));
    EXPECT_FALSE(isClosed(editor));
    EXPECT_EQ(popNames(), before);
}

} // namespace
