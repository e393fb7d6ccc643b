// The classification and its colours stay on their individuals, driven
// through the real main window, file manager and classification editor: the
// data read again in another order, with an individual removed or grouped
// by a super-individual file, and a tree shown after the classes were set,
// by any way a tree comes. The session written then holds one entry per row
// and reopens without a box.
#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/grid.h>

#include "data.h"
#include "data_window.h"
#include "data_window_test.h"
#include "display_settings.h"
#include "display_window_test.h"
#include "document_test_util.h"
#include "editor_ids.h"
#include "editor_test.h"
#include "group_data.h"
#include "input_data.h"
#include "karv_display.h"
#include "label_window.h"
#include "main_window_ids.h"
#include "session_restore_support.h"
#include "show_labels.h"
#include "test_workdir.h"
#include "window_input.h"

namespace {

namespace fs = std::filesystem;
using apptest::choose;
using filestest::pressQuietly;
using filestest::statusOf;
using filestest::UserAnswers;
using groupdata::matrixOf;
using groupdata::sixtyNames;
using restoretest::deleteQuietly;
using restoretest::freshFolder;
using restoretest::readWithFileManager;
using testsupport::InFolder;
using testsupport::readText;
using testsupport::writeText;
using windowtest::type;

// An individual's class label (empty for none) and colour as "r,g,b".
using Class = std::pair<std::string, std::string>;
// Each individual's class, by the own name of its row.
using Classes = std::map<std::string, Class>;

const Class kNone{"", "0,0,0"};

// The class of every row of the first data set, by own name, with the
// checks that the lists have one entry per row.
Classes classesOf(KarvMainWindow& w)
{
    const InputData& d = *w.primaryData;
    const std::vector<wxColour>& colours = w.display->settings->classificationColours;
    const std::size_t rows = d.copyData ? d.copyData->copyMatrix.size() : 0;
    EXPECT_EQ(d.classificationindex.size(), rows);
    EXPECT_EQ(colours.size(), rows);
    Classes classes;
    for (std::size_t r = 0; r < rows && r < d.classificationindex.size() && r < colours.size(); ++r) {
        const int l = d.classificationindex[r];
        const std::string label =
            l >= 0 ? d.classificationlabels.at(static_cast<std::size_t>(l)).utf8_string() : std::string();
        classes[d.copyData->getName(static_cast<int>(r))] = {label, displaytest::rgbOf(colours[r])};
    }
    return classes;
}

// What the classification editor shows, by the own name of each row.
Classes classesInEditor(KarvMainWindow& w)
{
    choose(&w, mainids::kClassifyIndividuals);
    LabelWindow* editor = w.labelWindow;
    Classes shown;
    if (editor == nullptr) {
        ADD_FAILURE() << "no classification editor";
        return shown;
    }
    wxGrid* grid = editor->grid;
    for (int row = 0; row < grid->GetNumberRows(); ++row) {
        const int individual = editor->rowOrder.at(static_cast<std::size_t>(row));
        shown[w.primaryData->copyData->getName(individual)] = {
            grid->GetCellValue(row, LabelWindow::kLabelColumn).utf8_string(),
            displaytest::rgbOf(grid->GetCellBackgroundColour(row, LabelWindow::kColourColumn))};
    }
    return shown;
}

// Classifies the individuals as a user does: Guess, then Accept.
void guessClasses(KarvMainWindow& w)
{
    choose(&w, mainids::kClassifyIndividuals);
    ASSERT_NE(w.labelWindow, nullptr);
    editortest::pressButton(w.labelWindow, editorids::kGuess);
    editortest::pressButton(w.labelWindow, editorids::kAccept);
}

// Accepts the classification editor as it opens, with no edit.
void acceptUnedited(KarvMainWindow& w)
{
    choose(&w, mainids::kClassifyIndividuals);
    ASSERT_NE(w.labelWindow, nullptr);
    editortest::pressButton(w.labelWindow, editorids::kAccept);
}

// The colour of each box of the strip left of the heat map, top down, with
// the own name of the individual shown there.
std::vector<std::pair<std::string, std::string>> stripBoxes(KarvMainWindow& w)
{
    KarvDisplay& display = *w.display;
    DisplaySettings& s = *display.settings;
    s.showClassification = true;
    display.leftLabels->Show();
    display.layout(false);
    const wxImage image = displaytest::drawPanel(display.leftLabels);
    const int x = image.GetWidth() - s.classificationSize / 2;
    const InputData& d = *w.primaryData;
    const std::vector<int>& order = d.tree ? d.treeIndOrder : d.naturalOrder;
    std::vector<std::pair<std::string, std::string>> boxes;
    for (std::size_t i = 0; i + 1 < s.yBounds.size() && i < order.size(); ++i) {
        boxes.emplace_back(d.copyData->getName(order[i]),
                           displaytest::rgbAt(image, x, (s.yBounds[i] + s.yBounds[i + 1]) / 2));
    }
    return boxes;
}

// ---- Data read again ------------------------------------------------------------------

class ReadAgain : public apptest::MainWindowTest {
  protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        here = std::make_unique<InFolder>(freshFolder("read-again"));
        writeText("sixty.csv", matrixOf(sixtyNames()));
        choose(window, wxID_OPEN);
        files = window->dataWindow;
        ASSERT_NE(files, nullptr);
    }
    void TearDown() override
    {
        here.reset();
        MainWindowTest::TearDown();
    }

    // Reads `data` (with the super-individual file `super`, when one is named).
    void readData(const std::string& data, const std::string& super = "")
    {
        windowtest::click(files->useFixedCheck, !super.empty());
        if (!super.empty())
            type(files->fixedFileText, "Filename: " + super);
        type(files->dataFileText, "Filename: " + data);
        pressQuietly(files->readDataButton);
        ASSERT_EQ(statusOf(files), "Status: Datafile read success");
    }

    std::unique_ptr<InFolder> here;
    DataWindow* files = nullptr;
    UserAnswers answers;
};

TEST_F(ReadAgain, EachIndividualKeepsItsClassAndColourAndTheSessionReopens)
{
    // The same individuals in another order with South7 removed; the same
    // file with five individuals grouped into one row.
    std::vector<std::string> moved = sixtyNames();
    std::reverse(moved.begin(), moved.end());
    std::rotate(moved.begin(), moved.begin() + 17, moved.end());
    moved.erase(std::find(moved.begin(), moved.end(), "South7"));
    writeText("moved.csv", matrixOf(moved));
    writeText("grouped.super", "# five of the West\nWestern(West3,West5,West7,West9,West11)\n");
    const struct {
        const char* what;
        std::string data;
        std::string super;
        std::size_t rows;
        std::vector<std::string> gone; // individuals that have no row of their own any more
        std::string added;             // a row that is new, or ""
    } cases[] = {
        {"another order, one individual removed", "moved.csv", "", 59, {"South7"}, ""},
        {"grouped by a super-individual file",
         "sixty.csv",
         "grouped.super",
         56,
         {"West3", "West5", "West7", "West9", "West11"},
         "Western"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        readData("sixty.csv");
        guessClasses(*window);
        const Classes before = classesOf(*window);
        ASSERT_EQ(before.size(), 60u);
        ASSERT_EQ(before.at("North4").first, "North");

        readData(c.data, c.super);
        const Classes after = classesOf(*window);
        ASSERT_EQ(after.size(), c.rows);
        Classes expected = before;
        for (const std::string& name : c.gone)
            expected.erase(name);
        if (!c.added.empty())
            expected[c.added] = kNone;
        EXPECT_EQ(after, expected);
        // The editor shows the same.
        EXPECT_EQ(classesInEditor(*window), expected);
        window->labelWindow->Close(true);

        // Written, the session reopens over the data it was written with.
        type(files->settingsFileText, "Filename: s.xml");
        pressQuietly(files->writeSettingsButton);
        ASSERT_EQ(statusOf(files), "Status: Metafile write success");
        restoretest::ReadWithFileManager again = readWithFileManager("s.xml");
        ASSERT_NE(again.files, nullptr);
        EXPECT_EQ(again.status, "Status: Metafile read success");
        EXPECT_TRUE(again.boxes.empty()) << again.boxes[0].message;
        EXPECT_EQ(classesOf(*again.window), expected);
        deleteQuietly(again.window);
    }
    EXPECT_TRUE(answers.asked.empty()) << answers.asked[0].message;
}

// ---- A tree shown after the classes were set -----------------------------------------------

// The example data with its super-individual file, classified with no tree,
// then shown with a tree; the classification editor accepted with no edit.
class TreeAfterClasses : public ReadAgain {
  protected:
    void SetUp() override
    {
        ReadAgain::SetUp();
        fs::create_directories("examples");
        for (const char* name : restoretest::kExampleFiles)
            fs::copy_file(restoretest::kExamples + name, fs::path("examples") / name);
        readData("examples/example_matrix.csv", "examples/example_super.txt");
        ASSERT_EQ(window->primaryData->tree, nullptr);
        guessClasses(*window);
        classes = classesOf(*window);
        ASSERT_EQ(classes.size(), 54u);
        type(files->mcmcFileText, "Filename: examples/example_mcmc.xml");
        pressQuietly(files->readMcmcButton);
        ASSERT_EQ(statusOf(files), "Status: MCMC read success");
        ASSERT_EQ(window->primaryData->tree, nullptr);
    }

    // Each individual's class and colour are where they were: in the
    // document, in the editor, in the strip, and after the editor is
    // accepted with no edit, in the session written.
    void expectClassesKept()
    {
        ASSERT_NE(window->primaryData->tree, nullptr);
        EXPECT_EQ(classesOf(*window), classes);
        EXPECT_EQ(classesInEditor(*window), classes);
        window->labelWindow->Close(true);
        for (const auto& [name, colour] : stripBoxes(*window))
            EXPECT_EQ(colour, classes.at(name).second) << name;
        acceptUnedited(*window);
        EXPECT_EQ(classesOf(*window), classes);
        for (const auto& [name, colour] : stripBoxes(*window))
            EXPECT_EQ(colour, classes.at(name).second) << name;
        type(files->settingsFileText, "Filename: s.xml");
        pressQuietly(files->writeSettingsButton);
        ASSERT_EQ(statusOf(files), "Status: Metafile write success");
        restoretest::ReadWithFileManager again = readWithFileManager("s.xml");
        EXPECT_EQ(again.status, "Status: Metafile read success");
        EXPECT_TRUE(again.boxes.empty()) << again.boxes[0].message;
        EXPECT_EQ(classesOf(*again.window), classes);
        deleteQuietly(again.window);
    }

    Classes classes;
};

TEST_F(TreeAfterClasses, ATreeReadKeepsEveryColourOnItsIndividual)
{
    type(files->treeFileText, "Filename: examples/example_tree.xml");
    pressQuietly(files->readTreeButton);
    ASSERT_EQ(statusOf(files), "Status: Tree read success");
    expectClassesKept();
}

TEST_F(TreeAfterClasses, ATreeGeneratedKeepsEveryColourOnItsIndividual)
{
    type(files->treeFileText, "Filename: generated.xml");
    files->treeTypeCombo->SetValue("Observed");
    pressQuietly(files->generateTreeButton);
    ASSERT_EQ(statusOf(files), "Status: Tree generation success");
    expectClassesKept();
}

TEST_F(TreeAfterClasses, ASessionsStoredTreeKeepsEveryColourOnItsIndividual)
{
    // A session with the tree on show, whose tree file is gone: it shows the
    // tree it holds, read after the classes and colours were put back.
    type(files->treeFileText, "Filename: examples/example_tree.xml");
    pressQuietly(files->readTreeButton);
    ASSERT_EQ(statusOf(files), "Status: Tree read success");
    type(files->settingsFileText, "Filename: stored.xml");
    pressQuietly(files->writeSettingsButton);
    ASSERT_EQ(statusOf(files), "Status: Metafile write success");
    fs::rename("examples/example_tree.xml", "tree.aside");
    pressQuietly(files->readSettingsButton);
    ASSERT_EQ(statusOf(files), "Status: Metafile read failure");
    ASSERT_EQ(answers.asked.size(), 1u);
    EXPECT_NE(answers.asked[0].message.find("example_tree.xml"), std::string::npos)
        << answers.asked[0].message;
    answers.asked.clear();
    // Back in place, so that the session written next reopens whole.
    fs::rename("tree.aside", "examples/example_tree.xml");
    expectClassesKept();
}

} // namespace
