// Editors left open while what they edit is replaced, driven through the
// real main window, file manager and editors: the data read again in
// another order (for the population editors, a tree of the same number of
// populations in another order) while an editor is open, then "Accept":
// nothing is written, a box says so, the editor shows what is loaded now,
// and the session saved afterwards holds every name, class and order where
// the loaded data put them. The order editors say the same on "Apply" and
// "Accept", also where what came in place has no tree (a new session, the
// data read again). With nothing replaced, "Accept" writes as it always
// did, also after a rename made in another editor meanwhile.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/grid.h>
#include <wx/listbox.h>
#include <wx/testing.h>

#include "data.h"
#include "data_window.h"
#include "data_window_test.h"
#include "editor_ids.h"
#include "editor_test.h"
#include "group_data.h"
#include "input_data.h"
#include "label_window.h"
#include "main_window_ids.h"
#include "modal_answers.h"
#include "names_window.h"
#include "pop_tree_node.h"
#include "pops_window.h"
#include "reorder_all.h"
#include "reorder_frame.h"
#include "reorder_ids.h"
#include "reorder_pop.h"
#include "session_restore_support.h"
#include "test_workdir.h"
#include "window_input.h"

namespace {

namespace fs = std::filesystem;
using apptest::choose;
using editortest::entries;
using editortest::openWindows;
using editortest::pressButton;
using filestest::pressQuietly;
using filestest::statusOf;
using filestest::UserAnswers;
using groupdata::matrixOf;
using groupdata::sixtyNames;
using testsupport::InFolder;
using testsupport::readText;
using testsupport::writeText;
using windowtest::MessageBoxAnswer;
using windowtest::type;

std::vector<std::string> texts(const std::vector<wxString>& from)
{
    std::vector<std::string> out;
    for (const wxString& s : from)
        out.push_back(s.utf8_string());
    return out;
}

// The orders an order editor writes, and the tree they are orders of.
std::string ordersOf(const InputData& d)
{
    std::string text = "tree " + (d.tree ? d.tree->newick() : std::string("none"));
    for (const std::vector<int>* order : {&d.poporder, &d.popDisplayOrder, &d.treeIndOrder}) {
        text += " |";
        for (const int i : *order)
            text += " " + std::to_string(i);
    }
    return text;
}

// The entry Reorder Continents lists for population `name`, the group
// `group` of the data set: the name, then the group's members in row order
// in parentheses.
std::string entryOf(const std::string& name, const std::string& group)
{
    std::string members;
    for (const std::string& member : groupdata::groupNames(group))
        members += (members.empty() ? "" : ",") + member;
    return name + "(" + members + ")";
}

// What Reorder Continents lists with tree-b.xml read over sixty.csv. The
// tree's state lists the groups West, East, South, North, and a population
// of several members is named after its place there: Pop0 ... Pop3. The
// populations follow in the order of their first rows, the groups' order in
// sixty.csv. The data set has no super-individuals, so no entry is a
// continent.
const std::vector<std::string> kTreeBEntries = {entryOf("Pop3", "North"), entryOf("Pop2", "South"),
                                                entryOf("Pop1", "East"), entryOf("Pop0", "West")};

class EditorsLeftOpen : public apptest::MainWindowTest {
  protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        here = std::make_unique<InFolder>(restoretest::freshFolder("left-open"));
        writeText("sixty.csv", matrixOf(sixtyNames()));
        // The same individuals in another order.
        std::vector<std::string> moved = sixtyNames();
        std::rotate(moved.begin(), moved.begin() + 23, moved.end());
        std::reverse(moved.begin(), moved.begin() + 30);
        writeText("moved.csv", matrixOf(moved));
        // Two trees of the four groups: the populations listed and joined in
        // other orders.
        writeText("tree-a.xml", groupdata::treeFile({"North", "South", "East", "West"},
                                                    "(((North,South):0.5,East):0.5,West)"));
        writeText("tree-b.xml", groupdata::treeFile({"West", "East", "South", "North"},
                                                    "((West,East):0.5,(South,North):0.5)"));
        choose(window, wxID_OPEN);
        files = window->dataWindow;
        ASSERT_NE(files, nullptr);
        windowtest::click(files->useFixedCheck, false);
        readData("sixty.csv");
    }
    void TearDown() override
    {
        here.reset();
        MainWindowTest::TearDown();
    }

    void readData(const std::string& data)
    {
        type(files->dataFileText, "Filename: " + data);
        pressQuietly(files->readDataButton);
        ASSERT_EQ(statusOf(files), "Status: Datafile read success");
    }
    void readTree(const std::string& tree)
    {
        type(files->treeFileText, "Filename: " + tree);
        const std::string console = pressQuietly(files->readTreeButton);
        ASSERT_EQ(statusOf(files), "Status: Tree read success") << console;
    }
    // Saves the session and returns the value of `key` in it.
    std::string saved(const std::string& key)
    {
        type(files->settingsFileText, "Filename: s.xml");
        pressQuietly(files->writeSettingsButton);
        EXPECT_EQ(statusOf(files), "Status: Metafile write success");
        const std::string session = readText("s.xml");
        const std::string open = "<" + key + ">";
        const std::size_t at = session.find(open);
        if (at == std::string::npos)
            return "(no " + key + ")";
        const std::size_t from = at + open.size();
        return session.substr(from, session.find("</" + key + ">", from) - from);
    }
    // Each row's name and its own name, side by side.
    std::vector<std::string> namesBesideOwnNames() const
    {
        std::vector<std::string> out;
        const InputData& d = *window->primaryData;
        for (int i = 0; i < static_cast<int>(d.copyData->copyMatrix.size()); ++i)
            out.push_back(d.getIndName(i).utf8_string() + " is " + d.copyData->getName(i));
        return out;
    }
    std::vector<std::string> ownNamesTwice() const
    {
        std::vector<std::string> out;
        const InputData& d = *window->primaryData;
        for (int i = 0; i < static_cast<int>(d.copyData->copyMatrix.size()); ++i)
            out.push_back(d.copyData->getName(i) + " is " + d.copyData->getName(i));
        return out;
    }

    std::unique_ptr<InFolder> here;
    DataWindow* files = nullptr;
    UserAnswers answers;
};

TEST_F(EditorsLeftOpen, RenameIndividualsWritesNoNameOntoDataReadMeanwhile)
{
    choose(window, mainids::kRenameIndividuals);
    NamesWindow* editor = window->namesWindow;
    ASSERT_NE(editor, nullptr);
    editortest::editCell(editor->grid, 0, NamesWindow::kNewColumn, "Boreal");
    readData("moved.csv");
    wxTEST_DIALOG(
        pressButton(editor, editorids::kAccept),
        MessageBoxAnswer("Data changed", "no name was changed. The window now shows what is loaded."));
    // Every individual has its own name, and the editor lists them now.
    EXPECT_EQ(namesBesideOwnNames(), ownNamesTwice());
    ASSERT_FALSE(editortest::isClosed(editor));
    EXPECT_EQ(editor->grid->GetNumberRows(), 60);
    EXPECT_EQ(editor->grid->GetCellValue(0, NamesWindow::kNewColumn).utf8_string(),
              window->primaryData->copyData->getName(0));
    EXPECT_EQ(saved("indnames"), saved("copynames"));

    // Accepted now, it writes as it always did.
    editortest::editCell(editor->grid, 0, NamesWindow::kNewColumn, "Boreal");
    pressButton(editor, editorids::kAccept);
    EXPECT_TRUE(editortest::isClosed(editor));
    EXPECT_EQ(window->primaryData->getIndName(0), "Boreal");
}

TEST_F(EditorsLeftOpen, ClassifyIndividualsWritesNoClassOntoDataReadMeanwhile)
{
    choose(window, mainids::kClassifyIndividuals);
    pressButton(window->labelWindow, editorids::kGuess);
    pressButton(window->labelWindow, editorids::kAccept);
    const std::string classes = saved("classificationindex");
    const std::string labels = saved("classificationlabels");
    // Each individual's class, by its own name.
    const auto classOf = [this](const std::string& name) {
        const InputData& d = *window->primaryData;
        const int row = d.copyData->findRow(name);
        const int label = d.classificationindex.at(static_cast<std::size_t>(row));
        return d.classificationlabels.at(static_cast<std::size_t>(label)).utf8_string();
    };
    ASSERT_EQ(classOf("East4"), "East");

    choose(window, mainids::kClassifyIndividuals);
    LabelWindow* editor = window->labelWindow;
    readData("moved.csv");
    wxTEST_DIALOG(
        pressButton(editor, editorids::kAccept),
        MessageBoxAnswer("Data changed", "nothing was stored. The window now shows what is loaded."));
    for (const std::string& name : sixtyNames()) {
        SCOPED_TRACE(name);
        EXPECT_EQ(classOf(name), name.substr(0, name.find_first_of("0123456789")));
    }
    ASSERT_FALSE(editortest::isClosed(editor));
    // The editor lists the rows loaded now, each with its individual's class.
    for (int row = 0; row < editor->grid->GetNumberRows(); ++row) {
        const std::string name = editor->grid->GetCellValue(row, LabelWindow::kNameColumn).utf8_string();
        EXPECT_EQ(editor->grid->GetCellValue(row, LabelWindow::kLabelColumn).utf8_string(), classOf(name));
    }
    EXPECT_EQ(saved("classificationlabels"), labels);
    EXPECT_NE(saved("classificationindex"), classes); // the same classes on rows in another order
    pressButton(editor, editorids::kAccept);
    EXPECT_TRUE(editortest::isClosed(editor));
    for (const std::string& name : sixtyNames())
        EXPECT_EQ(classOf(name), name.substr(0, name.find_first_of("0123456789"))) << name;
}

TEST_F(EditorsLeftOpen, RenamePopulationsWritesNoNameOntoATreeReadMeanwhile)
{
    readTree("tree-a.xml");
    choose(window, mainids::kRenamePopulations);
    PopsWindow* editor = window->popsWindow;
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->grid->GetNumberRows(), 4);
    for (int row = 0; row < 4; ++row)
        editortest::editCell(editor->grid, row, PopsWindow::kNewColumn, "Named" + std::to_string(row));
    readTree("tree-b.xml");
    const std::vector<std::string> own = texts(window->primaryData->popnames);
    wxTEST_DIALOG(
        pressButton(editor, editorids::kAccept),
        MessageBoxAnswer("Populations changed", "no name was changed. The window now shows what is loaded."));
    EXPECT_EQ(texts(window->primaryData->popnames), own);
    ASSERT_FALSE(editortest::isClosed(editor));
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(editor->grid->GetCellValue(row, PopsWindow::kNewColumn),
                  window->primaryData->getPopName(row, true));
    const std::string names = saved("popnames");
    EXPECT_EQ(names.find("Named"), std::string::npos) << names;

    // Accepted now, it writes as it always did.
    editortest::editCell(editor->grid, 0, PopsWindow::kNewColumn, "Renamed");
    pressButton(editor, editorids::kAccept);
    EXPECT_TRUE(editortest::isClosed(editor));
    EXPECT_EQ(window->primaryData->getPopName(0, true), "Renamed");
}

TEST_F(EditorsLeftOpen, ReorderContinentsAppliesNoOrderToATreeReadMeanwhile)
{
    readTree("tree-a.xml");
    choose(window, mainids::kReorderContinents);
    std::vector<ReorderAll*> editors = openWindows<ReorderAll>();
    ASSERT_EQ(editors.size(), 1u);
    ReorderAll* editor = editors[0];
    editor->listBox->SetSelection(3);
    pressButton(editor, reorderids::kUp);
    readTree("tree-b.xml");
    const std::vector<int> own = window->primaryData->poporder;
    const std::string order = saved("poporder");
    wxTEST_DIALOG(
        pressButton(editor, reorderids::kAccept),
        MessageBoxAnswer("Populations changed", "nothing was applied. The window now shows what is loaded."));
    EXPECT_EQ(window->primaryData->poporder, own);
    EXPECT_EQ(saved("poporder"), order);
    ASSERT_FALSE(editortest::isClosed(editor));
    EXPECT_EQ(entries(editor->listBox), kTreeBEntries);

    // Applied now, it writes as it always did.
    editor->listBox->SetSelection(3);
    pressButton(editor, reorderids::kUp);
    pressButton(editor, reorderids::kAccept);
    EXPECT_TRUE(editortest::isClosed(editor));
    std::vector<int> moved = own;
    std::swap(moved[2], moved[3]);
    EXPECT_EQ(window->primaryData->poporder, moved);
}

TEST_F(EditorsLeftOpen, APopulationsOrderEditorClosesWhenItsTreeIsReplaced)
{
    readTree("tree-a.xml");
    choose(window, mainids::kReorderContinents);
    ReorderAll* all = openWindows<ReorderAll>().at(0);
    all->openPopulationEditors(all->listBox->GetString(0));
    std::vector<ReorderPop*> editors = openWindows<ReorderPop>();
    ASSERT_EQ(editors.size(), 1u);
    ReorderPop* editor = editors[0];
    const std::vector<int> members = window->primaryData->getPopMembers(editor->popIndex, false);
    editor->listBox->SetSelection(1);
    pressButton(editor, reorderids::kUp);
    // The same tree read again: its populations hold the same members, but
    // they are another tree's.
    readTree("tree-a.xml");
    wxTEST_DIALOG(
        pressButton(editor, reorderids::kAccept),
        MessageBoxAnswer("Population changed", "nothing was applied. There is nothing to edit now"));
    EXPECT_TRUE(editortest::isClosed(editor));
    EXPECT_EQ(window->primaryData->getPopMembers(editor->popIndex, false), members);
}

// Both order editors, with an entry moved, across a replacement; then
// "Apply" or "Accept": the box says that the data changed, nothing is
// written, and the editor shows what is loaded now or closes.
TEST_F(EditorsLeftOpen, OrderEditorsApplyAndAcceptNothingAcrossAReplacement)
{
    const std::string populations =
        "The populations of the data set have changed since this window was opened; nothing was applied. ";
    const std::string individuals =
        "The individuals of this population have changed since this window was opened; nothing was applied. ";
    const std::string shows = "The window now shows what is loaded.";
    const std::string closes = "There is nothing to edit now, so the window closes.";
    const struct {
        const char* what;
        bool individualOrder; // the editor of one population, else Reorder Continents
        std::function<void()> replace;
        std::string caption;
        std::string box;
    } cases[] = {
        {"Reorder Continents across a new session", false, [this] { choose(window, mainids::kNewSession); },
         "Populations changed", populations + closes},
        {"Reorder Continents across the data read again", false, [this] { readData("sixty.csv"); },
         "Populations changed", populations + closes},
        {"Reorder Continents across another tree", false, [this] { readTree("tree-b.xml"); },
         "Populations changed", populations + shows},
        {"a population's order across a new session", true, [this] { choose(window, mainids::kNewSession); },
         "Population changed", individuals + closes},
        {"a population's order across the data read again", true, [this] { readData("sixty.csv"); },
         "Population changed", individuals + closes},
    };
    for (const auto& c : cases) {
        for (const int button : {reorderids::kApply, reorderids::kAccept}) {
            SCOPED_TRACE(std::string(c.what) + (button == reorderids::kApply ? ", Apply" : ", Accept"));
            readData("sixty.csv");
            readTree("tree-a.xml");
            choose(window, mainids::kReorderContinents);
            ReorderAll* all = openWindows<ReorderAll>().at(0);
            ReorderFrame* editor = all;
            if (c.individualOrder) {
                all->openPopulationEditors(all->listBox->GetString(0));
                pressButton(all, reorderids::kCancel);
                ASSERT_EQ(openWindows<ReorderPop>().size(), 1u);
                editor = openWindows<ReorderPop>()[0];
            }
            editor->listBox->SetSelection(1);
            pressButton(editor, reorderids::kUp);
            ASSERT_NE(editor->workingOrder[0], editor->workingOrder[1]);
            c.replace();
            const std::string loaded = ordersOf(*window->primaryData);
            wxTEST_DIALOG(pressButton(editor, button), MessageBoxAnswer(c.caption, c.box));
            EXPECT_EQ(ordersOf(*window->primaryData), loaded);
            if (c.box.find(closes) != std::string::npos) {
                EXPECT_TRUE(editortest::isClosed(editor));
            } else {
                ASSERT_FALSE(editortest::isClosed(editor));
                EXPECT_EQ(editor->workingOrder, window->primaryData->poporder);
                EXPECT_EQ(entries(editor->listBox), kTreeBEntries);
                pressButton(editor, reorderids::kCancel);
            }
            EXPECT_TRUE(openWindows<ReorderFrame>().empty());
        }
    }
}

// Renames are not replacements: an editor open across them still writes.
TEST_F(EditorsLeftOpen, AnEditorOpenAcrossARenameOfPopulationsStillWrites)
{
    readTree("tree-a.xml");
    choose(window, mainids::kRenameIndividuals);
    NamesWindow* names = window->namesWindow;
    editortest::editCell(names->grid, 5, NamesWindow::kNewColumn, "Renamed5");
    choose(window, mainids::kReorderContinents);
    ReorderAll* order = openWindows<ReorderAll>().at(0);
    order->listBox->SetSelection(3);
    pressButton(order, reorderids::kUp);

    choose(window, mainids::kRenamePopulations);
    editortest::editCell(window->popsWindow->grid, 1, PopsWindow::kNewColumn, "Southern");
    pressButton(window->popsWindow, editorids::kAccept);
    ASSERT_EQ(window->primaryData->getPopName(1, true), "Southern");

    pressButton(names, editorids::kAccept);
    EXPECT_TRUE(editortest::isClosed(names));
    EXPECT_EQ(window->primaryData->getIndName(5), "Renamed5");
    const std::vector<int> before = window->primaryData->poporder;
    pressButton(order, reorderids::kAccept);
    EXPECT_TRUE(editortest::isClosed(order));
    EXPECT_NE(window->primaryData->poporder, before);
    EXPECT_TRUE(answers.asked.size() <= 1u); // at most the file manager's question about the tree's data file
}

// After a new session, the order editor lists what is loaded: nothing.
TEST_F(EditorsLeftOpen, ReorderContinentsAfterANewSessionListsNothing)
{
    readTree("tree-a.xml");
    choose(window, mainids::kNewSession);
    choose(window, mainids::kReorderContinents);
    std::vector<ReorderAll*> editors = openWindows<ReorderAll>();
    ASSERT_EQ(editors.size(), 1u);
    EXPECT_EQ(editors[0]->listBox->GetCount(), 0u);
    wxTEST_DIALOG(pressButton(editors[0], reorderids::kApply),
                  MessageBoxAnswer("Nothing to reorder", "no data or no tree"));
}

} // namespace
