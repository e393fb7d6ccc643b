// A saved session restores what was on show, driven through the real file
// manager and main window on the example data set: names chosen in the file
// manager and not read do not replace the files the pieces on show came
// from; the second data set keeps its own file names through a load; a
// session whose files are missing, or whose names no longer fit the data,
// says so and is not overwritten unasked; files from other tools restore
// alike. (Sessions in other folders: session_folders_test.cpp.)
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/stattext.h>
#include <wx/testing.h>

#include "console_capture.h"
#include "data.h"
#include "data_window.h"
#include "data_window_rules.h"
#include "data_window_test.h"
#include "display_settings.h"
#include "display_test_data.h"
#include "display_window_test.h"
#include "document_test_util.h"
#include "editor_test.h"
#include "file_chooser_driver.h"
#include "folder_files.h"
#include "heatmap.h"
#include "input_data.h"
#include "karv_display.h"
#include "karv_main_window.h"
#include "main_window_ids.h"
#include "main_window_test.h"
#include "mcmc_test_files.h"
#include "modal_answers.h"
#include "scale_chooser.h"
#include "session_restore_support.h"
#include "session_test.h"
#include "text_test_support.h"
#include "window_input.h"

namespace {

namespace fs = std::filesystem;
using apptest::choose;
using apptest::loadSession;
using apptest::messageLines;
using filestest::pressQuietly;
using filestest::statusOf;
using filestest::UserAnswers;
using testsupport::readText;
using testsupport::testFile;
using testsupport::whatIsAt;
using testsupport::writeText;
using windowtest::press;
using windowtest::textOf;
using windowtest::type;
using namespace restoretest;
using testsupport::InFolder;

// ---- Names chosen but not read ------------------------------------------------------

TEST(SessionRestore, NamesChosenButNotReadLeaveTheSavedSessionWhole)
{
    const fs::path root = freshFolder("root");
    layOutExample(root);
    InFolder here(root);
    const displaytest::DataSetFiles six = displaytest::sixInThree();
    writeText("empty.csv", "");
    writeText("refused.csv", "RECIPIENT,a,b\na,0,x\nb,1,0\n");
    writeText("others.csv", documenttest::matrixText(six.names, six.rows));
    writeText("recounted.csv", recountedMatrix());
    writeText("other.super", "Pop1(P1_1,P1_2)\n");
    writeText("other.tree", displaytest::treeFileText(six.pops, six.newick));

    KarvMainWindow* reference = loadedWindow("base.xml");
    const Shown before = shownOf(*reference);
    ASSERT_FALSE(before.stateAndTree.empty());
    ASSERT_FALSE(before.sample.empty());
    ASSERT_EQ(before.classificationlabels, (std::vector<std::string>{"North", "South"}));
    deleteQuietly(reference);
    const std::string saved = readText("base.xml");

    const struct {
        const char* what;
        wxButton* DataWindow::*change;
        wxTextCtrl* DataWindow::*box;
        const char* chosen;
        wxButton* DataWindow::*readAfter; // pressed after the choice, and refused; or none
    } cases[] = {
        {"an empty data file", &DataWindow::changeDataButton, &DataWindow::dataFileText, "empty.csv",
         nullptr},
        {"an empty data file, read", &DataWindow::changeDataButton, &DataWindow::dataFileText, "empty.csv",
         &DataWindow::readDataButton},
        {"a data file that is refused", &DataWindow::changeDataButton, &DataWindow::dataFileText,
         "refused.csv", nullptr},
        {"a data file that is refused, read", &DataWindow::changeDataButton, &DataWindow::dataFileText,
         "refused.csv", &DataWindow::readDataButton},
        {"data of other individuals", &DataWindow::changeDataButton, &DataWindow::dataFileText, "others.csv",
         nullptr},
        {"the same individuals with other counts", &DataWindow::changeDataButton, &DataWindow::dataFileText,
         "recounted.csv", nullptr},
        {"another super-individual file", &DataWindow::changeFixedButton, &DataWindow::fixedFileText,
         "other.super", nullptr},
        {"another sample", &DataWindow::changeMcmcButton, &DataWindow::mcmcFileText, "other.mcmc.xml",
         nullptr},
        {"another tree", &DataWindow::changeTreeButton, &DataWindow::treeFileText, "other.tree", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KarvMainWindow* window = loadedWindow("base.xml");
        UserAnswers answers;
        choose(window, wxID_OPEN);
        DataWindow* files = window->dataWindow;
        ASSERT_NE(files, nullptr);
        {
            windowtest::FileChooserAnswer answer((root / c.chosen).string());
            press(files->*(c.change));
        }
        EXPECT_EQ(textOf(files->*(c.box)), std::string("Filename: ") + c.chosen);
        if (c.readAfter != nullptr) {
            pressQuietly(files->*(c.readAfter));
            EXPECT_EQ(statusOf(files), "Status: Datafile read failure");
        }
        type(files->settingsFileText, "Filename: new.xml");
        pressQuietly(files->writeSettingsButton);
        EXPECT_EQ(statusOf(files), "Status: Metafile write success");
        // The box still shows the name chosen.
        EXPECT_EQ(textOf(files->*(c.box)), std::string("Filename: ") + c.chosen);
        EXPECT_EQ(readText("new.xml"), saved);
        deleteQuietly(window);

        KarvMainWindow* reopened = loadedWindow("new.xml");
        EXPECT_TRUE(shownOf(*reopened) == before);
        deleteQuietly(reopened);
    }
}

// ---- The second data set ----------------------------------------------------------

TEST(SessionRestore, TheSecondDataSetKeepsItsOwnFilesThroughALoadAndItsFileManager)
{
    const fs::path root = freshFolder("second");
    layOutExample(root);
    InFolder here(root);
    const displaytest::DataSetFiles six = displaytest::sixInThree();
    writeText("second.csv", "#Cfactor 0.5\n" + documenttest::matrixText(six.names, six.rows));
    enginetest::writeMcmcFile("second.mcmc.xml", {{"(A,B)(C,D)(E,F)", -1.0, 1.0, 0.5, 1.0, 0}});
    writeText("second.tree", displaytest::treeFileText(six.pops, six.newick));

    // The second data set is given its own three files in its file manager.
    KarvMainWindow* window = loadedWindow("base.xml");
    {
        UserAnswers answers(wxOK);
        choose(window, mainids::kManageSecondDataset);
        DataWindow* second = window->secondDataWindow;
        ASSERT_NE(second, nullptr);
        // Whole paths, and no super individuals: the first data set's are on show.
        windowtest::click(second->useFixedCheck, false);
        type(second->dataFileText, "Filename: " + (root / "second.csv").string());
        pressQuietly(second->readDataButton);
        ASSERT_EQ(statusOf(second), "Status: Datafile read success");
        type(second->mcmcFileText, "Filename: " + (root / "second.mcmc.xml").string());
        pressQuietly(second->readMcmcButton);
        ASSERT_EQ(statusOf(second), "Status: MCMC read success");
        type(second->treeFileText, "Filename: " + (root / "second.tree").string());
        pressQuietly(second->readTreeButton);
        ASSERT_EQ(statusOf(second), "Status: Tree read success");
    }
    choose(window, mainids::kAltDiagonal);
    {
        // Six rows of their own beside the example's: the option is kept,
        // and a box says that the second data set is not shown.
        testsupport::ConsoleCapture quiet;
        windowtest::SeenBox box;
        wxTEST_DIALOG(choose(window, mainids::kUseSecondDataset), windowtest::MessageBoxAnswer(&box));
        EXPECT_EQ(box.caption, "Second dataset not used");
    }
    window->setSessionFile("two.xml");
    {
        testsupport::ConsoleCapture quiet;
        ASSERT_TRUE(window->saveSession());
    }
    deleteQuietly(window);
    // Beside the session: "./" names.
    const std::string saved = readText("two.xml");
    ASSERT_NE(saved.find("<values2>\n<copyfile>second.csv</copyfile>\n<copydir>.</copydir>"),
              std::string::npos)
        << saved;

    KarvMainWindow* reopened = loadedWindow("two.xml");
    EXPECT_TRUE(sameFile(reopened->secondaryData->copyPath(), (root / "second.csv").string()));
    ASSERT_NE(reopened->secondaryData->tree, nullptr);
    choose(reopened, mainids::kManageSecondDataset);
    DataWindow* second = reopened->secondDataWindow;
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(textOf(second->dataFileText), "Filename: second.csv");
    EXPECT_EQ(textOf(second->mcmcFileText), "Filename: second.mcmc.xml");
    EXPECT_EQ(textOf(second->treeFileText), "Filename: second.tree");

    choose(reopened, wxID_OPEN);
    DataWindow* files = reopened->dataWindow;
    ASSERT_NE(files, nullptr);
    pressQuietly(files->writeSettingsButton);
    EXPECT_EQ(statusOf(files), "Status: Metafile write success");
    EXPECT_EQ(readText("two.xml"), saved);
    deleteQuietly(reopened);
}

// ---- A session over data edited since ------------------------------------------------

// A session saved over a data file of six individuals, the first renamed,
// read again with the file manager after the data file changed.
class EditedData : public apptest::MainWindowTest {
  protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        here = std::make_unique<InFolder>(freshFolder("edited"));
        const displaytest::DataSetFiles six = displaytest::sixInThree();
        names = six.names;
        rows = six.rows;
        writeData(names, rows);
        choose(window, wxID_OPEN);
        files = window->dataWindow;
        ASSERT_NE(files, nullptr);
        windowtest::click(files->useFixedCheck, false);
        type(files->dataFileText, "Filename: data.csv");
        pressQuietly(files->readDataButton);
        ASSERT_EQ(statusOf(files), "Status: Datafile read success");
        window->primaryData->indnames[0] = "Renamed";
        type(files->settingsFileText, "Filename: session.xml");
        pressQuietly(files->writeSettingsButton);
        ASSERT_EQ(statusOf(files), "Status: Metafile write success");
        session = readText("session.xml");
    }
    void TearDown() override
    {
        here.reset();
        MainWindowTest::TearDown();
    }

    static void writeData(const std::vector<std::string>& n, const std::vector<std::vector<double>>& r)
    {
        writeText("data.csv", "#Cfactor 0.5\n" + documenttest::matrixText(n, r));
    }

    std::vector<std::string> shownNames() const
    {
        std::vector<std::string> shown;
        const InputData& d = *window->primaryData;
        for (int i = 0; d.copyData && i < static_cast<int>(d.copyData->copyMatrix.size()); ++i)
            shown.push_back(d.getIndName(i).utf8_string());
        return shown;
    }

    std::unique_ptr<InFolder> here;
    std::vector<std::string> names;
    std::vector<std::vector<double>> rows;
    std::string session;
    DataWindow* files = nullptr;
};

TEST_F(EditedData, TheDataOwnNamesAreShownAndTheSessionIsNotOverwrittenUnasked)
{
    // One individual (its row and its column) removed, and one added.
    std::vector<std::string> fewerNames = names;
    std::vector<std::vector<double>> fewerRows = rows;
    fewerNames.erase(fewerNames.begin() + 2);
    fewerRows.erase(fewerRows.begin() + 2);
    for (std::vector<double>& row : fewerRows)
        row.erase(row.begin() + 2);
    std::vector<std::string> moreNames = names;
    std::vector<std::vector<double>> moreRows = rows;
    moreNames.push_back("G");
    for (std::vector<double>& row : moreRows)
        row.push_back(7.0);
    moreRows.push_back(std::vector<double>(7, 7.0));
    moreRows.back().back() = 0.0;

    const struct {
        const char* what;
        std::vector<std::string> names;
        std::vector<std::vector<double>> rows;
        std::string line;
    } cases[] = {
        {"one individual removed", fewerNames, fewerRows,
         "The session names 6 individuals; the data file data.csv has 5 rows: its own names are shown."},
        {"one individual added", moreNames, moreRows,
         "The session names 6 individuals; the data file data.csv has 7 rows: its own names are shown."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeData(c.names, c.rows);
        UserAnswers answers(wxNO);
        const std::string console = pressQuietly(files->readSettingsButton);
        EXPECT_EQ(statusOf(files), "Status: Metafile read failure");
        ASSERT_EQ(answers.asked.size(), 1u);
        EXPECT_EQ(answers.asked[0].caption, filemanager::kSessionUnrestoredCaption);
        EXPECT_EQ(answers.asked[0].parent, files);
        EXPECT_EQ(answers.asked[0].message, "The session " + textOf(files->settingsFileText).substr(10) +
                                                " could not be restored in full.\n" + c.line);
        EXPECT_NE(console.find(c.line + "\n"), std::string::npos) << console;
        EXPECT_EQ(shownNames(), c.names);

        pressQuietly(files->writeSettingsButton);
        ASSERT_EQ(answers.asked.size(), 2u);
        EXPECT_EQ(answers.asked[1].caption, filemanager::kOverwriteSessionCaption);
        EXPECT_EQ(readText("session.xml"), session);
    }

    // Over the data it was saved with, the session restores its names.
    writeData(names, rows);
    UserAnswers answers(wxNO);
    pressQuietly(files->readSettingsButton);
    EXPECT_EQ(statusOf(files), "Status: Metafile read success");
    EXPECT_TRUE(answers.asked.empty());
    std::vector<std::string> renamed = names;
    renamed[0] = "Renamed";
    EXPECT_EQ(shownNames(), renamed);
    pressQuietly(files->writeSettingsButton);
    EXPECT_TRUE(answers.asked.empty());
    EXPECT_EQ(readText("session.xml"), session);
}

// Two individuals exchanged places in the data file (their rows and columns
// moved, the same data in another order), one of them the one renamed: a
// session the program wrote puts every name and class back on its
// individual without a word, and a session written before it kept the
// data's own names is told and not applied.
TEST_F(EditedData, NamesAndClassesStayOnTheirIndividualsWhenRowsMove)
{
    InputData& d = *window->primaryData;
    d.classificationlabels = {"North", "South"};
    d.classificationindex = {0, 1, -1, -1, 1, -1};
    pressQuietly(files->writeSettingsButton);
    ASSERT_EQ(statusOf(files), "Status: Metafile write success");
    const std::string written = readText("session.xml");
    // A and E exchange places.
    const displaytest::DataSetFiles moved =
        displaytest::reordered(displaytest::sixInThree(), {4, 1, 2, 3, 0, 5}, "moved");
    writeData(moved.names, moved.rows);

    {
        UserAnswers answers(wxNO);
        pressQuietly(files->readSettingsButton);
        EXPECT_EQ(statusOf(files), "Status: Metafile read success");
        EXPECT_TRUE(answers.asked.empty());
        EXPECT_EQ(shownNames(), (std::vector<std::string>{"E", "B", "C", "D", "Renamed", "F"}));
        EXPECT_EQ(d.classificationindex, (std::vector<int>{1, 1, -1, -1, 0, -1}));
        // Saved again, the names and classes go with the data's new order.
        pressQuietly(files->writeSettingsButton);
        EXPECT_TRUE(answers.asked.empty());
        const std::string again = readText("session.xml");
        EXPECT_NE(again.find("<copynames>E;B;C;D;A;F</copynames>\n<indnames>E;B;C;D;Renamed;F</indnames>"),
                  std::string::npos)
            << again;
        EXPECT_NE(again.find("<classificationindex>1;1;-1;-1;0;-1</classificationindex>"), std::string::npos)
            << again;
    }

    // The same session as written before the data's own names were kept.
    std::string before = written;
    for (std::size_t at = before.find("<copynames>"); at != std::string::npos;
         at = before.find("<copynames>"))
        before.erase(at, before.find('\n', at) + 1 - at);
    writeText("session.xml", before);
    UserAnswers answers(wxNO);
    const std::string console = pressQuietly(files->readSettingsButton);
    EXPECT_EQ(statusOf(files), "Status: Metafile read failure");
    const std::string moves = "Row 5 of the session is named \"E\", the own name of another row of the data "
                              "file data.csv (its rows have moved): ";
    const std::string names = moves + "its own names are shown.";
    const std::string classes = moves + "the session's classification is not applied.";
    ASSERT_EQ(answers.asked.size(), 1u);
    EXPECT_EQ(answers.asked[0].caption, filemanager::kSessionUnrestoredCaption);
    EXPECT_EQ(answers.asked[0].message, "The session " + textOf(files->settingsFileText).substr(10) +
                                            " could not be restored in full.\n" + names + "\n" + classes);
    EXPECT_NE(console.find(names + "\n" + classes + "\n"), std::string::npos) << console;
    EXPECT_EQ(shownNames(), moved.names);
    EXPECT_TRUE(d.classificationindex.empty());
    // Not overwritten unasked.
    pressQuietly(files->writeSettingsButton);
    ASSERT_EQ(answers.asked.size(), 2u);
    EXPECT_EQ(answers.asked[1].caption, filemanager::kOverwriteSessionCaption);
    EXPECT_EQ(readText("session.xml"), before);
}

// A name of 100,000 characters in one of the session's lists, or in its
// data file, is quoted in the box and on the console by its first 60
// characters and "...": the box comes at once and fits the screen.
TEST_F(EditedData, ALongNameInTheSessionIsQuotedInPartInTheBoxAndOnTheConsole)
{
    // It begins with a number, which some keys take as far as it goes.
    const std::string e = "\xc3\xa9"; // two bytes in UTF-8
    std::string longName = "10x";
    std::string shown = "10x";
    for (int i = 0; i < 100000; ++i) {
        longName += e;
        if (i < 57)
            shown += e;
    }
    shown += "...";
    const std::string longStart = shown.substr(0, shown.size() - 3) + e;
    // `session` with the value of `key` replaced by `value`; a key the
    // session does not hold is added to its first block.
    const auto withValue = [this](const std::string& key, const std::string& value) {
        std::string text = session;
        const std::size_t open = text.find("<" + key + ">");
        if (open == std::string::npos)
            return text.insert(text.find("<values>\n") + 9, "<" + key + ">" + value + "</" + key + ">\n");
        const std::size_t close = text.find("</" + key + ">", open);
        return text.replace(open + key.size() + 2, close - open - key.size() - 2, value);
    };
    const auto withoutLine = [](std::string text, const std::string& key) {
        const std::size_t at = text.find("<" + key + ">");
        return text.erase(at, text.find('\n', at) + 1 - at);
    };
    // The data with the long name in place of E's.
    std::vector<std::string> longNames = names;
    longNames[4] = longName;
    const std::string longOwn = "A;B;C;D;" + longName + ";F";

    const struct {
        const char* what;
        std::string session;
        std::vector<std::string> dataNames;
        bool box;                    // the session is told not restored in a box naming the name
        std::string scaleMin = "-1"; // the window's, before the load
    } cases[] = {
        {"an own name the data do not hold", withValue("copynames", "A;B;" + longName + ";D;E;F"), names,
         true},
        {"an own name given twice", withValue("copynames", longName + ";B;C;D;" + longName + ";F"), longNames,
         true},
        {"the own name of another row, in a session without own names",
         withoutLine(withValue("indnames", longName + ";B;C;D;A;F"), "copynames"), longNames, true},
        {"a class index", withValue("classificationindex", longName + ";-1;-1;-1;-1;-1"), names, true},
        {"a population name", withValue("popnames", longName), names, false},
        {"a population index", withValue("poporder", longName), names, false},
        {"a view", withValue("currentview", longName), names, false},
        {"a label flag", withValue("displaylabels", longName), names, false},
        {"a scale maximum not above the window's minimum", withValue("scaleMax", longName), names, false,
         "45"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeData(c.dataNames, rows);
        writeText("session.xml", c.session);
        windowtest::enter(window->scaleMinText, c.scaleMin);
        UserAnswers answers(wxNO);
        const std::string console = pressQuietly(files->readSettingsButton);
        EXPECT_EQ(console.find(longStart), std::string::npos) << console.substr(0, 500);
        EXPECT_NE(console.find(shown), std::string::npos) << console.substr(0, 500);
        EXPECT_LT(console.size(), 2000u) << console.substr(0, 500);
        ASSERT_EQ(answers.asked.size(), c.box ? 1u : 0u);
        if (c.box) {
            const std::string& box = answers.asked[0].message;
            EXPECT_EQ(answers.asked[0].caption, filemanager::kSessionUnrestoredCaption);
            EXPECT_EQ(box.find(longStart), std::string::npos) << box.substr(0, 500);
            EXPECT_NE(box.find(shown), std::string::npos) << box.substr(0, 500);
            EXPECT_LT(box.size(), 600u) << box.substr(0, 500);
        }
    }
}

// A file name of 100,000 characters in a session names no file the system
// can open: the box and the console quote its first 60 characters and
// "...", for every file key of both data sets. A name of a legal length is
// named whole, however deep in folders it lies.
TEST_F(EditedData, AFileNameLongerThanAnyPathIsQuotedInPartInTheBoxAndOnTheConsole)
{
    const std::string longName(100000, 'n');
    // The name's start, as its path is quoted ("./" or a folder before it),
    // and "...".
    const std::string shown = std::string(50, 'n') + "...";
    const std::string longStart(61, 'n');
    // `session` with the value of `key` in the block that `block` opens set
    // to `value`.
    const auto withValue = [](std::string text, const std::string& block, const std::string& key,
                              const std::string& value) {
        const std::size_t open = text.find("<" + key + ">", text.find(block));
        const std::size_t close = text.find("</" + key + ">", open);
        return text.replace(open + key.size() + 2, close - open - key.size() - 2, value);
    };
    const auto inFirst = [&](const std::string& key, const std::string& value) {
        return withValue(session, "<values>", key, value);
    };
    // A path of a legal length that leads nowhere, deep in folders.
    const std::string deep =
        "/nowhere/" + std::string(200, 'p') + "/" + std::string(200, 'q') + "/" + std::string(200, 'r');

    const struct {
        const char* what;
        std::string session;
        std::string named; // what the box and the console name
        bool box;          // the session is told not restored in a box
    } cases[] = {
        {"the data file", inFirst("copyfile", longName), shown, true},
        // The data are found beside the session under their own name.
        {"the data file's folder", inFirst("copydir", longName), shown, false},
        {"the super-individual file", withValue(inFirst("fixedfile", longName), "<values>", "usefixed", "1"),
         shown, true},
        {"the sample", withValue(inFirst("mcmcfile", longName), "<values>", "usingpcm", "1"), shown, true},
        {"the tree", withValue(inFirst("treefile", longName), "<values>", "usingtree", "1"), shown, true},
        {"the second data set's data file",
         withValue(withValue(session, "<values2>", "copyfile", longName), "<values2>", "usingcopymat", "1"),
         shown, true},
        {"the second data set's folder",
         withValue(withValue(withValue(session, "<values2>", "copydir", longName), "<values2>", "copyfile",
                             "missing.csv"),
                   "<values2>", "usingcopymat", "1"),
         shown, true},
        {"a data file deep in folders",
         withValue(inFirst("copydir", deep), "<values>", "copyfile", "missing.csv"), deep + "/missing.csv",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeText("session.xml", c.session);
        UserAnswers answers(wxNO);
        const std::string console = pressQuietly(files->readSettingsButton);
        EXPECT_EQ(console.find(longStart), std::string::npos) << console.substr(0, 500);
        EXPECT_NE(console.find(c.named), std::string::npos) << console.substr(0, 2500);
        EXPECT_LT(console.size(), 3000u) << console.substr(0, 500);
        ASSERT_EQ(answers.asked.size(), c.box ? 1u : 0u);
        if (c.box) {
            const std::string& box = answers.asked[0].message;
            EXPECT_EQ(answers.asked[0].caption, filemanager::kSessionUnrestoredCaption);
            EXPECT_EQ(box.find(longStart), std::string::npos) << box.substr(0, 500);
            EXPECT_NE(box.find(c.named), std::string::npos) << box.substr(0, 1000);
            EXPECT_LT(box.size(), 1000u) << box.substr(0, 500);
        }
    }
}

// ---- The colour scale ----------------------------------------------------------------

// A colour typed into the colour-scale editor is drawn, shown by the editor
// and saved alike after the session is written and read again with the file
// manager; Accept without an edit changes nothing.
TEST(SessionRestore, AColourTypedInTheEditorComesBackAsTypedThroughWriteAndRead)
{
    const fs::path root = freshFolder("colours");
    layOutExample(root);
    InFolder here(root);
    KarvMainWindow* window = loadedWindow("base.xml");
    Heatmap& heatmap = *window->display->heatmap;
    const wxImage before = displaytest::drawPanel(&heatmap);

    choose(window, mainids::kChangeColourScale);
    ScaleChooser* editor = window->scaleChooser;
    ASSERT_NE(editor, nullptr);
    editortest::editCell(editor->grid, 1, ScaleChooserModel::kRgbColumn, "3, 250, 9");
    press(editor->acceptButton);
    const wxImage typed = displaytest::drawPanel(&heatmap);
    ASSERT_GT(displaytest::differingPixels(before, typed), 0);
    const std::vector<ColourStop> stops = heatmap.colourStops();

    UserAnswers answers;
    choose(window, wxID_OPEN);
    DataWindow* files = window->dataWindow;
    ASSERT_NE(files, nullptr);
    type(files->settingsFileText, "Filename: colours.xml");
    pressQuietly(files->writeSettingsButton);
    ASSERT_EQ(statusOf(files), "Status: Metafile write success");
    const std::string written = readText("colours.xml");
    pressQuietly(files->readSettingsButton);
    ASSERT_EQ(statusOf(files), "Status: Metafile read success");
    EXPECT_TRUE(answers.asked.empty());

    EXPECT_EQ(heatmap.colourStops(), stops);
    EXPECT_EQ(displaytest::differingPixels(typed, displaytest::drawPanel(&heatmap)), 0);
    choose(window, mainids::kChangeColourScale);
    editor = window->scaleChooser;
    EXPECT_EQ(editor->grid->GetCellValue(1, ScaleChooserModel::kRgbColumn), "3, 250, 9");
    press(editor->acceptButton);
    EXPECT_EQ(heatmap.colourStops(), stops);
    EXPECT_EQ(displaytest::differingPixels(typed, displaytest::drawPanel(&heatmap)), 0);
    pressQuietly(files->writeSettingsButton);
    EXPECT_EQ(readText("colours.xml"), written);
    deleteQuietly(window);
}

// ---- Files from other tools ---------------------------------------------------------

// The example session and every file it names, as other tools write them (a
// byte-order mark; CR, CR LF or LF line ends), restore exactly what the files
// themselves do, and save the same session file.
TEST(SessionRestore, FilesWithAByteOrderMarkOrOtherLineEndsRestoreAlike)
{
    const fs::path root = freshFolder("forms");
    layOutExample(root / "plain");
    Shown plain;
    std::string plainSaved;
    {
        InFolder here(root / "plain");
        KarvMainWindow* w = loadedWindow("base.xml");
        plain = shownOf(*w);
        w->setSessionFile("again.xml");
        {
            testsupport::ConsoleCapture quiet;
            ASSERT_TRUE(w->saveSession());
        }
        plainSaved = readText("again.xml");
        deleteQuietly(w);
    }
    ASSERT_FALSE(plain.stateAndTree.empty());
    ASSERT_FALSE(plain.sample.empty());

    const std::vector<std::string> files = {"base.xml", "examples/example_matrix.csv",
                                            "examples/example_super.txt", "examples/example_mcmc.xml",
                                            "examples/example_tree.xml"};
    const std::size_t forms = testsupport::otherToolForms("").size();
    for (std::size_t k = 0; k < forms; ++k) {
        const fs::path dir = root / ("form" + std::to_string(k));
        fs::create_directories(dir / "examples");
        std::string what;
        for (const std::string& file : files) {
            const testsupport::TextForm form =
                testsupport::otherToolForms(readText((root / "plain" / file).string()))[k];
            writeText((dir / file).string(), form.text);
            what = form.what;
        }
        SCOPED_TRACE(what);
        InFolder here(dir);
        KarvMainWindow* w = loadedWindow("base.xml");
        EXPECT_TRUE(shownOf(*w) == plain);
        w->setSessionFile("again.xml");
        {
            testsupport::ConsoleCapture quiet;
            ASSERT_TRUE(w->saveSession());
        }
        EXPECT_EQ(readText("again.xml"), plainSaved);
        deleteQuietly(w);
    }
}

// ---- A session that cannot be restored ----------------------------------------------

class UnrestoredSession : public apptest::MainWindowTest {
  protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        root = freshFolder("lost");
        // The session without its files: nothing it names can be read.
        fs::create_directories(root / "lost");
        layOutExample(root / "lost");
        fs::remove_all(root / "lost" / "examples");
        here = std::make_unique<InFolder>(root);
        session = readText("lost/base.xml");
        choose(window, wxID_OPEN);
        files = window->dataWindow;
        ASSERT_NE(files, nullptr);
        type(files->settingsFileText, "Filename: lost/base.xml");
    }
    void TearDown() override
    {
        here.reset();
        MainWindowTest::TearDown();
    }

    // Reads the session with the file manager's button; returns the console.
    std::string readSession() { return pressQuietly(files->readSettingsButton); }

    fs::path root;
    std::unique_ptr<InFolder> here;
    std::string session;
    UserAnswers answers{wxNO};
    DataWindow* files = nullptr;
};

TEST_F(UnrestoredSession, TheLoadFailsNamingTheFilesAndTheSessionIsNotOverwrittenUnasked)
{
    const std::string console = readSession();
    EXPECT_EQ(statusOf(files), "Status: Metafile read failure");
    // The console still says what could not be read.
    EXPECT_NE(console.find("Invalid file!"), std::string::npos) << console;
    ASSERT_EQ(answers.asked.size(), 1u);
    EXPECT_EQ(answers.asked[0].caption, filemanager::kSessionUnrestoredCaption);
    EXPECT_EQ(answers.asked[0].parent, files);
    for (const char* name : {"examples/example_matrix.csv", "examples/example_super.txt",
                             "examples/example_mcmc.xml", "examples/example_tree.xml"})
        EXPECT_NE(answers.asked[0].message.find(name), std::string::npos) << answers.asked[0].message;

    // Answered No, twice: the file stays as it was.
    for (int i = 0; i < 2; ++i) {
        pressQuietly(files->writeSettingsButton);
        ASSERT_EQ(answers.asked.size(), 2u + i);
        EXPECT_EQ(answers.asked.back().caption, filemanager::kOverwriteSessionCaption);
        EXPECT_NE(answers.asked.back().message.find("could not be restored in full. Overwrite it?"),
                  std::string::npos);
        EXPECT_TRUE(answers.asked.back().style & wxNO_DEFAULT);
        EXPECT_EQ(readText("lost/base.xml"), session);
    }

    // A save to another name does not ask.
    type(files->settingsFileText, "Filename: copy.xml");
    pressQuietly(files->writeSettingsButton);
    EXPECT_EQ(answers.asked.size(), 3u);
    EXPECT_EQ(statusOf(files), "Status: Metafile write success");

    // Back on the session file (the box keeps the folder of the session
    // read), Yes replaces it, and the next save asks no more.
    type(files->settingsFileText, "Filename: base.xml");
    answers.answer = wxYES;
    pressQuietly(files->writeSettingsButton);
    EXPECT_EQ(answers.asked.size(), 4u);
    EXPECT_EQ(statusOf(files), "Status: Metafile write success");
    EXPECT_NE(readText("lost/base.xml"), session);
    pressQuietly(files->writeSettingsButton);
    EXPECT_EQ(answers.asked.size(), 4u);
}

TEST_F(UnrestoredSession, DataReadSinceTheLoadAreSavedWithoutAQuestion)
{
    readSession();
    ASSERT_EQ(answers.asked.size(), 1u);
    const displaytest::DataSetFiles six = displaytest::sixInThree();
    writeText("six.csv", "#Cfactor 0.5\n" + documenttest::matrixText(six.names, six.rows));
    windowtest::click(files->useFixedCheck, false);
    type(files->dataFileText, "Filename: " + (root / "six.csv").string());
    pressQuietly(files->readDataButton);
    ASSERT_EQ(statusOf(files), "Status: Datafile read success");
    pressQuietly(files->writeSettingsButton);
    EXPECT_EQ(answers.asked.size(), 1u);
    EXPECT_EQ(statusOf(files), "Status: Metafile write success");
    // Outside the session's folder: by its absolute path.
    EXPECT_NE(readText("lost/base.xml")
                  .find("<copyfile>six.csv</copyfile>\n<copydir>" + root.string() + "</copydir>"),
              std::string::npos);
}

// ---- A file that holds no session it can read --------------------------------------

// A file that holds no session (or none that can be read: a folder, a link
// that leads to itself, a session cut short in its first block), read with
// Read file: the load is told in one box and changes nothing, and Write
// file asks before it replaces the file, even after data were read; No
// keeps it as it was, Yes writes (where a file can be written).
TEST(SessionRestore, AFileThatHoldsNoSessionIsToldAndNotReplacedUnasked)
{
    const fs::path root = freshFolder("nosession");
    InFolder here(root);
    const displaytest::DataSetFiles six = displaytest::sixInThree();
    writeText("six.csv", "#Cfactor 0.5\n" + documenttest::matrixText(six.names, six.rows));
    const std::string session = readText(kExamples + "example_session.xml");
    const auto text = [](const std::string& t) { return [t] { writeText("given.xml", t); }; };
    const struct {
        const char* name;
        std::function<void()> lay; // makes given.xml
        std::string why;           // what the box says of given.xml
        bool writable;
        std::string opening; // standard error's lines before the box's text
    } cases[] = {
        {"a data file", text(readText("six.csv")), "given.xml is not a session file", true, ""},
        {"a session root with an attribute",
         text("<kvgui_settings version=\"2\">\n<values>\n</values>\n</kvgui_settings>\n"),
         "given.xml is not a session file", true, ""},
        {"a binary file", text(std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\x01", 18)),
         "given.xml is not a session file", true, ""},
        {"a folder", [] { fs::create_directory("given.xml"); }, "given.xml could not be read: it is a folder",
         false, ""},
        {"a link that leads to itself", [] { fs::create_symlink("given.xml", "given.xml"); },
         "given.xml could not be read: ", true, "Can't open input file given.xml\nError opening file!\n\n"},
        {"a session cut short in its first block", text(session.substr(0, session.find("<mcmcfile>"))),
         "given.xml is cut short: its <values> block has no </values> line", true, ""},
        {"a session without its first block", text("<kvgui_settings>\n<values2>\n"),
         "given.xml is cut short: it has no <values> line", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all("given.xml");
        c.lay();
        const std::string laid = whatIsAt("given.xml");
        KarvMainWindow* window = apptest::newWindow("other.xml");
        UserAnswers answers(wxNO);
        choose(window, wxID_OPEN);
        DataWindow* files = window->dataWindow;
        ASSERT_NE(files, nullptr);
        type(files->settingsFileText, "Filename: given.xml");
        const std::string before = apptest::windowText(*window);
        std::string err;
        {
            testsupport::ConsoleCapture console;
            press(files->readSettingsButton);
            err = console.errText();
        }
        EXPECT_EQ(statusOf(files), "Status: Metafile read failure");
        ASSERT_EQ(answers.asked.size(), 1u);
        EXPECT_EQ(answers.asked[0].caption, filemanager::kSessionUnrestoredCaption);
        EXPECT_EQ(answers.asked[0].parent, files);
        EXPECT_NE(answers.asked[0].message.find(c.why), std::string::npos) << answers.asked[0].message;
        EXPECT_NE(answers.asked[0].message.find("Nothing was loaded from it."), std::string::npos);
        EXPECT_EQ(err, c.opening + answers.asked[0].message + "\n");
        EXPECT_EQ(apptest::windowText(*window), before);

        type(files->dataFileText, "Filename: six.csv");
        pressQuietly(files->readDataButton);
        ASSERT_EQ(statusOf(files), "Status: Datafile read success");
        pressQuietly(files->writeSettingsButton);
        ASSERT_EQ(answers.asked.size(), 2u);
        EXPECT_EQ(answers.asked[1].caption, filemanager::kOverwriteSessionCaption);
        EXPECT_TRUE(answers.asked[1].style & wxNO_DEFAULT);
        EXPECT_EQ(whatIsAt("given.xml"), laid);

        answers.answer = wxYES;
        pressQuietly(files->writeSettingsButton);
        EXPECT_EQ(answers.asked.size(), 3u);
        if (c.writable) {
            EXPECT_EQ(statusOf(files), "Status: Metafile write success");
            EXPECT_NE(readText("given.xml").find("<copyfile>six.csv</copyfile>"), std::string::npos);
        } else {
            EXPECT_EQ(statusOf(files), "Status: Metafile write failure");
            EXPECT_EQ(whatIsAt("given.xml"), laid);
        }
        deleteQuietly(window);
    }
    fs::remove_all("given.xml");
}

// ---- A stored tree that cannot be shown ---------------------------------------------

// A session whose stored tree cannot be installed over its data (a leaf
// renamed, a state of another partition), read with Read file: a failed
// load whose box says the session's tree could not be shown, and Write file
// asks before it replaces the session.
TEST(SessionRestore, AStoredTreeThatCannotBeShownIsToldAndTheSessionIsNotOverwrittenUnasked)
{
    const fs::path root = freshFolder("storedtree");
    layOutExample(root);
    InFolder here(root);
    const std::string saved = readText("base.xml");
    // `text` with the first `from` after `after` replaced by `to`.
    const auto replaced = [](std::string text, const std::string& after, const std::string& from,
                             const std::string& to) {
        const std::size_t at = text.find(from, text.find(after));
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"a leaf renamed", replaced(saved, "<Tree>", "P1_10:", "Nobody:")},
        {"a state of another partition", replaced(saved, "<Pop>", ")(P4_8,", ",P4_8,")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeText("damaged.xml", c.text);
        const ReadWithFileManager read = readWithFileManager("damaged.xml");
        ASSERT_NE(read.files, nullptr);
        EXPECT_EQ(read.status, "Status: Metafile read failure");
        EXPECT_EQ(read.boxes.size(), 1u);
        const filestest::Asked box = read.boxes.empty() ? filestest::Asked{} : read.boxes[0];
        EXPECT_EQ(box.caption, filemanager::kSessionUnrestoredCaption);
        EXPECT_NE(box.message.find("The tree saved in the session could not be shown: the tree file "),
                  std::string::npos)
            << box.message;
        EXPECT_NE(box.message.find("example_tree.xml is shown in its place."), std::string::npos)
            << box.message;
        // The rest of the session is on show.
        EXPECT_NE(read.window->primaryData->tree, nullptr);
        EXPECT_FALSE(read.window->primaryData->pairwiseCoincidence.empty());

        UserAnswers answers(wxNO);
        pressQuietly(read.files->writeSettingsButton);
        EXPECT_EQ(answers.asked.size(), 1u);
        EXPECT_TRUE(!answers.asked.empty() &&
                    answers.asked[0].caption == filemanager::kOverwriteSessionCaption);
        EXPECT_EQ(readText("damaged.xml"), c.text);
        deleteQuietly(read.window);
    }
}

} // namespace
