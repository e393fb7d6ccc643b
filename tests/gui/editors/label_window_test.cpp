// The classification editor as a user drives it: the grid it opens with,
// label edits, the colour chooser, "New Colours", "Guess" and "Accept" seen
// in the document, the display settings and the label strips' boxes, and
// its guards.
#include "label_window.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/textctrl.h>

#include "console_capture.h"
#include "data.h"
#include "display_settings.h"
#include "editor_ids.h"
#include "editor_test.h"
#include "modal_driver.h"
#include "reorder_ids.h"
#include "reorder_pop.h"
#include "rng.h"
#include "show_labels.h"
#include "stderr_capture.h"

using namespace editortest;
using namespace editorids;

namespace {

// Column indices of the editor's grid; the tests read and write cells through these rather than
// fixed numbers.
constexpr int kName = LabelWindow::kNameColumn;
constexpr int kLabel = LabelWindow::kLabelColumn;
constexpr int kColour = LabelWindow::kColourColumn;

// Each test builds its own classification editor over the fixture's first data set; `editor` and
// `grid` always point at the most recently opened one.
class LabelWindowTest : public EditorWindowTest {
  protected:
    // Rows are filled when the editor is built, so tests change data and settings first and call
    // this afterwards; calling it again opens a second editor and repoints `editor` and `grid` at
    // it.
    LabelWindow* open()
    {
        editor = new LabelWindow(&first(), window->display, window, wxID_ANY, "C Individuals");
        grid = editor->grid;
        return editor;
    }

    // Writes the label column from row 0 downwards and leaves any later rows alone. SetCellValue
    // sends no cell-changed event, so unlike editCell it draws or copies no colours.
    void setLabels(const std::vector<std::string>& labels)
    {
        for (std::size_t r = 0; r < labels.size(); ++r) {
            grid->SetCellValue(static_cast<int>(r), kLabel, wxString::FromUTF8(labels[r]));
        }
    }

    // A row's colour lives in the background of its colour cell, not in its text, which stays
    // empty; each one is returned as an "r,g,b" string in row order.
    std::vector<std::string> colours() const
    {
        std::vector<std::string> out;
        for (int r = 0; r < grid->GetNumberRows(); ++r) {
            out.push_back(rgbOf(grid->GetCellBackgroundColour(r, kColour)));
        }
        return out;
    }

    // The next `count` random colours after the random source is seeded
    // with 0, as the editor draws them.
    static std::vector<std::string> seededColours(int count)
    {
        // Seeding, drawing and then seeding again means the editor's next draws repeat this list.
        // For example, seededColours(2) gives the two colours New Colours hands out to the first
        // two labels that need one.
        initRng(true);
        std::vector<std::string> out;
        for (int i = 0; i < count; ++i) {
            out.push_back(rgbOf(LabelWindow::randomColour()));
        }
        initRng(true);
        return out;
    }

    // Replaces the colour chooser: it answers `answer` and records the
    // colour it was opened with.
    void answerChooser(std::optional<wxColour> answer)
    {
        // Stands in for the modal colour dialog. An empty optional plays a cancelled choice.
        // `answer` is captured by value, so each call of answerChooser fixes its own reply.
        editor->chooseColour = [this, answer](wxWindow* parent, const wxColour& start) {
            ++chooserOpened;
            EXPECT_EQ(parent, editor);
            chooserStart = rgbOf(start);
            return answer;
        };
    }

    // The fields below belong to the fixture: chooserOpened counts calls across every replacement,
    // and chooserStart keeps the colour the latest call started from.
    LabelWindow* editor = nullptr;
    wxGrid* grid = nullptr;
    int chooserOpened = 0;
    std::string chooserStart;
};

// Names in display order. The data stores the same individuals as C1 C2 A B D E G.
const std::vector<std::string> kShownNames = {"C1", "C2", "E", "G", "D", "A", "B"};
// Continents get white from New Colours and Guess; an individual with no stored colour shows
// black.
const std::string kWhite = "255,255,255";
const std::string kBlack = "0,0,0";

TEST_F(LabelWindowTest, RowsFollowTheDisplayOrderWithTheStoredClassification)
{
    // Stored by individual (rows C1 C2 A B D E G).
    first().classificationlabels = {"x", "y", "z"};
    first().classificationindex = {0, 1, 2, 2, 0, 1, 7}; // G's entry names no label
    const std::vector<wxColour> stored = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0},
                                          {5, 0, 0}, {6, 0, 0}, {7, 0, 0}};
    settings().classificationColours = stored;
    open();

    EXPECT_EQ(editor->GetTitle(), "C Individuals");
    EXPECT_EQ(editor->GetParent(), window);
    EXPECT_EQ(editor->refreshTarget, window);
    EXPECT_EQ(editor->display, window->display);
    ASSERT_EQ(grid->GetNumberRows(), 7);
    ASSERT_EQ(grid->GetNumberCols(), 3);
    EXPECT_EQ(column(grid, kName), kShownNames);
    // Row 2 shows E, individual 5, whose index 1 gives "y". Row 3 shows G, whose index 7 lies past
    // the three labels, so its cell is empty.
    EXPECT_EQ(column(grid, kLabel), (std::vector<std::string>{"x", "y", "y", "", "x", "z", "z"}));
    EXPECT_EQ(column(grid, kColour), std::vector<std::string>(7, ""));
    // Colours follow the individual too: row 2 (E) shows stored[5], which is "6,0,0".
    EXPECT_EQ(colours(),
              (std::vector<std::string>{"1,0,0", "2,0,0", "6,0,0", "7,0,0", "5,0,0", "3,0,0", "4,0,0"}));
    // rowOrder maps each row to the individual it shows, so row 5 maps to 2 (A).
    EXPECT_EQ(editor->rowOrder, (std::vector<int>{0, 1, 5, 6, 4, 2, 3}));
    for (int r = 0; r < 7; ++r) {
        SCOPED_TRACE(r);
        EXPECT_TRUE(grid->IsReadOnly(r, kName));
        EXPECT_FALSE(grid->IsReadOnly(r, kLabel));
        EXPECT_TRUE(grid->IsReadOnly(r, kColour));
        // Only the label column can be edited; the name column is greyed.
        EXPECT_EQ(rgbOf(grid->GetCellBackgroundColour(r, kName)), "230,230,230");
    }
    EXPECT_EQ(grid->GetColLabelValue(kName), "         Name         ");
    EXPECT_EQ(grid->GetColLabelValue(kLabel), "         Label        ");
    EXPECT_EQ(grid->GetColLabelValue(kColour), "         Colour       ");
    for (int c = 0; c < 3; ++c) {
        EXPECT_GE(grid->GetColSize(c), 280) << "column " << c;
    }

    // Each entry gives a button's pointer, id, label and tooltip; an empty tooltip expects none.
    windowtest::expectButtons({
        {editor->acceptButton, kAccept, "Accept", ""},
        {editor->cancelButton, kCancel, "Cancel", ""},
        {editor->guessButton, kGuess, "Guess",
         "Infer labels based on removing all numbers from individual names"},
        {editor->newColoursButton, kNewColours, "New Colours",
         "Generate new, random colours for all populations"},
    });
    EXPECT_EQ(grid->GetToolTipText(),
              "Set labels manually in the label column.  Choose colours for a population "
              "by clicking in the right column.");
}

TEST_F(LabelWindowTest, AnIndividualWithoutAStoredColourIsBlack)
{
    open();
    EXPECT_EQ(colours(), std::vector<std::string>(7, kBlack));
    EXPECT_EQ(column(grid, kLabel), std::vector<std::string>(7, ""));

    // Rows C1 C2 A B D E G, shown as C1 C2 E G D A B: only A has a colour.
    settings().classificationColours = {{0, 0, 0}, {0, 0, 0}, {9, 9, 9}};
    open();
    EXPECT_EQ(colours(), (std::vector<std::string>{kBlack, kBlack, kBlack, kBlack, kBlack, "9,9,9", kBlack}));
}

TEST_F(LabelWindowTest, AnEditedLabelTakesTheColourOfAnotherRowWithIt)
{
    open();
    setLabels({"", "", "p", "q", "r", "s", "t"});
    grid->SetCellBackgroundColour(5, kColour, wxColour(50, 60, 70));
    // Row 2 is labelled like row 5, which lies below it.
    editCell(grid, 2, kLabel, "s");
    EXPECT_EQ(rgbOf(grid->GetCellBackgroundColour(2, kColour)), "50,60,70");

    // A label no other row has: a random colour.
    const std::vector<std::string> expected = seededColours(1);
    // seededColours left the source freshly seeded, so this new label draws its first colour.
    editCell(grid, 3, kLabel, "new");
    EXPECT_EQ(rgbOf(grid->GetCellBackgroundColour(3, kColour)), expected[0]);

    // Labels differ in case and blanks.
    grid->SetCellBackgroundColour(4, kColour, wxColour(1, 2, 3));
    initRng(true);
    editCell(grid, 6, kLabel, "R");
    // "R" does not match row 4's "r", so row 6 gets a drawn colour instead of copying row 4's.
    EXPECT_NE(rgbOf(grid->GetCellBackgroundColour(6, kColour)), "1,2,3");

    // A change in the name column changes no colour.
    const std::vector<std::string> before = colours();
    // Only label edits touch colours.
    editCell(grid, 0, kName, "s");
    EXPECT_EQ(colours(), before);
}

TEST_F(LabelWindowTest, AChosenColourGoesToEveryRowWithTheLabel)
{
    open();
    setLabels({"a", "b", "a", "c", "a", "b", ""});
    for (int r = 0; r < 7; ++r) {
        grid->SetCellBackgroundColour(r, kColour, wxColour(static_cast<unsigned char>(r), 0, 0));
    }
    answerChooser(wxColour(10, 20, 30));
    EXPECT_TRUE(clickCell(grid, 2, kColour));
    EXPECT_EQ(chooserOpened, 1);
    // The chooser starts from the clicked row's own colour.
    EXPECT_EQ(chooserStart, "2,0,0");
    // Rows 0, 2 and 4 share label "a" and all take 10,20,30. Rows labelled "b" or "" keep their
    // colours.
    EXPECT_EQ(colours(), (std::vector<std::string>{"10,20,30", "1,0,0", "10,20,30", "3,0,0", "10,20,30",
                                                   "5,0,0", "6,0,0"}));

    // A cancelled choice changes nothing.
    answerChooser(std::nullopt);
    EXPECT_TRUE(clickCell(grid, 1, kColour));
    EXPECT_EQ(chooserOpened, 2);
    EXPECT_EQ(rgbOf(grid->GetCellBackgroundColour(1, kColour)), "1,0,0");

    // Clicks elsewhere are the grid's own.
    answerChooser(wxColour(99, 99, 99));
    // clickCell is false when the editor leaves the click to the grid; the chooser count stays at
    // 2.
    EXPECT_FALSE(clickCell(grid, 1, kLabel));
    EXPECT_FALSE(clickCell(grid, 1, kName));
    // Rows run from 0 to 6, so row 7 hits no cell.
    EXPECT_FALSE(clickCell(grid, 7, kColour)); // below the last row
    EXPECT_EQ(chooserOpened, 2);
    EXPECT_EQ(rgbOf(grid->GetCellBackgroundColour(1, kColour)), "1,0,0");
}

TEST_F(LabelWindowTest, NewColoursWhitenContinentsAndShareColoursByLabel)
{
    open();
    // Rows C1 C2 E G D A B; C1 and C2 are continents. Row 5 is no continent
    // but is labelled like one below a continent row.
    setLabels({"Continent", "x", "p", "p", "", "Continent", ""});
    const std::vector<std::string> drawn = seededColours(2);
    pressButton(editor, kNewColours);
    // Rows 0 and 1 are continents and turn white whatever their label ("x" included). Row 5 turns
    // white because it shares "Continent" with row 0. "p" first needs a colour at row 2, so it
    // gets drawn[0] and row 3 shares it. The empty label in rows 4 and 6 gets drawn[1]. Labels
    // themselves are untouched.
    EXPECT_EQ(colours(),
              (std::vector<std::string>{kWhite, kWhite, drawn[0], drawn[0], drawn[1], kWhite, drawn[1]}));
    EXPECT_EQ(column(grid, kLabel),
              (std::vector<std::string>{"Continent", "x", "p", "p", "", "Continent", ""}));
}

TEST_F(LabelWindowTest, GuessTakesTheNumberFreeNamesAndContinentsThenColours)
{
    // Individuals C1 C2 A B D E G renamed; rows show them as C1 C2 E G D A B.
    first().indnames = {"Cont1", "Cont2", "A1b", "99", "x.3", "E1", "E-2"};
    open();
    // Names are shown in display order, so the renamed E ("E1") sits in row 2.
    EXPECT_EQ(column(grid, kName),
              (std::vector<std::string>{"Cont1", "Cont2", "E1", "E-2", "x.3", "A1b", "99"}));
    const std::vector<std::string> drawn = seededColours(4);
    pressButton(editor, kGuess);
    // The first two rows become "Continent" whatever their names. The other labels lose their
    // digits and, as expected here, also '-' and '.': "E-2" becomes "E", "x.3" becomes "x", "99"
    // becomes "".
    EXPECT_EQ(column(grid, kLabel),
              (std::vector<std::string>{"Continent", "Continent", "E", "E", "x", "Ab", ""}));
    // Colours are drawn one per label in order of first appearance; both E rows share drawn[0].
    EXPECT_EQ(colours(),
              (std::vector<std::string>{kWhite, kWhite, drawn[0], drawn[0], drawn[1], drawn[2], drawn[3]}));
    EXPECT_TRUE(first().classificationlabels.empty()); // nothing stored yet
}

TEST_F(LabelWindowTest, AcceptStoresLabelsAndColoursByIndividualAndTheBoxesFollowTheOrder)
{
    open();
    setLabels({"c", "c", "e", "e", "", "a", "b"});
    const std::vector<wxColour> rowColours = {{10, 0, 0}, {20, 0, 0}, {30, 0, 0}, {40, 0, 0},
                                              {50, 0, 0}, {60, 0, 0}, {70, 0, 0}};
    for (int r = 0; r < 7; ++r) {
        grid->SetCellBackgroundColour(r, kColour, rowColours[static_cast<std::size_t>(r)]);
    }
    pressButton(editor, kAccept);
    EXPECT_TRUE(isClosed(editor));

    // Distinct labels are kept in the order their first row appears.
    EXPECT_EQ(first().classificationlabels, (std::vector<wxString>{"c", "e", "", "a", "b"}));
    // By individual C1 C2 A B D E G.
    EXPECT_EQ(first().classificationindex, (std::vector<int>{0, 0, 3, 4, 2, 1, 1}));
    std::vector<std::string> byIndividual;
    for (const wxColour& c : settings().classificationColours) {
        byIndividual.push_back(rgbOf(c));
    }
    // Colours are also stored per individual: A takes row 5's 60,0,0.
    EXPECT_EQ(byIndividual, (std::vector<std::string>{"10,0,0", "20,0,0", "60,0,0", "70,0,0", "50,0,0",
                                                      "30,0,0", "40,0,0"}));

    // Opened anew, the editor shows the same rows.
    LabelWindow* accepted = editor;
    open();
    EXPECT_NE(editor, accepted);
    EXPECT_EQ(column(grid, kLabel), (std::vector<std::string>{"c", "c", "e", "e", "", "a", "b"}));
    EXPECT_EQ(colours(), (std::vector<std::string>{"10,0,0", "20,0,0", "30,0,0", "40,0,0", "50,0,0", "60,0,0",
                                                   "70,0,0"}));

    // The left label strip draws each position's box in its individual's
    // colour, and the boxes move with the individuals.
    window->display->leftLabels->Show();
    settings().showClassification = true;
    // Renders the left strip and samples each classification box at its centre: half a box in from
    // the right edge, and midway between consecutive yBounds.
    const auto boxColours = [this] {
        window->display->layout(false);
        const wxImage image = displaytest::drawPanel(window->display->leftLabels);
        const DisplaySettings& s = settings();
        const int x = image.GetWidth() - s.classificationSize / 2;
        std::vector<std::string> out;
        for (std::size_t i = 0; i + 1 < s.yBounds.size(); ++i) {
            out.push_back(displaytest::rgbAt(image, x, (s.yBounds[i] + s.yBounds[i + 1]) / 2));
        }
        return out;
    };
    EXPECT_EQ(boxColours(), colours());
    // Population 2 holds A and B. Moving the second entry up and applying swaps them on the
    // display, so B's 70,0,0 box now comes before A's.
    auto* pop = adopt(new ReorderPop(2, &first(), window->display, wxID_ANY, "Edit population: Pop2"));
    pop->listBox->SetSelection(1);
    pressButton(pop, reorderids::kUp);
    pressButton(pop, reorderids::kApply);
    EXPECT_EQ(boxColours(), (std::vector<std::string>{"10,0,0", "20,0,0", "30,0,0", "40,0,0", "50,0,0",
                                                      "70,0,0", "60,0,0"}));
}

TEST_F(LabelWindowTest, WithoutDataAcceptStoresAnEmptyClassification)
{
    // After newSession there are no individuals, so the grid has no rows and Guess and New Colours
    // act on nothing. Accept still replaces the old stored classification with empty lists.
    window->newSession();
    first().classificationlabels = {"old"};
    settings().classificationColours = {{1, 1, 1}};
    open();
    EXPECT_EQ(grid->GetNumberRows(), 0);
    pressButton(editor, kGuess);
    pressButton(editor, kNewColours);
    pressButton(editor, kAccept);
    EXPECT_TRUE(isClosed(editor));
    EXPECT_TRUE(first().classificationlabels.empty());
    EXPECT_TRUE(first().classificationindex.empty());
    EXPECT_TRUE(settings().classificationColours.empty());
}

TEST_F(LabelWindowTest, AcceptRefusesWhenTheDataSetChangedWhileOpen)
{
    open();
    setLabels({"a", "b", "c", "d", "e", "f", "g"});
    // The editor still holds seven rows while the data now has five, so Accept shows the message,
    // stays open and stores nothing.
    displaytest::load(first(), displaytest::continents()); // five rows now
    wxTEST_DIALOG(pressButton(editor, kAccept), MessageBoxAnswer("Data changed", "nothing was stored"));
    EXPECT_FALSE(isClosed(editor));
    EXPECT_TRUE(first().classificationlabels.empty());
    EXPECT_TRUE(first().classificationindex.empty());
    EXPECT_TRUE(settings().classificationColours.empty());
}

TEST_F(LabelWindowTest, AcceptRefusesLabelsTheSessionCannotKeep)
{
    first().classificationlabels = {"old"};
    first().classificationindex = {0, 0, 0, 0, 0, 0, 0};
    open();
    // Every one of these is refused, and the message counts rows from 1, so grid row 3 is reported
    // as row 4.
    for (const std::string bad : {"x</classificationlabels>y", "<b>", "p;q", "p\tq"}) {
        SCOPED_TRACE(bad);
        setLabels({"a", "b", "c", "d", "e", "f", "g"});
        editCell(grid, 3, kLabel, bad);
        wxTEST_DIALOG(pressButton(editor, kAccept),
                      MessageBoxAnswer("Invalid labels",
                                       "Labels cannot hold ';', '<', line breaks or other control "
                                       "characters. Nothing was changed; please edit row(s) 4."));
        EXPECT_FALSE(isClosed(editor));
        EXPECT_EQ(first().classificationlabels, std::vector<wxString>{"old"});
        EXPECT_EQ(first().classificationindex, (std::vector<int>{0, 0, 0, 0, 0, 0, 0}));
    }
    // '>' on its own passes; with all seven labels distinct, seven are stored.
    editCell(grid, 3, kLabel, "d>e");
    pressButton(editor, kAccept);
    EXPECT_TRUE(isClosed(editor));
    EXPECT_EQ(first().classificationlabels.size(), 7u);
}

TEST_F(LabelWindowTest, RowsKeepTheirIndividualsWhenTheOrderChangesWhileOpen)
{
    open();
    setLabels({"c1", "c2", "e", "g", "d", "a", "b"});
    // A and B swap places on the display before "Accept".
    auto* pop = adopt(new ReorderPop(2, &first(), window->display, wxID_ANY, "Edit population: Pop2"));
    pop->listBox->SetSelection(1);
    pressButton(pop, reorderids::kUp);
    pressButton(pop, reorderids::kAccept);
    pressButton(editor, kAccept);
    // Each label reaches the individual its row showed.
    std::vector<std::string> byIndividual;
    // Each individual's stored index is turned back into its label text.
    for (int i : first().classificationindex) {
        byIndividual.push_back(first().classificationlabels.at(static_cast<std::size_t>(i)).utf8_string());
    }
    // Rows stay tied to individuals through rowOrder, so even after A and B swap on screen, row
    // 5's "a" still reaches A.
    EXPECT_EQ(byIndividual, (std::vector<std::string>{"c1", "c2", "a", "b", "d", "e", "g"}));
}

TEST_F(LabelWindowTest, AShortCountListStopsGuessAtTheRowItCannotCount)
{
    open();
    setLabels({"a", "b", "c", "d", "e", "f", "g"});
    // Cutting the count list to 3 makes Guess fail at row 2, the first row after the continents.
    // Rows 2 onwards keep the labels from setLabels.
    first().copyData->indCounts.resize(3);
    testsupport::ConsoleCapture console;
    wxTEST_DIALOG(pressButton(editor, kGuess),
                  MessageBoxAnswer("Error", "Invalid individual count requested!"));
    EXPECT_FALSE(isClosed(editor));
    // Rows before the one that failed got their guess.
    EXPECT_EQ(column(grid, kLabel),
              (std::vector<std::string>{"Continent", "Continent", "c", "d", "e", "f", "g"}));
}

TEST_F(LabelWindowTest, TypingLabelsDownAManyRowGridRaisesNoToolkitCriticals)
{
    constexpr int kRows = 275;
    window->newSession();
    first().usefixed = false; // the rows stand alone
    displaytest::load(first(), manyIndividuals(kRows));
    open();
    // The editor is shown and pending events are run, so the grid is on screen before typing
    // starts.
    editor->Show();
    wxTheApp->Yield(true);
    ASSERT_EQ(grid->GetNumberRows(), kRows);
    // Captured output from typing a label into every row; it is checked for toolkit criticals.
    const std::string text =
        typeDownColumn(grid, kLabel, [](int r) { return "group" + std::to_string(r % 5); });
    EXPECT_EQ(testsupport::occurrences(text, "Gtk-CRITICAL"), 0) << text.substr(0, 1000);
    EXPECT_FALSE(grid->IsCellEditControlEnabled());
    const std::vector<std::string> labels = column(grid, kLabel);
    // Checks rows 0, 68, 136, 204 and 272. The last row, 274, should hold "group4" because 274 % 5
    // is 4.
    for (int r = 0; r < kRows; r += 68)
        EXPECT_EQ(labels[static_cast<std::size_t>(r)], "group" + std::to_string(r % 5)) << r;
    EXPECT_EQ(labels.back(), "group4");
}

} // namespace
