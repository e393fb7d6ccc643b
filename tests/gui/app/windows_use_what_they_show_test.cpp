// Every window names what it uses, driven through the real main window and
// both file managers on the example session, laid out in a project folder
// under examples/: a file manager left open across a session load shows the
// names, ticks and settings its buttons then use; a run replaces its file
// only with a sample that reads back and never a file that holds something
// on show; a tree is scored with the c of the sample file it is built from;
// a session opened from its own folder writes beside its files.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include "console_capture.h"
#include "data.h"
#include "data_window.h"
#include "data_window_rules.h"
#include "data_window_test.h"
#include "example_project_test.h"
#include "fake_progress.h"
#include "file_guard.h"
#include "folder_files.h"
#include "input_data.h"
#include "karv_main_window.h"
#include "main_window_ids.h"
#include "main_window_test.h"
#include "replacing_progress.h"
#include "rng.h"
#include "session_restore_support.h"
#include "test_workdir.h"
#include "text_test_support.h"
#include "window_input.h"

namespace {

namespace fs = std::filesystem;
using apptest::choose;
using filestest::pressQuietly;
using filestest::SampleRunnerOverride;
using filestest::statusOf;
using testsupport::changed;
using testsupport::FakeProgress;
using testsupport::filesIn;
using testsupport::InFolder;
using testsupport::readText;
using testsupport::writeText;
using windowtest::textOf;
using windowtest::type;
namespace rt = restoretest;
namespace fm = filemanager;
using rt::tagValue;

// `text` with the first `from` replaced by `to`.
std::string replacedOnce(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) {
        text.replace(at, from.size(), to);
    }
    return text;
}

using WindowsUseWhatTheyShow = rt::ExampleProjectRunsTest;

// ---- File managers left open ----------------------------------------------------------

TEST_F(WindowsUseWhatTheyShow, FileManagersLeftOpenShowWhatASessionReadLoadedAndUseIt)
{
    openExample(project, "examples/example_session.xml");
    const fs::path examples = project / "examples";
    for (const auto& [from, to] : {std::pair<const char*, const char*>{"example_matrix.csv", "B_matrix.csv"},
                                   {"example_super.txt", "B_super.txt"},
                                   {"example_mcmc.xml", "B_mcmc.xml"},
                                   {"example_tree.xml", "B_tree.xml"}}) {
        fs::copy_file(examples / from, examples / to);
    }
    writeText((examples / "skip2_matrix.csv").string(),
              "two lines\nbefore the matrix\n" + readText((examples / "example_matrix.csv").string()));

    // Session B: a second data set of its own files, and the first data set's
    // matrix read with two lines skipped. Made by the program, then the
    // first data set's matrix renamed in its text.
    DataWindow* second = secondFiles();
    ASSERT_NE(second, nullptr);
    type(second->dataFileText, "Filename: B_matrix.csv");
    type(second->fixedFileText, "Filename: B_super.txt");
    pressQuietly(second->readDataButton);
    ASSERT_EQ(statusOf(second), fm::kStatusDataSuccess);
    type(second->mcmcFileText, "Filename: B_mcmc.xml");
    pressQuietly(second->readMcmcButton);
    ASSERT_EQ(statusOf(second), fm::kStatusMcmcSuccess);
    type(second->treeFileText, "Filename: B_tree.xml");
    pressQuietly(second->readTreeButton);
    ASSERT_EQ(statusOf(second), fm::kStatusTreeReadSuccess);
    // Asked, and answered OK: B's sample names the example's matrix.
    ASSERT_EQ(answers.asked.size(), 1u);
    answers.asked.clear();
    std::string b = writeSession("B.xml");
    b = replacedOnce(b, "<copyfile>example_matrix.csv</copyfile>", "<copyfile>skip2_matrix.csv</copyfile>");
    b = replacedOnce(b, "<copyskip>0</copyskip>", "<copyskip>2</copyskip>");
    writeText("B.xml", b);

    // Back to the example, with the second file manager still open on the
    // names the first data set's seed it with.
    choose(window, mainids::kNewSession);
    readSession("examples/example_session.xml");
    EXPECT_EQ(textOf(second->mcmcFileText), "Filename: ");
    EXPECT_EQ(secondFiles(), second);
    EXPECT_EQ(textOf(second->mcmcFileText), "Filename: example_mcmc.xml");
    EXPECT_EQ(textOf(second->treeFileText), "Filename: example_tree.xml");
    // Manage Files again: the same window, the only one of the first data set.
    choose(window, wxID_OPEN);
    EXPECT_EQ(window->dataWindow.get(), files);
    int managers = 0;
    for (wxWindow* w : wxTopLevelWindows) {
        managers += dynamic_cast<DataWindow*>(w) != nullptr && !wxTheApp->IsScheduledForDestruction(w);
    }
    EXPECT_EQ(managers, 2);

    readSession("B.xml");
    // Both windows show what the session loaded.
    EXPECT_EQ(textOf(files->dataFileText), "Filename: skip2_matrix.csv");
    EXPECT_EQ(textOf(files->skipLinesText), "2");
    EXPECT_EQ(textOf(second->dataFileText), "Filename: B_matrix.csv");
    EXPECT_EQ(textOf(second->fixedFileText), "Filename: B_super.txt");
    EXPECT_TRUE(second->useFixedCheck->GetValue());
    EXPECT_TRUE(second->fixedFileText->IsEnabled());
    EXPECT_EQ(textOf(second->mcmcFileText), "Filename: B_mcmc.xml");
    EXPECT_EQ(textOf(second->treeFileText), "Filename: B_tree.xml");

    // And their buttons use it: nothing but the files the boxes name changes.
    pressQuietly(files->readDataButton);
    EXPECT_EQ(statusOf(files), fm::kStatusDataSuccess);
    // The tree file of the tree on show, written anew.
    fs::remove(examples / "B_tree.xml");
    std::map<std::string, std::string> before = filesIn(examples);
    pressQuietly(second->writeTreeButton);
    EXPECT_EQ(statusOf(second), fm::kStatusTreeWriteSuccess);
    EXPECT_EQ(changed(before, filesIn(examples)), std::vector<std::string>{"B_tree.xml"});

    chooseShortRun(second);
    chooseQuickTree(second);
    const struct {
        const char* what;
        wxButton* button;
        const char* status;
        const char* written;
    } presses[] = {
        {"Generate tree", second->generateTreeButton, fm::kStatusTreeGenerationSuccess, "B_tree.xml"},
        {"Generate sample", second->generateMcmcButton, fm::kStatusSampleSuccess, "B_mcmc.xml"},
    };
    for (const auto& p : presses) {
        SCOPED_TRACE(p.what);
        before = filesIn(examples);
        const std::string console = pressQuietly(p.button);
        EXPECT_EQ(statusOf(second), p.status) << console;
        EXPECT_EQ(changed(before, filesIn(examples)), std::vector<std::string>{p.written});
    }
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(builds, 1);
    const std::string console = pressQuietly(second->readDataButton);
    EXPECT_EQ(statusOf(second), fm::kStatusDataSuccess);
    EXPECT_NE(console.find("reading fixed file: examples/B_super.txt"), std::string::npos) << console;
    ASSERT_TRUE(this->second().copyData);
    EXPECT_EQ(this->second().copyData->numRows, first().copyData->numRows);
}

// ---- Files that hold what is on show ------------------------------------------------------

// A run, a tree build or Write Tree never writes over a file that holds
// something on show in either data set, but the piece it replaces: it is
// refused before it starts, in a box naming the file, and no file changes.
TEST_F(WindowsUseWhatTheyShow, NoRunOrTreeWritesOverAFileThatHoldsSomethingOnShow)
{
    openExample(project, "examples/example_session.xml");
    const fs::path examples = project / "examples";
    DataWindow* second = secondShowsTheDataAndACopyOfTheTree();
    ASSERT_NE(second, nullptr);
    chooseShortRun(second);
    chooseShortRun(files);
    chooseQuickTree(second);
    chooseQuickTree(files);

    const struct {
        const char* what;
        DataWindow* window;
        wxTextCtrl* box;
        const char* name;
        wxButton* button;
        const char* status;
        const char* holds; // the piece named in the box
    } cases[] = {
        {"the second data set's run over the first's sample", second, second->mcmcFileText,
         "example_mcmc.xml", second->generateMcmcButton, fm::kStatusSampleFailure,
         "MCMC sample shown for the first data set"},
        {"the second data set's tree over the first's tree", second, second->treeFileText, "example_tree.xml",
         second->generateTreeButton, fm::kStatusTreeGenerationFailure, "tree shown for the first data set"},
        {"the second data set's Write Tree over the first's tree", second, second->treeFileText,
         "example_tree.xml", second->writeTreeButton, fm::kStatusTreeWriteFailure,
         "tree shown for the first data set"},
        {"the second data set's run over the first's data", second, second->mcmcFileText,
         "example_matrix.csv", second->generateMcmcButton, fm::kStatusSampleFailure,
         "copy-count data shown for the first data set"},
        {"the first data set's run over the second's tree", files, files->mcmcFileText, "copy_tree.xml",
         files->generateMcmcButton, fm::kStatusSampleFailure, "tree shown for the second data set"},
        {"the first data set's tree over its own sample", files, files->treeFileText, "example_mcmc.xml",
         files->generateTreeButton, fm::kStatusTreeGenerationFailure,
         "MCMC sample shown for the first data set"},
        {"the first data set's Write Tree over its super-individual file", files, files->treeFileText,
         "example_super.txt", files->writeTreeButton, fm::kStatusTreeWriteFailure,
         "super-individual groups shown for the first data set"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string mcmcBox = textOf(c.window->mcmcFileText);
        const std::string treeBox = textOf(c.window->treeFileText);
        type(c.box, std::string("Filename: ") + c.name);
        const std::map<std::string, std::string> before = filesIn(examples);
        answers.asked.clear();
        runs = 0;
        builds = 0;
        pressQuietly(c.button);
        EXPECT_EQ(statusOf(c.window), c.status);
        EXPECT_EQ(runs + builds, 0);
        EXPECT_TRUE(changed(before, filesIn(examples)).empty());
        ASSERT_EQ(answers.asked.size(), 1u);
        EXPECT_EQ(answers.asked[0].caption, fileguard::kFileInUseCaption);
        EXPECT_EQ(answers.asked[0].message, "The file examples/" + std::string(c.name) + " holds the " +
                                                c.holds +
                                                ", and writing it would replace that. Nothing was written: "
                                                "choose another name.");
        type(c.window->mcmcFileText, mcmcBox);
        type(c.window->treeFileText, treeBox);
    }
    // What each data set shows stays, and its own pieces may be written.
    EXPECT_TRUE(first().sampleOnShow());
    EXPECT_NE(this->second().tree, nullptr);
    answers.asked.clear();
    pressQuietly(files->writeTreeButton);
    EXPECT_EQ(statusOf(files), fm::kStatusTreeWriteSuccess);
    pressQuietly(files->generateMcmcButton);
    EXPECT_EQ(statusOf(files), fm::kStatusSampleSuccess);
    EXPECT_TRUE(answers.asked.empty()) << answers.asked[0].message;
}

// ---- Runs that cannot write or read back their sample ------------------------------------

TEST_F(WindowsUseWhatTheyShow, ARunWithoutASampleThatReadsBackLeavesTheSampleOnShowAndItsFile)
{
    openExample(project, "examples/example_session.xml");
    const std::string sample = readText("examples/example_mcmc.xml");
    const std::string before = writeSession("before.xml");
    const struct {
        const char* what;
        const char* runtime;
        bool replaced; // the file being written is replaced by what is no sample
    } cases[] = {
        {"Runtime 0", "0", false},
        {"a sample that does not read back", "100", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        files->burninText->ChangeValue("10");
        files->runtimeText->ChangeValue(c.runtime);
        files->skipText->ChangeValue("10");
        files->cText->ChangeValue("0.5");
        std::string console;
        {
            testsupport::ReplacesTheFileBeingWritten progress("examples/example_mcmc.xml", 1 + 10 + 99);
            SampleRunnerOverride replacing(
                [&progress](InputData& data, wxWindow*) { return data.generateMcmc(progress); });
            console = pressQuietly(files->generateMcmcButton);
            EXPECT_EQ(progress.replaced(), c.replaced);
        }
        EXPECT_EQ(statusOf(files), fm::kStatusSampleFailure) << console;
        EXPECT_EQ(readText("examples/example_mcmc.xml"), sample);
        EXPECT_EQ(first().mcmcburnin, 1000);
        EXPECT_EQ(first().mcmcrunlength, 10000);
        EXPECT_EQ(first().mcmcskip, 100);
        EXPECT_DOUBLE_EQ(first().inflation, 1.0);
        EXPECT_EQ(first().traceK.size(), 100u);
        // A session written now is the one written before, and reopens.
        EXPECT_EQ(writeSession("before.xml"), before);
        readSession("before.xml");
        EXPECT_EQ(writeSession("before.xml"), before);
    }
}

// ---- The c a tree is scored with ---------------------------------------------------------------

TEST_F(WindowsUseWhatTheyShow, ATreeIsScoredWithTheCOfTheSampleFileItIsBuiltFrom)
{
    openExample(project, "examples/example_session.xml");
    writeText("examples/c03_mcmc.xml",
              replacedOnce(readText("examples/example_mcmc.xml"), "<inflation>1</inflation>",
                           "<inflation>0.3</inflation>"));
    chooseQuickTree(files, "Merge Climb");
    // Builds a tree from `sample` into `tree`; the tree file's text.
    const auto build = [this](const std::string& sample, const std::string& tree) {
        type(files->mcmcFileText, "Filename: " + sample);
        type(files->treeFileText, "Filename: " + tree);
        {
            testsupport::ConsoleCapture quiet;
            initRng(false);
        }
        pressQuietly(files->generateTreeButton);
        EXPECT_EQ(statusOf(files), fm::kStatusTreeGenerationSuccess);
        return readText("examples/" + tree);
    };
    // The tree file without its header.
    const auto body = [](const std::string& text) { return text.substr(text.find("</header>")); };

    const std::string withExampleOnShow = build("c03_mcmc.xml", "t1.xml");
    EXPECT_EQ(tagValue(withExampleOnShow, "inflation"), "0.3");
    type(files->mcmcFileText, "Filename: c03_mcmc.xml");
    pressQuietly(files->readMcmcButton);
    ASSERT_EQ(statusOf(files), fm::kStatusMcmcSuccess);
    ASSERT_DOUBLE_EQ(first().inflation, 0.3);
    const std::string withItselfOnShow = build("c03_mcmc.xml", "t2.xml");
    EXPECT_EQ(tagValue(withItselfOnShow, "inflation"), "0.3");
    EXPECT_EQ(body(withItselfOnShow), body(withExampleOnShow));

    // The example's own sample, with the other on show: its own c.
    const std::string example = build("example_mcmc.xml", "t3.xml");
    EXPECT_EQ(tagValue(example, "inflation"), "1");
    // Written again, the tree on show states what it was built from.
    type(files->mcmcFileText, "Filename: c03_mcmc.xml");
    type(files->treeFileText, "Filename: t4.xml");
    pressQuietly(files->writeTreeButton);
    ASSERT_EQ(statusOf(files), fm::kStatusTreeWriteSuccess);
    EXPECT_EQ(readText("examples/t4.xml"), example);
}

// ---- A session opened from its own folder ----------------------------------------------------

TEST_F(WindowsUseWhatTheyShow, ASessionOpenedFromItsOwnFolderWritesBesideItsFiles)
{
    openExample(project / "examples", "example_session.xml");
    const std::string sample = readText("example_mcmc.xml");
    const std::string tree = readText("example_tree.xml");
    chooseShortRun(files);
    chooseQuickTree(files);
    const std::string console = pressQuietly(files->generateMcmcButton);
    ASSERT_EQ(statusOf(files), fm::kStatusSampleSuccess) << console;
    EXPECT_NE(readText("example_mcmc.xml"), sample);
    EXPECT_EQ(tagValue(readText("example_mcmc.xml"), "burnin"), "10");
    pressQuietly(files->generateTreeButton);
    ASSERT_EQ(statusOf(files), fm::kStatusTreeGenerationSuccess);
    EXPECT_NE(readText("example_tree.xml"), tree);
    // New names in the boxes lie in the same folder.
    type(files->mcmcFileText, "Filename: run2.xml");
    pressQuietly(files->generateMcmcButton);
    EXPECT_EQ(statusOf(files), fm::kStatusSampleSuccess);
    type(files->treeFileText, "Filename: tree2.xml");
    pressQuietly(files->writeTreeButton);
    EXPECT_EQ(statusOf(files), fm::kStatusTreeWriteSuccess);
    EXPECT_TRUE(fs::exists("run2.xml"));
    EXPECT_TRUE(fs::exists("tree2.xml"));
    EXPECT_FALSE(fs::exists("examples"));

    // The session written there reopens with what was written, from its
    // own folder and from the project's.
    writeSession("saved.xml");
    const rt::Shown shown = rt::shownOf(*window);
    for (const fs::path& from : {project / "examples", project}) {
        SCOPED_TRACE(from.string());
        InFolder in(from);
        choose(window, mainids::kNewSession);
        readSession((from == project ? "examples/" : "") + std::string("saved.xml"));
        EXPECT_TRUE(rt::shownOf(*window) == shown);
    }
}

} // namespace
