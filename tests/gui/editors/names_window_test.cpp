// The individual names editor: the grid it opens with, "Accept" and
// "Cancel" seen in the document's names, and its guards.
#include "names_window.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editor_ids.h"
#include "editor_test.h"

using namespace editortest;
using namespace editorids;

namespace {

// kInitial and kNew are the grid's column indices for the read-only current name and the editable
// new name, and every cell access in these tests goes through them.
constexpr int kInitial = NamesWindow::kInitialColumn;
constexpr int kNew = NamesWindow::kNewColumn;

// Opens the names editor on the first document of the shared test window. Accept and Cancel close
// the editor, so a test that needs it again calls open() a second time.
class NamesWindowTest : public EditorWindowTest {
  protected:
    NamesWindow* open()
    {
        // Overwrites both editor and grid, so after a second open() the helpers point at the new
        // window and not the closed one.
        editor = new NamesWindow(&first(), window, wxID_ANY, "Edit Names");
        grid = editor->grid;
        return editor;
    }

    // Reads the names the document holds, not the grid, so each check sees only what Accept
    // actually stored.
    std::vector<std::string> names()
    {
        std::vector<std::string> out;
        for (const wxString& n : first().indnames) {
            out.push_back(n.utf8_string());
        }
        return out;
    }

    NamesWindow* editor = nullptr;
    wxGrid* grid = nullptr;
};

// The fixture's seven individuals listed by index; the display order differs, as the first test
// notes.
const std::vector<std::string> kRowNames = {"C1", "C2", "A", "B", "D", "E", "G"};

TEST_F(NamesWindowTest, ListsEveryIndividualByIndexWithItsNameTwice)
{
    open();
    EXPECT_EQ(editor->GetTitle(), "Edit Names");
    EXPECT_EQ(editor->GetParent(), window);
    EXPECT_EQ(editor->refreshTarget, window);
    ASSERT_EQ(grid->GetNumberCols(), 2);
    // By index, not in the display order C1 C2 E G D A B.
    EXPECT_EQ(column(grid, kInitial), kRowNames);
    EXPECT_EQ(column(grid, kNew), kRowNames);
    for (int r = 0; r < grid->GetNumberRows(); ++r) {
        SCOPED_TRACE(r);
        EXPECT_TRUE(grid->IsReadOnly(r, kInitial));
        EXPECT_FALSE(grid->IsReadOnly(r, kNew));
        // The grey background marks the initial column as the read-only one.
        EXPECT_EQ(rgbOf(grid->GetCellBackgroundColour(r, kInitial)), "230,230,230");
    }
    EXPECT_EQ(grid->GetColLabelValue(kInitial), "     Initial Value     ");
    EXPECT_EQ(grid->GetColLabelValue(kNew), "       New Value       ");
    EXPECT_GE(grid->GetColSize(kInitial), 280);
    EXPECT_GE(grid->GetColSize(kNew), 280);
    EXPECT_EQ(editor->acceptButton->GetId(), kAccept);
    EXPECT_EQ(editor->acceptButton->GetLabel(), "Accept");
    EXPECT_EQ(editor->cancelButton->GetId(), kCancel);
    EXPECT_EQ(editor->cancelButton->GetLabel(), "Cancel");
}

TEST_F(NamesWindowTest, AcceptWritesTheNewColumnAsTypedAndCloses)
{
    open();
    editCell(grid, 2, kNew, "Alpha");
    editCell(grid, 3, kNew, "");      // an empty name is a name
    editCell(grid, 4, kNew, "Alpha"); // and duplicates are allowed
    // Writing into the read-only initial column shows that Accept takes the new names from the new
    // column alone.
    grid->SetCellValue(0, kInitial, "never read back");
    pressButton(editor, kAccept);
    EXPECT_TRUE(isClosed(editor));
    EXPECT_EQ(names(), (std::vector<std::string>{"C1", "C2", "Alpha", "", "Alpha", "E", "G"}));
    // The rest of the program sees the new names.
    EXPECT_EQ(first().getIndName(2), "Alpha");
    // The renamed individual also comes back through getIndName and the member-name list of 2, so
    // the rest of the program reads the same storage.
    EXPECT_EQ(first().getPopMemberNames(2, false), "Alpha,");
}

TEST_F(NamesWindowTest, AcceptWithoutEditsAndCancelChangeNothing)
{
    open();
    pressButton(editor, kAccept);
    EXPECT_EQ(names(), kRowNames);
    open();
    editCell(grid, 0, kNew, "gone");
    pressButton(editor, kCancel);
    EXPECT_TRUE(isClosed(editor));
    EXPECT_EQ(names(), kRowNames);
}

TEST_F(NamesWindowTest, NamesThatCannotBeStoredAreRefused)
{
    open();
    editCell(grid, 1, kNew, "a;b");
    editCell(grid, 2, kNew, "fine");
    editCell(grid, 5, kNew, "<x>");
    editCell(grid, 6, kNew, "two\nlines");
    // Rows 1, 5 and 6 (zero-based) are reported one-based as 2, 6 and 7. The valid "fine" in row 2
    // is not written either, because names() is still unchanged afterwards.
    wxTEST_DIALOG(pressButton(editor, kAccept), MessageBoxAnswer("Invalid names", "row(s) 2, 6, 7."));
    EXPECT_FALSE(isClosed(editor));
    EXPECT_EQ(names(), kRowNames);
    // A comma is storable, unlike a semicolon. Replacing only the three refused cells lets the
    // whole set, including the earlier "fine", go through.
    editCell(grid, 1, kNew, "a,b");
    editCell(grid, 5, kNew, "x");
    editCell(grid, 6, kNew, "two lines");
    pressButton(editor, kAccept);
    EXPECT_TRUE(isClosed(editor));
    EXPECT_EQ(names(), (std::vector<std::string>{"C1", "a,b", "fine", "B", "D", "x", "two lines"}));
}

TEST_F(NamesWindowTest, AcceptRefusesWhenTheDataSetChangedWhileOpen)
{
    open();
    editCell(grid, 6, kNew, "last");
    // Loading another data set under the open editor leaves the document with five names while the
    // grid still has seven rows.
    displaytest::load(first(), displaytest::continents()); // five rows U.. merged: C1 C2 A B D
    const std::vector<std::string> before = names();
    ASSERT_EQ(before.size(), 5u);
    // The refusal keeps the editor open and leaves the freshly loaded names untouched.
    wxTEST_DIALOG(pressButton(editor, kAccept), MessageBoxAnswer("Data changed", "no name was changed"));
    EXPECT_FALSE(isClosed(editor));
    EXPECT_EQ(names(), before);
}

TEST_F(NamesWindowTest, OnlyNamesTheDocumentHoldsAreWritten)
{
    // With only three stored names against seven grid rows, the editor still opens with every row
    // filled, as the next check shows.
    first().indnames.resize(3);
    open();
    // The document's own names are shown while the counts differ.
    EXPECT_EQ(column(grid, kNew), kRowNames);
    for (int r = 0; r < 7; ++r) {
        editCell(grid, r, kNew, "n" + std::to_string(r));
    }
    pressButton(editor, kAccept);
    EXPECT_TRUE(isClosed(editor));
    // Only the three entries the document holds take typed names; the names typed into rows 3 to 6
    // are dropped.
    EXPECT_EQ(names(), (std::vector<std::string>{"n0", "n1", "n2"}));
}

TEST_F(NamesWindowTest, WithoutDataTheGridIsEmptyAndAcceptWritesNothing)
{
    // After newSession there are no individuals, so the grid has no rows and Accept still closes
    // without error.
    window->newSession();
    open();
    EXPECT_EQ(grid->GetNumberRows(), 0);
    pressButton(editor, kAccept);
    EXPECT_TRUE(isClosed(editor));
    EXPECT_TRUE(first().indnames.empty());
}

TEST_F(NamesWindowTest, TypingNamesDownAManyRowGridRaisesNoToolkitCriticals)
{
    constexpr int kRows = 275;
    window->newSession();
    first().usefixed = false; // the rows stand alone
    displaytest::load(first(), manyIndividuals(kRows));
    open();
    // Showing the editor and handling pending events makes the typing below go through a grid that
    // is actually on screen.
    editor->Show();
    wxTheApp->Yield(true);
    ASSERT_EQ(grid->GetNumberRows(), kRows);
    // typeDownColumn returns the output captured while typing, which is then searched for toolkit
    // critical messages.
    const std::string text = typeDownColumn(grid, kNew, [](int r) { return "n" + std::to_string(r); });
    EXPECT_EQ(testsupport::occurrences(text, "Gtk-CRITICAL"), 0) << text.substr(0, 1000);
    const std::vector<std::string> typed = column(grid, kNew);
    // Samples rows 0, 68, 136, 204 and 272, then checks the last row, 274, on its own.
    for (int r = 0; r < kRows; r += 68)
        EXPECT_EQ(typed[static_cast<std::size_t>(r)], "n" + std::to_string(r)) << r;
    EXPECT_EQ(typed.back(), "n274");
}

} // namespace
