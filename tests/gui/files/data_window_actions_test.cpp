// The file manager's actions end to end on tiny data sets, opened from a
// real main window's File menu: reading data (with the c-factor warning and
// the super-individual file), generating and reading an MCMC sample, the
// data-file question, generating, reading and writing a tree. After each:
// the status line, the document and the main window's views, strips and
// menus. Bad files end with the failure status and leave the document as
// it was.
#include "data_window.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/image.h>
#include <wx/stattext.h>
#include <wx/toplevel.h>

#include "console_capture.h"
#include "data.h"
#include "data_window_rules.h"
#include "data_window_test.h"
#include "display_test_data.h"
#include "display_window_test.h"
#include "document_test_util.h"
#include "example_session_text.h"
#include "fake_progress.h"
#include "file_chooser_driver.h"
#include "main_window_ids.h"
#include "main_window_test.h"
#include "mcmc_test_files.h"
#include "non_ordinary_files.h"
#include "run_model.h"
#include "show_labels.h"
#include "show_tree.h"
#include "state.h"
#include "window_input.h"

namespace {

using apptest::choose;
using apptest::menuState;
using documenttest::testFile;
using filestest::pressQuietly;
using filestest::SampleRunnerOverride;
using filestest::TreeBuildOverride;
using filestest::UserAnswers;
using testsupport::FakeProgress;
using testsupport::readText;
using windowtest::click;
using windowtest::enter;
using windowtest::press;
using windowtest::textOf;
using windowtest::type;

const std::string kCannotTell = "WARNING: Cannot determine if the MCMC was run on this data file.";
const std::string kDifferent =
    "WARNING: The MCMC appears to have been run on a different data file.  If this "
    "is the case, you may experience strange clustering.";
const std::string kNoViews = "-.-.-.-.|e.e.-.-.-.";

bool fileExists(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (file) {
        std::fclose(file);
    }
    return file != nullptr;
}

class FileManagerActions : public apptest::MainWindowTest {
  protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // Start with the label strips' boxes unticked, so that a read is
        // seen to tick them.
        click(window->showXlabCheck, false);
        click(window->showYlabCheck, false);
        choose(window, wxID_OPEN);
        files = window->dataWindow;
        ASSERT_NE(files, nullptr);
    }

    std::string status() const { return files->statusText->GetLabel().utf8_string(); }

    // Writes the continents data set and its super-individual file (which
    // holds the c factor), names both in the file manager and reads them;
    // the console of the read.
    std::string readContinents()
    {
        const displaytest::DataSetFiles cont = displaytest::continents();
        const std::string matrix = testFile("cont.csv");
        documenttest::writeText(matrix, documenttest::matrixText(cont.names, cont.rows));
        documenttest::writeText(testFile("cont.super"), "#Cfactor 0.25\n" + cont.superIndividuals);
        type(files->dataFileText, "Filename: " + matrix);
        click(files->useFixedCheck, true);
        type(files->fixedFileText, "Filename: " + testFile("cont.super"));
        return pressQuietly(files->readDataButton);
    }

    // Writes the six individuals of the display tests (optionally with a
    // "#Cfactor" line first) and names the file in the data box.
    std::string nameSixInThree(DataWindow* w, const std::string& cfactorLine = "")
    {
        const displaytest::DataSetFiles six = displaytest::sixInThree();
        const std::string path = testFile("six.csv");
        documenttest::writeText(path, cfactorLine + documenttest::matrixText(six.names, six.rows));
        type(w->dataFileText, "Filename: " + path);
        return path;
    }

    // The tree file of the six individuals, named in the tree box.
    std::string nameSixTree(DataWindow* w)
    {
        const displaytest::DataSetFiles six = displaytest::sixInThree();
        const std::string path = testFile("six.tree");
        documenttest::writeText(path, displaytest::treeFileText(six.pops, six.newick));
        type(w->treeFileText, "Filename: " + path);
        return path;
    }

    // Reads the six individuals (with a c factor, so no warning).
    void readSix(DataWindow* w)
    {
        nameSixInThree(w, "#Cfactor 0.5\n");
        pressQuietly(w->readDataButton);
        ASSERT_EQ(w->statusText->GetLabel(), "Status: Datafile read success");
    }

    // A short sample run of the loaded data.
    void generateSample(DataWindow* w, const std::string& name = "six.xml")
    {
        type(w->mcmcFileText, "Filename: " + testFile(name));
        w->burninText->ChangeValue("100");
        w->runtimeText->ChangeValue("1000");
        w->skipText->ChangeValue("100");
        pressQuietly(w->generateMcmcButton);
    }

    UserAnswers answers;
    DataWindow* files = nullptr;
};

// ---- Opening ---------------------------------------------------------------

TEST_F(FileManagerActions, ManageFilesOpensOneWindowOnTheFirstDataSet)
{
    EXPECT_EQ(files->GetTitle(), "Input Karvex data");
    EXPECT_TRUE(files->isPrimary);
    EXPECT_EQ(files->inputData, &first());
    EXPECT_EQ(files->display, window->display);
    EXPECT_EQ(files->GetParent(), window);
    EXPECT_TRUE(files->IsShown());
    EXPECT_TRUE(files->settingsPanel->IsShown());

    // Chosen again, the open window comes to the front.
    choose(window, wxID_OPEN);
    EXPECT_EQ(window->dataWindow.get(), files);
    int managers = 0;
    for (wxWindow* w : wxTopLevelWindows) {
        managers += dynamic_cast<DataWindow*>(w) != nullptr;
    }
    EXPECT_EQ(managers, 1);

    // Closed, the next use builds a fresh one from the document.
    first().inflation = 0.5;
    files->Close(true);
    wxTheApp->ProcessIdle();
    EXPECT_EQ(window->dataWindow.get(), nullptr);
    choose(window, wxID_OPEN);
    files = window->dataWindow;
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(textOf(files->cText), "0.5");
}

TEST_F(FileManagerActions, ManageSecondDatasetSeedsItAndOpensItsWindow)
{
    first().copyfile = "a.csv";
    first().mcmcfile = "a.xml";
    first().fixedfile = "a.super";
    first().usefixed = true;
    choose(window, mainids::kManageSecondDataset);
    DataWindow* w = window->secondDataWindow;
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->GetTitle(), "Input Karvex second data");
    EXPECT_FALSE(w->isPrimary);
    EXPECT_EQ(w->inputData, &second());
    EXPECT_TRUE(w->IsShown());
    EXPECT_FALSE(w->settingsPanel->IsShown());
    EXPECT_EQ(textOf(w->dataFileText), "Filename: a.csv");
    EXPECT_EQ(textOf(w->mcmcFileText), "Filename: a.xml");
    EXPECT_EQ(textOf(w->fixedFileText), "Filename: a.super");
    EXPECT_TRUE(w->useFixedCheck->GetValue());
}

// ---- Data -------------------------------------------------------------------------

TEST_F(FileManagerActions, ReadDataShowsRawCopyData)
{
    const std::string path = nameSixInThree(files, "#Cfactor 0.5\n");
    const std::string console = pressQuietly(files->readDataButton);
    EXPECT_NE(console.find("reading copy data: " + path), std::string::npos) << console;
    EXPECT_EQ(status(), "Status: Datafile read success");
    EXPECT_TRUE(answers.asked.empty());
    EXPECT_EQ(textOf(files->cText), "0.500000");
    // Shown, not stored.
    EXPECT_DOUBLE_EQ(first().inflation, 1.0);
    ASSERT_TRUE(first().copyData);
    EXPECT_EQ(first().copyData->numRows, 6);
    EXPECT_EQ(first().copyfile, path);

    EXPECT_EQ(settings().mainView, ViewMode::Raw);
    EXPECT_EQ(menuState(window), "ex-.-.-.|e.e.-.-.-.");
    EXPECT_TRUE(window->showXlabCheck->GetValue());
    EXPECT_TRUE(window->showYlabCheck->GetValue());
    EXPECT_TRUE(window->display->leftLabels->IsShown());
    EXPECT_TRUE(window->display->topLabels->IsShown());
    EXPECT_EQ(settings().xBounds.size(), 7u);
    EXPECT_EQ(settings().yBounds.size(), 7u);
}

TEST_F(FileManagerActions, ReadDataWithoutACFactorWarns)
{
    nameSixInThree(files);
    pressQuietly(files->readDataButton);
    EXPECT_EQ(status(), "Status: Datafile read success");
    ASSERT_EQ(answers.asked.size(), 1u);
    EXPECT_EQ(answers.asked[0].caption, "WARNING: 'C' not found");
    EXPECT_EQ(answers.asked[0].style, wxOK | wxCENTRE);
    EXPECT_EQ(answers.asked[0].parent, nullptr);
    EXPECT_EQ(
        answers.asked[0].message.rfind("The datafile you have loaded does not contain an estimate of 'C'. "
                                       "If you have used Pelloran to to create this file",
                                       0),
        0u);
    EXPECT_EQ(textOf(files->cText), "1");
    EXPECT_EQ(settings().mainView, ViewMode::Raw);
}

TEST_F(FileManagerActions, ReadDataTakesTheExtraOptions)
{
    // Two lines to skip, then a bare matrix: no names, no header row.
    const std::string path = testFile("bare.csv");
    documenttest::writeText(path, "made by hand\n#Cfactor 0.2\n0 1 2\n3 0 4\n5 6 0\n");
    type(files->dataFileText, "Filename: " + path);
    click(files->extraOptionsCheck, true);
    files->skipLinesText->ChangeValue("2 lines");
    click(files->xLabelsCheck, false);
    click(files->yLabelsCheck, false);
    pressQuietly(files->readDataButton);
    EXPECT_EQ(status(), "Status: Datafile read success");
    EXPECT_EQ(first().copyskip, 2);
    EXPECT_FALSE(first().copyxhead);
    EXPECT_FALSE(first().copyyhead);
    ASSERT_TRUE(first().copyData);
    EXPECT_EQ(first().copyData->numRows, 3);
    EXPECT_EQ(textOf(files->cText), "0.200000");
}

TEST_F(FileManagerActions, ReadDataWithSuperIndividuals)
{
    const std::string console = readContinents();
    EXPECT_NE(console.find("reading fixed file: " + testFile("cont.super")), std::string::npos) << console;
    EXPECT_EQ(status(), "Status: Datafile read success");
    ASSERT_TRUE(first().copyData);
    EXPECT_EQ(first().copyData->numStarGroups, 2);
    EXPECT_EQ(first().copyData->copyMatrix.size(), 5u);
    EXPECT_EQ(textOf(files->cText), "0.250000");
    EXPECT_TRUE(answers.asked.empty());
    EXPECT_EQ(settings().continentCells, 2);
    EXPECT_EQ(settings().xBounds.size(), 6u);
}

TEST_F(FileManagerActions, BadMatrixLeavesDocumentAndViewsAsTheyWere)
{
    const std::string bad = testFile("bad.csv");
    documenttest::writeText(bad, "RECIPIENT,A,B\nA,0,-3\nB,4,0\n");
    type(files->dataFileText, "Filename: " + bad);
    std::string console = pressQuietly(files->readDataButton);
    EXPECT_EQ(status(), "Status: Datafile read failure");
    EXPECT_NE(console.find("not negative"), std::string::npos) << console;
    EXPECT_FALSE(first().copyData);
    EXPECT_EQ(menuState(window), kNoViews);
    EXPECT_FALSE(window->showXlabCheck->GetValue());

    readSix(files);
    const std::string good = first().copyData->fileName;
    type(files->dataFileText, "Filename: " + bad);
    pressQuietly(files->readDataButton);
    EXPECT_EQ(status(), "Status: Datafile read failure");
    ASSERT_TRUE(first().copyData);
    EXPECT_EQ(first().copyData->fileName, good);
    EXPECT_EQ(first().copyData->numRows, 6);
    EXPECT_EQ(first().naturalOrder.size(), 6u);
}

// A file without a data row is no data set: refused like any bad file,
// with the data read before kept.
TEST_F(FileManagerActions, ADataFileWithoutRowsIsRefused)
{
    readSix(files);
    const struct {
        const char* label;
        const char* text;
    } cases[] = {{"empty", ""}, {"header row only", "RECIPIENT,a,b\n"}, {"c factor only", "#Cfactor 0.5\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string path = testFile("norows.csv");
        documenttest::writeText(path, c.text);
        type(files->dataFileText, "Filename: " + path);
        const std::string console = pressQuietly(files->readDataButton);
        EXPECT_EQ(status(), "Status: Datafile read failure");
        EXPECT_NE(console.find("Invalid data.  The file holds no rows of copy counts"), std::string::npos)
            << console;
        ASSERT_TRUE(first().copyData);
        EXPECT_EQ(first().copyData->numRows, 6);
    }
}

// New data of other rows drop the sample (and, as any data read does, the
// tree): the views that showed them are disabled, their Second View twins
// too, and a session saved now holds neither. Data of the same rows keep
// the sample and its view.
TEST_F(FileManagerActions, DataOfOtherRowsDropTheSampleAndItsViews)
{
    const std::string dropped = "The MCMC sample does not fit the new data and is no longer shown.\n";
    const std::string session = testFile("session.xml");
    window->setSessionFile(wxString::FromUTF8(session));
    auto saved = [&](const std::string& key) {
        testsupport::ConsoleCapture quiet;
        EXPECT_TRUE(window->saveSession()) << quiet.errText();
        const std::string text = readText(session);
        const std::size_t at = text.find("<" + key + ">");
        return at == std::string::npos ? std::string() : text.substr(at, text.find('\n', at) - at);
    };

    readSix(files);
    generateSample(files);
    ASSERT_EQ(status(), "Status: MCMC generation and read success");
    std::string console = pressQuietly(files->readDataButton);
    EXPECT_EQ(status(), "Status: Datafile read success");
    EXPECT_EQ(console.find(dropped), std::string::npos) << console;
    EXPECT_EQ(first().pairwiseCoincidence.size(), 6u);
    EXPECT_EQ(menuState(window), "ex-.-.e.|e.e.-.-.-.");
    EXPECT_EQ(saved("usingpcm"), "<usingpcm>1</usingpcm>");

    nameSixTree(files);
    pressQuietly(files->readTreeButton);
    ASSERT_EQ(status(), "Status: Tree read success");
    choose(window, mainids::kAltDiagonal);
    choose(window, mainids::kSecondPairwise);
    ASSERT_EQ(menuState(window), "e.exe.e.|exe.e.e.ex");

    // Three rows of other names.
    const std::string other = testFile("three.csv");
    documenttest::writeText(other,
                            "#Cfactor 0.5\n" +
                                documenttest::matrixText({"p", "q", "r"}, {{0, 1, 2}, {3, 0, 4}, {5, 6, 0}}));
    type(files->dataFileText, "Filename: " + other);
    console = pressQuietly(files->readDataButton);
    EXPECT_EQ(status(), "Status: Datafile read success");
    EXPECT_EQ(testsupport::countOf(console, dropped), 1) << console;
    EXPECT_TRUE(first().pairwiseCoincidence.empty());
    EXPECT_FALSE(first().tree);
    EXPECT_EQ(menuState(window), "ex-.-.-.|exe.e.-.-.");
    EXPECT_EQ(settings().mainView, ViewMode::Raw);
    EXPECT_EQ(settings().secondView, ViewMode::SecondOff);
    EXPECT_EQ(saved("usingpcm"), "<usingpcm>0</usingpcm>");
    EXPECT_EQ(saved("usingtree"), "<usingtree>0</usingtree>");
    EXPECT_EQ(readText(session).find("<Pop>"), std::string::npos);
}

TEST_F(FileManagerActions, SecondDataSetReadLeavesTheViewsAlone)
{
    choose(window, mainids::kManageSecondDataset);
    DataWindow* w = window->secondDataWindow;
    readSix(w);
    ASSERT_TRUE(second().copyData);
    EXPECT_FALSE(first().copyData);
    EXPECT_EQ(menuState(window), kNoViews);
    EXPECT_FALSE(window->showXlabCheck->GetValue());
    EXPECT_EQ(textOf(w->cText), "0.500000");
}

// ---- Samples ------------------------------------------------------------------------

TEST_F(FileManagerActions, GenerateSampleRunsAndReadsItBack)
{
    readSix(files);
    first().traceK = {1.0, 2.0};
    files->cText->ChangeValue("0.5");
    type(files->mcmcFileText, "Filename: " + testFile("six.xml"));
    files->burninText->ChangeValue("100 steps");
    files->runtimeText->ChangeValue("1000");
    files->skipText->ChangeValue("100");
    const std::string console = pressQuietly(files->generateMcmcButton);
    EXPECT_EQ(status(), "Status: MCMC generation and read success") << console;
    EXPECT_EQ(first().mcmcburnin, 100);
    EXPECT_EQ(first().mcmcrunlength, 1000);
    EXPECT_EQ(first().mcmcskip, 100);
    EXPECT_DOUBLE_EQ(first().inflation, 0.5);
    ASSERT_EQ(first().pairwiseCoincidence.size(), 6u);
    // The data lie beside the sample: named from its folder.
    EXPECT_EQ(first().mcmcDataFileName.utf8_string(), "./" + first().copyData->fileName);
    // The traces are the new sample's, read with it: a record every 100 steps.
    EXPECT_EQ(first().traceK.size(), 10u);
    // The boxes keep what was typed.
    EXPECT_EQ(textOf(files->burninText), "100 steps");
    EXPECT_EQ(settings().mainView, ViewMode::Coincidence);
    EXPECT_EQ(menuState(window), "e.-.-.ex|e.e.-.-.-.");

    // Reading it again puts the file's header into the boxes.
    files->cText->ChangeValue("9");
    files->skipText->ChangeValue("9");
    files->runtimeText->ChangeValue("9");
    files->burninText->ChangeValue("9");
    pressQuietly(files->readMcmcButton);
    EXPECT_EQ(status(), "Status: MCMC read success");
    EXPECT_EQ(textOf(files->cText), "0.5");
    EXPECT_EQ(textOf(files->skipText), "100");
    EXPECT_EQ(textOf(files->runtimeText), "1000");
    EXPECT_EQ(textOf(files->burninText), "100");
}

// A run refused at once keeps the run settings in force: they describe the
// sample on show, if any.
TEST_F(FileManagerActions, SampleParametersThatCannotRunRunNothing)
{
    readSix(files);
    const int burnin = first().mcmcburnin;
    const int runLength = first().mcmcrunlength;
    const int skip = first().mcmcskip;
    const struct {
        const char* burnin;
        const char* runtime;
        const char* skip;
    } cases[] = {
        {"100", "1000", "0"},  {"100", "1000", "abc"}, {"100", "1000", "-1"},
        {"-5", "1000", "100"}, {"100", "-1", "100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.burnin << " " << c.runtime << " " << c.skip);
        const std::string path = testFile("refused.xml");
        std::remove(path.c_str());
        type(files->mcmcFileText, "Filename: " + path);
        files->burninText->ChangeValue(c.burnin);
        files->runtimeText->ChangeValue(c.runtime);
        files->skipText->ChangeValue(c.skip);
        const std::string console = pressQuietly(files->generateMcmcButton);
        EXPECT_EQ(status(), "Status: MCMC generation failure");
        EXPECT_EQ(console.find("generating mcmc"), std::string::npos) << console;
        EXPECT_FALSE(fileExists(path));
        EXPECT_EQ(first().mcmcburnin, burnin);
        EXPECT_EQ(first().mcmcrunlength, runLength);
        EXPECT_EQ(first().mcmcskip, skip);
        EXPECT_TRUE(first().pairwiseCoincidence.empty());
        EXPECT_EQ(settings().mainView, ViewMode::Raw);
    }
}

// A parameter box that holds no number runs nothing: it shows the value in
// force again, a line names it and the status says the action failed.
TEST_F(FileManagerActions, ParameterBoxesWithoutANumberRunNothing)
{
    readSix(files);
    int runs = 0;
    SampleRunnerOverride sample([&runs](InputData&, wxWindow*) {
        ++runs;
        return false;
    });
    TreeBuildOverride tree([&runs](InputData&, wxWindow*) {
        ++runs;
        return false;
    });
    InputData& d = first();
    const struct {
        wxTextCtrl* box;
        const char* caption;
        const char* typed;
        wxButton* action;
        const char* failure;
        std::function<double()> stored; // the document's value: the one in force
        const char* shown;              // the value in force, shown again
    } cases[] = {
        {files->burninText, "Burnin:", "abc", files->generateMcmcButton, "Status: MCMC generation failure",
         [&d] { return d.mcmcburnin; }, "200"},
        {files->runtimeText, "Runtime:", "", files->generateMcmcButton, "Status: MCMC generation failure",
         [&d] { return d.mcmcrunlength; }, "2000"},
        {files->skipText, "Skip:", "-inf", files->generateMcmcButton, "Status: MCMC generation failure",
         [&d] { return d.mcmcskip; }, "20"},
        {files->cText, "Inflation 'c':", "nan", files->generateMcmcButton, "Status: MCMC generation failure",
         [&d] { return d.inflation; }, "0.25"},
        {files->hillClimbText, "Hill climbing Iterations:", "inf", files->generateTreeButton,
         "Status: Tree generation failure", [&d] { return d.treehillclimbsteps; }, "7"},
        {files->maxStatesText, "Max states per merge:", "x", files->generateTreeButton,
         "Status: Tree generation failure", [&d] { return d.treetestmax; }, "9"},
        {files->skipLinesText, "Skip lines:", "none", files->readDataButton, "Status: Datafile read failure",
         [&d] { return d.copyskip; }, "3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        d.mcmcburnin = 200;
        d.mcmcrunlength = 2000;
        d.mcmcskip = 20;
        d.inflation = 0.25;
        d.treehillclimbsteps = 7;
        d.treetestmax = 9;
        d.copyskip = 3;
        for (wxTextCtrl* box : {files->burninText, files->runtimeText, files->skipText, files->hillClimbText,
                                files->maxStatesText})
            box->ChangeValue("10");
        files->cText->ChangeValue("0.5");
        c.box->ChangeValue(c.typed);
        runs = 0;
        testsupport::ConsoleCapture console;
        press(c.action);
        EXPECT_EQ(console.errText(), std::string(c.caption) + " \"" + c.typed +
                                         "\" is not a number. The value in force is kept.\n");
        EXPECT_EQ(status(), c.failure);
        EXPECT_EQ(runs, 0);
        EXPECT_EQ(textOf(c.box), c.shown);
        EXPECT_EQ(filemanager::numberText(c.stored()).utf8_string(), c.shown);
    }
    // The data read before stay.
    ASSERT_TRUE(d.copyData);
    EXPECT_EQ(d.copyData->numRows, 6);
}

// The run settings describe the sample on show: a run that fails keeps
// those in force, and the boxes what was typed.
TEST_F(FileManagerActions, SampleWithoutDataFailsAndKeepsTheSettingsInForce)
{
    InputData& d = first();
    d.mcmcburnin = 200;
    d.mcmcrunlength = 2000;
    d.mcmcskip = 20;
    d.inflation = 0.5;
    type(files->mcmcFileText, "Filename: " + testFile("nodata.xml"));
    files->burninText->ChangeValue("12");
    files->runtimeText->ChangeValue("34");
    files->skipText->ChangeValue("5");
    files->cText->ChangeValue("0.25");
    pressQuietly(files->generateMcmcButton);
    EXPECT_EQ(status(), "Status: MCMC generation failure");
    EXPECT_EQ(d.mcmcburnin, 200);
    EXPECT_EQ(d.mcmcrunlength, 2000);
    EXPECT_EQ(d.mcmcskip, 20);
    EXPECT_DOUBLE_EQ(d.inflation, 0.5);
    EXPECT_EQ(textOf(files->burninText), "12");
    EXPECT_EQ(textOf(files->cText), "0.25");
    EXPECT_EQ(menuState(window), kNoViews);
}

TEST_F(FileManagerActions, CancelledSampleIsNoResult)
{
    readSix(files);
    generateSample(files);
    ASSERT_EQ(status(), "Status: MCMC generation and read success");
    const std::vector<std::vector<double>> before = first().pairwiseCoincidence;
    first().traceK = {1.0};
    // A second run into another file, cancelled on its fourth report.
    int runs = 0;
    SampleRunnerOverride cancelling([&runs](InputData& data, wxWindow*) {
        ++runs;
        FakeProgress progress(3);
        return data.generateMcmc(progress);
    });
    files->runtimeText->ChangeValue("5000");
    type(files->mcmcFileText, "Filename: " + testFile("cancelled.xml"));
    const std::string console = pressQuietly(files->generateMcmcButton);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(status(), "Status: MCMC generation failure");
    // Not read back: the sample on show is still the complete one.
    EXPECT_NE(console.find("generating mcmc"), std::string::npos);
    EXPECT_EQ(console.find("reading MCMC data"), std::string::npos) << console;
    EXPECT_EQ(first().pairwiseCoincidence, before);
    EXPECT_EQ(first().traceK, std::vector<double>{1.0});
    EXPECT_NE(first().mcmcDataFileName, "");
}

// A run refused at its start (a c factor of 0, an all-zero matrix) or
// cancelled leaves the sample file it names byte for byte, and the sample
// on show stays.
TEST_F(FileManagerActions, AFailedSampleLeavesTheNamedFileAsItWas)
{
    readSix(files);
    generateSample(files, "victim.xml");
    ASSERT_EQ(status(), "Status: MCMC generation and read success");
    const std::string path = testFile("victim.xml");
    const std::string earlier = readText(path);
    ASSERT_NE(earlier.find("<Iteration>"), std::string::npos);
    const std::vector<std::vector<double>> shown = first().pairwiseCoincidence;

    files->cText->ChangeValue("0");
    pressQuietly(files->generateMcmcButton);
    EXPECT_EQ(status(), "Status: MCMC generation failure");
    EXPECT_EQ(readText(path), earlier);
    EXPECT_EQ(first().pairwiseCoincidence, shown);

    files->cText->ChangeValue("0.5");
    {
        SampleRunnerOverride cancelling([](InputData& data, wxWindow*) {
            FakeProgress progress(3);
            return data.generateMcmc(progress);
        });
        pressQuietly(files->generateMcmcButton);
    }
    EXPECT_EQ(status(), "Status: MCMC generation failure");
    EXPECT_EQ(readText(path), earlier);
    EXPECT_EQ(first().pairwiseCoincidence, shown);

    const std::string zeros = testFile("zeros.csv");
    documenttest::writeText(zeros,
                            "#Cfactor 0.5\n" +
                                documenttest::matrixText({"a", "b", "c"}, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}));
    type(files->dataFileText, "Filename: " + zeros);
    pressQuietly(files->readDataButton);
    ASSERT_EQ(status(), "Status: Datafile read success");
    pressQuietly(files->generateMcmcButton);
    EXPECT_EQ(status(), "Status: MCMC generation failure");
    EXPECT_EQ(readText(path), earlier);
}

// Data with a count too large for the model read as they are, but a sample
// run over them fails: the status says so, standard error names the cause,
// and the sample on show, its settings, the view and the file it named stay.
TEST_F(FileManagerActions, ARunWhosePosteriorIsNotANumberFailsOverTheSampleOnShow)
{
    readSix(files);
    generateSample(files, "victim.xml");
    ASSERT_EQ(status(), "Status: MCMC generation and read success");
    const std::string path = testFile("victim.xml");
    const std::string earlier = readText(path);
    const std::vector<std::vector<double>> shown = first().pairwiseCoincidence;
    const std::vector<double> traceK = first().traceK;

    displaytest::DataSetFiles huge = displaytest::sixInThree();
    huge.rows[0][1] = 1e308;
    documenttest::writeText(testFile("huge.csv"),
                            "#Cfactor 1\n" + documenttest::matrixText(huge.names, huge.rows));
    type(files->dataFileText, "Filename: " + testFile("huge.csv"));
    pressQuietly(files->readDataButton);
    ASSERT_EQ(status(), "Status: Datafile read success");
    ASSERT_EQ(first().pairwiseCoincidence, shown);
    const ViewMode view = settings().mainView;

    files->burninText->ChangeValue("100");
    files->runtimeText->ChangeValue("100");
    files->skipText->ChangeValue("10");
    testsupport::ConsoleCapture console;
    press(files->generateMcmcButton);
    EXPECT_EQ(status(), "Status: MCMC generation failure");
    EXPECT_EQ(console.errText(),
              "The log posterior is not a finite number: a count in the data is too large for the model.\n");
    EXPECT_EQ(readText(path), earlier);
    EXPECT_EQ(first().pairwiseCoincidence, shown);
    EXPECT_EQ(first().traceK, traceK);
    EXPECT_EQ(first().mcmcrunlength, 1000);
    EXPECT_EQ(first().mcmcskip, 100);
    EXPECT_EQ(settings().mainView, view);
}

// A run without sampling steps would write no record: it is refused before
// it starts, and the sample on show, its file and its settings stay.
TEST_F(FileManagerActions, ARunOfNoRecordIsRefusedOverTheSampleOnShow)
{
    readSix(files);
    generateSample(files);
    ASSERT_EQ(status(), "Status: MCMC generation and read success");
    const std::string path = testFile("six.xml");
    const std::string earlier = readText(path);
    const std::vector<std::vector<double>> shown = first().pairwiseCoincidence;
    files->runtimeText->ChangeValue("0");
    files->burninText->ChangeValue("10");
    testsupport::ConsoleCapture console;
    press(files->generateMcmcButton);
    EXPECT_EQ(console.errText(), std::string(filemanager::kSampleParametersRefused) + "\n");
    EXPECT_EQ(status(), "Status: MCMC generation failure");
    EXPECT_EQ(readText(path), earlier);
    EXPECT_EQ(first().pairwiseCoincidence, shown);
    EXPECT_EQ(first().mcmcburnin, 100);
    EXPECT_EQ(first().mcmcrunlength, 1000);
    EXPECT_EQ(settings().mainView, ViewMode::Coincidence);
}

TEST_F(FileManagerActions, ReadSampleBeforeDataFails)
{
    type(files->mcmcFileText, "Filename: " + testFile("none.xml"));
    pressQuietly(files->readMcmcButton);
    EXPECT_EQ(status(), "Status: MCMC read failure");
    EXPECT_EQ(menuState(window), kNoViews);
}

TEST_F(FileManagerActions, SampleOfOtherIndividualsFails)
{
    // A sample of six other individuals, made in the second data set.
    choose(window, mainids::kManageSecondDataset);
    DataWindow* other = window->secondDataWindow;
    displaytest::DataSetFiles six = displaytest::sixInThree();
    const std::string otherPath = testFile("other.csv");
    documenttest::writeText(
        otherPath, "#Cfactor 0.5\n" + documenttest::matrixText({"P", "Q", "R", "S", "T", "U"}, six.rows));
    type(other->dataFileText, "Filename: " + otherPath);
    pressQuietly(other->readDataButton);
    generateSample(other, "other.xml");
    ASSERT_EQ(other->statusText->GetLabel(), "Status: MCMC generation and read success");

    readSix(files);
    type(files->mcmcFileText, "Filename: " + testFile("other.xml"));
    const std::string console = pressQuietly(files->readMcmcButton);
    EXPECT_EQ(status(), "Status: MCMC read failure");
    EXPECT_TRUE(first().pairwiseCoincidence.empty());
    EXPECT_EQ(settings().mainView, ViewMode::Raw);
    EXPECT_EQ(menuState(window), "ex-.-.-.|e.e.-.-.-.");
}

// ---- The data-file question ----------------------------------------------------------

TEST_F(FileManagerActions, TreeReadAsksWhenTheSampleIsUnknown)
{
    readSix(files);
    nameSixTree(files);
    answers.answer = wxCANCEL;
    const std::string console = pressQuietly(files->readTreeButton);
    EXPECT_EQ(status(), "Status: Tree read cancelled");
    ASSERT_EQ(answers.asked.size(), 1u);
    EXPECT_EQ(answers.asked[0].message, kCannotTell);
    EXPECT_EQ(answers.asked[0].caption, "Possible Data File Inconsistency. Continue?");
    EXPECT_EQ(answers.asked[0].style, wxOK | wxCANCEL);
    EXPECT_EQ(answers.asked[0].parent, files);
    EXPECT_EQ(console.find("Reading tree"), std::string::npos);
    EXPECT_FALSE(first().tree);

    answers.answer = wxOK;
    pressQuietly(files->readTreeButton);
    EXPECT_EQ(status(), "Status: Tree read success");
    EXPECT_TRUE(first().tree);
}

TEST_F(FileManagerActions, TreeActionsGoOnSilentlyForTheSampleOfTheLoadedData)
{
    readSix(files);
    generateSample(files);
    ASSERT_EQ(status(), "Status: MCMC generation and read success");
    nameSixTree(files);
    pressQuietly(files->readTreeButton);
    EXPECT_EQ(status(), "Status: Tree read success");
    EXPECT_TRUE(answers.asked.empty());
}

// An MCMC file of a header alone, naming `dataFile`; its path.
std::string sampleHeaderNaming(const std::string& name, const std::string& dataFile)
{
    return documenttest::writeText(testFile(name), "<?xml version = '1.0' encoding = 'UTF-8'?>\n"
                                                   "<outputFile>\n<header>\n<runtype>MCMC</runtype>\n"
                                                   "<inflation>1</inflation>\n<burnin>0</burnin>\n"
                                                   "<mcmclength>0</mcmclength>\n<skip>1</skip>\n"
                                                   "<datafilename>" +
                                                       dataFile +
                                                       "</datafilename>\n</header>\n</outputFile>\n");
}

TEST_F(FileManagerActions, TreeActionsWarnOfASampleOfAnotherFile)
{
    readSix(files);
    nameSixTree(files);
    const struct {
        wxButton* button;
        const char* cancelled;
    } actions[] = {
        {files->readTreeButton, "Status: Tree read cancelled"},
        {files->generateTreeButton, "Status: Tree generation cancelled"},
    };
    // A copy of the data file is another file, bytes and all. Read Tree asks
    // about the sample on show, Generate tree about the file in the box,
    // which it builds from: both name the copy.
    const std::string copy =
        documenttest::writeText(testFile("copy.csv"), readText(first().copyData->fileName));
    const std::string loaded = first().copyData->fileName;
    type(files->mcmcFileText, "Filename: " + sampleHeaderNaming("boxed.xml", copy));
    for (const auto& a : actions) {
        SCOPED_TRACE(a.cancelled);
        first().mcmcDataFileName = wxString::FromUTF8(copy);
        answers.asked.clear();
        answers.answer = wxCANCEL;
        pressQuietly(a.button);
        EXPECT_EQ(status(), a.cancelled);
        ASSERT_EQ(answers.asked.size(), 1u);
        EXPECT_EQ(answers.asked[0].message, kDifferent);
        EXPECT_FALSE(first().tree);
    }
    // The file in the box names the loaded data: Generate tree asks nothing,
    // whatever the sample on show was run on.
    type(files->mcmcFileText, "Filename: " + sampleHeaderNaming("boxed.xml", loaded));
    answers.asked.clear();
    pressQuietly(files->generateTreeButton);
    EXPECT_TRUE(answers.asked.empty()) << answers.asked[0].message;
}

TEST_F(FileManagerActions, TreeActionsWithoutDataAskThenFail)
{
    nameSixTree(files);
    files->treeTypeCombo->SetValue("Observed");
    answers.answer = wxCANCEL;
    pressQuietly(files->generateTreeButton);
    EXPECT_EQ(status(), "Status: Tree generation cancelled");
    // Cancelled before the parameters are taken.
    EXPECT_EQ(first().treetype, 3);
    ASSERT_EQ(answers.asked.size(), 1u);
    EXPECT_EQ(answers.asked[0].message, kCannotTell);

    answers.answer = wxOK;
    pressQuietly(files->readTreeButton);
    EXPECT_EQ(status(), "Status: Tree read failure");
    pressQuietly(files->generateTreeButton);
    EXPECT_EQ(status(), "Status: Tree generation failure");
    EXPECT_EQ(first().treetype, 1);
    EXPECT_EQ(answers.asked.size(), 3u);
    EXPECT_EQ(menuState(window), kNoViews);
}

// ---- Trees ------------------------------------------------------------------------------

TEST_F(FileManagerActions, GenerateTreeShowsAggregatedCopyData)
{
    readSix(files);
    generateSample(files);
    ASSERT_EQ(status(), "Status: MCMC generation and read success");
    const std::string treePath = testFile("generated.tree");
    std::remove(treePath.c_str());
    type(files->treeFileText, "Filename: " + treePath);
    files->treeTypeCombo->SetValue("Observed");
    files->hillClimbText->ChangeValue("5");
    files->maxStatesText->ChangeValue("7x");
    pressQuietly(files->generateTreeButton);
    EXPECT_EQ(status(), "Status: Tree generation success");
    EXPECT_EQ(first().treetype, 1);
    EXPECT_EQ(first().treehillclimbsteps, 5);
    EXPECT_EQ(first().treetestmax, 7);
    EXPECT_TRUE(first().tree);
    EXPECT_TRUE(fileExists(treePath));
    EXPECT_EQ(settings().mainView, ViewMode::Aggregated);
    EXPECT_EQ(menuState(window), "e.exe.e.|e.e.-.-.-.");
    EXPECT_TRUE(window->showXtreeCheck->GetValue());
    EXPECT_TRUE(window->showYtreeCheck->GetValue());
    EXPECT_TRUE(window->display->leftTree->IsShown());
    EXPECT_TRUE(window->display->topTree->IsShown());
}

// ---- A sample state that the data cannot have --------------------------------------

// The continents data set (two continents, C1 and C2, and rows A, B, D) read
// through the file manager, a short sample of it and the tree built from that
// sample, with the picture and the session file of what is on show.
class ContinentSampleTree : public FileManagerActions {
  protected:
    void SetUp() override
    {
        FileManagerActions::SetUp();
        readContinents();
        ASSERT_EQ(status(), "Status: Datafile read success");
        generateSample(files, "cont.xml");
        ASSERT_EQ(status(), "Status: MCMC generation and read success");
        type(files->treeFileText, "Filename: " + testFile("cont.tree"));
        files->treeTypeCombo->SetValue("Observed");
        pressQuietly(files->generateTreeButton);
        ASSERT_EQ(status(), "Status: Tree generation success");
        ASSERT_TRUE(first().tree);
        type(files->settingsFileText, "Filename: " + testFile("cont-session.xml"));
        window->switchDisplay(true);
    }

    // The picture on show, as the main window exports it.
    std::string picture()
    {
        const std::string path = windowtest::inWorkingFolder(testFile("shown.png"));
        std::remove(path.c_str());
        testsupport::ConsoleCapture quiet;
        {
            windowtest::FileChooserAnswer answer(wxString::FromUTF8(path));
            choose(window, mainids::kExportImage);
        }
        return readText(path);
    }

    // The session file that "Write file" saves now.
    std::string session()
    {
        const std::string path = testFile("cont-session.xml");
        std::remove(path.c_str());
        pressQuietly(files->writeSettingsButton);
        EXPECT_EQ(status(), "Status: Metafile write success");
        return readText(path);
    }

    // The tree on show and all that follows it: its names and order, the
    // menus, the picture and the session saved.
    struct OnShow {
        const TreeBuilder* tree;
        std::vector<wxString> names;
        std::vector<int> order;
        std::string menus;
        std::string picture;
        std::string session;
    };
    OnShow onShow()
    {
        return {first().tree.get(), first().popnames, first().poporder,
                menuState(window),  picture(),        session()};
    }
    // Everything on show is still `before`.
    void expectStillOnShow(const OnShow& before)
    {
        EXPECT_EQ(first().tree.get(), before.tree);
        EXPECT_EQ(first().popnames, before.names);
        EXPECT_EQ(first().poporder, before.order);
        EXPECT_EQ(menuState(window), before.menus);
        EXPECT_TRUE(picture() == before.picture) << "the picture changed";
        EXPECT_EQ(session(), before.session);
    }

    // A state of the continents data from its population string.
    std::unique_ptr<State> stateOf(const std::string& pops)
    {
        InputData& d = first();
        return std::make_unique<State>(State::StateFromText(
            d.copyData.get(), pops, runmodel::defaultHyperprior(), runmodel::kAlpha, runmodel::kBetaModel,
            false, d.inflation, nullptr, runmodel::kDataType, runmodel::kCopyModel));
    }
};

// A tree build from a state with a continent in a shared population fails:
// nothing of it is installed, the picture and the session saved afterwards
// are those from before, and the console says the build failed.
TEST_F(ContinentSampleTree, AFailedTreeBuildLeavesTheTreeOnShow)
{
    const OnShow before = onShow();
    ASSERT_FALSE(before.picture.empty());
    ASSERT_NE(before.session.find("<popnames>"), std::string::npos);

    // Every row in one population (the recompute chain fails), and a
    // continent inside another population (the merge run fails).
    for (const std::string pops : {"(C1,C2,A,B,D)", "(C1,A)(C2)(B,D)"}) {
        SCOPED_TRACE(pops);
        const std::string console = [&] {
            TreeBuildOverride build([&](InputData& data, wxWindow*) {
                FakeProgress progress;
                return data.generateTree(progress, stateOf(pops));
            });
            return pressQuietly(files->generateTreeButton);
        }();
        EXPECT_EQ(status(), "Status: Tree generation failure");
        EXPECT_NE(console.find("Tree generation failed: the tree on show is kept."), std::string::npos)
            << console;
        EXPECT_EQ(console.find("success!"), std::string::npos) << console;
        expectStillOnShow(before);
    }
}

// A sample with the continent in one population with other rows is refused
// when read, naming the record; the sample on show stays, and a tree build
// from it fails as above.
TEST_F(ContinentSampleTree, ASampleWithAContinentInASharedPopulationIsRefused)
{
    const std::vector<std::vector<double>> shown = first().pairwiseCoincidence;
    const std::string picture0 = picture();
    const std::string session0 = session();
    const std::string bad = testFile("cont-bad.xml");
    documenttest::writeText(bad, enginetest::headerText() + enginetest::recordText({"(C1)(C2)(A,B)(D)"}) +
                                     enginetest::recordText({"(C1,C2,A,B,D)"}) + "</outputFile>\n");
    type(files->mcmcFileText, "Filename: " + bad);

    const std::string console = pressQuietly(files->readMcmcButton);
    EXPECT_EQ(status(), "Status: MCMC read failure");
    EXPECT_NE(console.find("Error in record 2 of " + bad), std::string::npos) << console;
    EXPECT_NE(console.find("the continent C1 in one population with other rows"), std::string::npos)
        << console;
    EXPECT_EQ(first().pairwiseCoincidence, shown);

    answers.answer = wxOK; // the sample names another data file
    const std::string built = pressQuietly(files->generateTreeButton);
    EXPECT_EQ(status(), "Status: Tree generation failure");
    EXPECT_NE(built.find("Tree generation failed: the tree on show is kept."), std::string::npos) << built;
    EXPECT_TRUE(picture() == picture0) << "the picture changed";
    type(files->mcmcFileText, "Filename: " + testFile("cont.xml"));
    EXPECT_EQ(session(), session0);
}

// Read Tree of a tree file whose state the data cannot have, whose state
// and tree disagree on the rows, or whose tree holds a negative or infinite
// branch length, fails: the state is refused as a sample's record is, the
// tree on show stays in the picture and in the session saved afterwards, and
// the console says so, never "success!".
TEST_F(ContinentSampleTree, AFailedTreeReadLeavesTheTreeOnShow)
{
    const OnShow before = onShow();
    const std::string refused = "Error: the record puts the continent C1 in one population with other rows!";

    const struct {
        const char* pops;
        const char* newick;
        bool continentShared;
    } cases[] = {
        {"(C1,A)(C2)(B,D)", "((B:1e-05,D:1e-05):1,A:1);", true},
        {"(C1,C2,A,B,D)", "(A:1,(B:1e-05,D:1e-05):1);", true},
        {"(C1)(C2)(A,B)(D)", "((A:1e-05,D:1e-05):1,B:1);", false},
        {"(C1)(C2)(A,B)(D)", "((A:-5,B:1e-05):1,D:1);", false},
        {"(C1)(C2)(A,B)(D)", "((A:1e-05,B:1e-05):-1,D:1);", false},
        {"(C1)(C2)(A,B)(D)", "((A:1e999,B:1e-05):1,D:1);", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pops) + " " + c.newick);
        const std::string bad = testFile("cont-bad.tree");
        documenttest::writeText(bad, displaytest::treeFileText(c.pops, c.newick));
        type(files->treeFileText, "Filename: " + bad);
        std::string out;
        std::string err;
        {
            testsupport::ConsoleCapture console;
            press(files->readTreeButton);
            out = console.outText();
            err = console.errText();
        }
        EXPECT_EQ(status(), "Status: Tree read failure");
        EXPECT_NE(out.find("Tree reading failed: the tree on show is kept."), std::string::npos) << out;
        EXPECT_EQ(out.find("success!"), std::string::npos) << out;
        if (c.continentShared) {
            EXPECT_NE(err.find(refused), std::string::npos) << err;
            EXPECT_EQ(err.find("poporders"), std::string::npos) << err;
            EXPECT_EQ(err.find("Leftings"), std::string::npos) << err;
        }
        expectStillOnShow(before);
    }
}

TEST_F(FileManagerActions, ReadTreeShowsAggregatedCopyData)
{
    readSix(files);
    nameSixTree(files);
    const std::string console = pressQuietly(files->readTreeButton);
    EXPECT_EQ(status(), "Status: Tree read success");
    ASSERT_TRUE(first().tree);
    EXPECT_EQ(first().popnames.size(), 3u);
    EXPECT_EQ(settings().mainView, ViewMode::Aggregated);
    EXPECT_EQ(menuState(window), "e.exe.-.|e.e.-.-.-.");
    EXPECT_TRUE(window->display->leftTree->IsShown());
    EXPECT_TRUE(window->display->topTree->IsShown());
    // The grid follows the tree's order: six cells.
    EXPECT_EQ(settings().xBounds.size(), 7u);
}

TEST_F(FileManagerActions, ReadTreeDrawsRescaledContinentsAsARefreshDoes)
{
    // Continents rescaled under a fixed scale maximum: after the tree is
    // read the picture is already the one that Refresh gives.
    readContinents();
    ASSERT_EQ(status(), "Status: Datafile read success");
    click(window->sepcontscaleCheck, true);
    const displaytest::DataSetFiles cont = displaytest::continents();
    enter(window->scaleMaxText, "3");
    const std::string tree = testFile("cont.tree");
    documenttest::writeText(tree, displaytest::treeFileText(cont.pops, cont.newick));
    type(files->treeFileText, "Filename: " + tree);
    pressQuietly(files->readTreeButton);
    ASSERT_EQ(status(), "Status: Tree read success");
    ASSERT_EQ(settings().mainView, ViewMode::Aggregated);

    const std::string afterRead = testFile("after_read.png");
    const std::string afterRefresh = testFile("after_refresh.png");
    {
        testsupport::ConsoleCapture quiet;
        ASSERT_TRUE(window->display->saveImage(afterRead).written);
        press(window->refreshButton);
        ASSERT_TRUE(window->display->saveImage(afterRefresh).written);
    }
    wxImage read;
    wxImage refreshed;
    ASSERT_TRUE(read.LoadFile(afterRead, wxBITMAP_TYPE_PNG));
    ASSERT_TRUE(refreshed.LoadFile(afterRefresh, wxBITMAP_TYPE_PNG));
    ASSERT_EQ(read.GetSize(), refreshed.GetSize());
    int differing = 0;
    for (int y = 0; y < read.GetHeight(); ++y) {
        for (int x = 0; x < read.GetWidth(); ++x) {
            differing += displaytest::rgbAt(read, x, y) != displaytest::rgbAt(refreshed, x, y);
        }
    }
    EXPECT_EQ(differing, 0);
}

TEST_F(FileManagerActions, TreeWithAnUnknownLeafFails)
{
    readSix(files);
    nameSixTree(files);
    pressQuietly(files->readTreeButton);
    ASSERT_EQ(status(), "Status: Tree read success");
    const std::vector<wxString> names = first().popnames;

    const std::string bad = testFile("bad.tree");
    documenttest::writeText(bad,
                            displaytest::treeFileText("(A,B)(C,D)(E,Z)",
                                                      "((E:1e-05,Z:1e-05):1,((C:1e-05,D:1e-05):0.5,(A:1e-05,"
                                                      "B:1e-05):0.5):0.5);"));
    type(files->treeFileText, "Filename: " + bad);
    const std::string console = pressQuietly(files->readTreeButton);
    EXPECT_EQ(status(), "Status: Tree read failure");
    EXPECT_FALSE(console.empty());
    ASSERT_TRUE(first().tree);
    EXPECT_EQ(first().popnames, names);
}

TEST_F(FileManagerActions, SecondDataSetTreeLeavesTheViewsAlone)
{
    choose(window, mainids::kManageSecondDataset);
    DataWindow* w = window->secondDataWindow;
    readSix(w);
    nameSixTree(w);
    pressQuietly(w->readTreeButton);
    EXPECT_EQ(w->statusText->GetLabel(), "Status: Tree read success");
    EXPECT_TRUE(second().tree);
    EXPECT_EQ(menuState(window), kNoViews);
    EXPECT_FALSE(window->showXtreeCheck->GetValue());
}

TEST_F(FileManagerActions, WriteTreeWritesTheTreeOnShow)
{
    const std::string out = testFile("written.tree");
    std::remove(out.c_str());
    type(files->treeFileText, "Filename: " + out);
    pressQuietly(files->writeTreeButton);
    EXPECT_EQ(status(), "Status: Tree write failure");
    EXPECT_FALSE(fileExists(out));

    readSix(files);
    nameSixTree(files);
    pressQuietly(files->readTreeButton);
    ASSERT_EQ(status(), "Status: Tree read success");
    type(files->treeFileText, "Filename: " + out);
    pressQuietly(files->writeTreeButton);
    EXPECT_EQ(status(), "Status: Tree write success");
    // What was written reads back as the same populations.
    const std::vector<wxString> names = first().popnames;
    testsupport::ConsoleCapture quiet;
    ASSERT_TRUE(first().readTree(wxString::FromUTF8(out)));
    EXPECT_EQ(first().popnames, names);

    type(files->treeFileText, "Filename: no/such/folder/x.tree");
    press(files->writeTreeButton);
    EXPECT_EQ(status(), "Status: Tree write failure");
}

} // namespace

namespace {

// The session file's two buttons, on the first data set's window.
TEST_F(FileManagerActions, WriteFileThenReadFileRestoresTheSession)
{
    nameSixInThree(files);
    pressQuietly(files->readDataButton);
    ASSERT_EQ(status(), "Status: Datafile read success");
    const std::string session = testFile("session.xml");
    type(files->settingsFileText, "Filename: " + session);
    EXPECT_EQ(window->sessionFile().utf8_string(), session);
    files->burninText->ChangeValue("77");
    first().mcmcburnin = 77;

    pressQuietly(files->writeSettingsButton);
    EXPECT_EQ(status(), "Status: Metafile write success");
    ASSERT_TRUE(fileExists(session));

    // Change what the session holds, then read it back.
    choose(window, mainids::kNewSession);
    first().mcmcburnin = 5;
    files->burninText->ChangeValue("5");
    window->switchDisplay(false);
    const std::string console = pressQuietly(files->readSettingsButton);
    EXPECT_EQ(status(), "Status: Metafile read success");
    EXPECT_NE(console.find("READING VALUES"), std::string::npos) << console;
    EXPECT_NE(console.find("READING SETTINGS"), std::string::npos) << console;
    ASSERT_TRUE(first().copyData);
    EXPECT_EQ(first().copyData->numRows, 6);
    EXPECT_EQ(first().mcmcburnin, 77);
    // The window shows what was loaded, and the display is on again.
    EXPECT_EQ(textOf(files->burninText), "77");
    EXPECT_TRUE(window->displayEnabled);
    EXPECT_TRUE(window->displayCheck->GetValue());
}

// "Use fixed" set by a session: the super-individual file's button and box
// can be used exactly while it is ticked, from either state of the window.
TEST_F(FileManagerActions, ReadFileSetsUseFixedWithTheControlsUnderIt)
{
    namespace fs = std::filesystem;
    // The example session (a super-individual file) in a folder of its own.
    const fs::path folder = fs::absolute(testFile("example"));
    fs::remove_all(folder);
    fs::create_directories(folder / "examples");
    const fs::path examples = fs::path(KARV_SOURCE_DIR) / "examples";
    for (const char* name :
         {"example_matrix.csv", "example_super.txt", "example_mcmc.xml", "example_tree.xml"})
        fs::copy_file(examples / name, folder / "examples" / name);
    const std::string withFixed = (folder / "example_session.xml").string();
    testsupport::writeText(withFixed, testsupport::exampleSessionNaming("./examples"));
    ASSERT_NE(readText(withFixed).find("<usefixed>1</usefixed>"), std::string::npos);
    // A session of data read without one.
    ASSERT_FALSE(files->useFixedCheck->GetValue());
    readSix(files);
    // Named whole: a name typed alone keeps the folder of the session read.
    const std::string withoutFixed = fs::absolute(testFile("nofixed.xml")).string();
    type(files->settingsFileText, "Filename: " + withoutFixed);
    pressQuietly(files->writeSettingsButton);
    ASSERT_EQ(status(), "Status: Metafile write success");
    ASSERT_NE(readText(withoutFixed).find("<usefixed>0</usefixed>"), std::string::npos);

    const struct {
        const char* what;
        bool tickedBefore; // as the user left the window
        std::string session;
        bool ticked;
    } loads[] = {
        {"with a super-individual file, into the window unticked", false, withFixed, true},
        {"without one, into the window ticked", true, withoutFixed, false},
        {"with one, into the window ticked", true, withFixed, true},
        {"without one, into the window unticked", false, withoutFixed, false},
    };
    for (const auto& load : loads) {
        SCOPED_TRACE(load.what);
        click(files->useFixedCheck, load.tickedBefore);
        ASSERT_EQ(files->changeFixedButton->IsEnabled(), load.tickedBefore);
        type(files->settingsFileText, "Filename: " + load.session);
        const std::string console = pressQuietly(files->readSettingsButton);
        ASSERT_EQ(status(), "Status: Metafile read success") << console;
        EXPECT_EQ(first().usefixed, load.ticked);
        EXPECT_EQ(files->useFixedCheck->GetValue(), load.ticked);
        EXPECT_EQ(files->changeFixedButton->IsEnabled(), load.ticked);
        EXPECT_EQ(files->fixedFileText->IsEnabled(), load.ticked);
    }
    EXPECT_TRUE(answers.asked.empty());
}

// A file name that holds a line break cannot stand on its line of a sample's
// or a tree file's header: Generate sample (which names the data), Generate
// tree (the data and the sample) and Write Tree (the data) refuse it before
// anything is written or asked, with the box Write file shows for a session,
// and the files and pieces on show are kept.
TEST_F(FileManagerActions, ANameThatHoldsALineBreakIsRefusedBeforeAHeaderIsWritten)
{
    namespace fs = std::filesystem;
    using namespace filemanager;
    const std::string sample = testFile("six.xml");
    const std::string lineFeedData = testFile("six\nnl.csv");
    const std::string returnSample = testFile("six\r.xml");
    // Reads the data in `data` (answering any question).
    const auto readData = [this](const std::string& data) {
        window->setDataFile(wxString::FromUTF8(data));
        pressQuietly(files->readDataButton);
        ASSERT_EQ(status(), kStatusDataSuccess);
    };
    const struct {
        const char* what;
        std::function<void()> name;
        wxButton* button;
        std::string failure;
        std::string named;  // the file the box names
        std::string target; // the file not written
    } cases[] = {
        {"Generate sample, the data's name with a line feed", [&] { readData(lineFeedData); },
         files->generateMcmcButton, kStatusSampleFailure, lineFeedData, sample},
        {"Generate tree, the sample's name with a carriage return",
         [&] {
             fs::copy_file(sample, returnSample, fs::copy_options::overwrite_existing);
             window->setMcmcFile(wxString::FromUTF8(returnSample));
         },
         files->generateTreeButton, kStatusTreeGenerationFailure, returnSample, testFile("six.tree")},
        {"Write Tree, the data's name with a line feed",
         [&] {
             readData(lineFeedData);
             pressQuietly(files->readTreeButton);
             ASSERT_EQ(status(), kStatusTreeReadSuccess);
         },
         files->writeTreeButton, kStatusTreeWriteFailure, lineFeedData, testFile("six.tree")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        choose(window, mainids::kNewSession);
        readSix(files);
        generateSample(files);
        ASSERT_EQ(status(), kStatusSampleSuccess);
        nameSixTree(files);
        pressQuietly(files->readTreeButton);
        ASSERT_EQ(status(), kStatusTreeReadSuccess);
        fs::copy_file(testFile("six.csv"), lineFeedData, fs::copy_options::overwrite_existing);
        c.name();
        const InputData& d = first();
        const Data* data = d.copyData.get();
        const TreeBuilder* tree = d.tree.get();
        const auto reads = d.readCount;
        const auto coincidence = d.pairwiseCoincidence;
        const std::string target = readText(c.target);
        answers.asked.clear();
        pressQuietly(c.button);
        EXPECT_EQ(status(), c.failure);
        EXPECT_EQ(answers.asked.size(), 1u);
        for (const filestest::Asked& box : answers.asked) {
            EXPECT_EQ(box.caption, kUnstorableNameCaption);
            EXPECT_NE(box.message.find(fs::path(c.named).filename().string() + " holds a line break"),
                      std::string::npos)
                << box.message;
        }
        EXPECT_EQ(readText(c.target), target);
        EXPECT_EQ(d.copyData.get(), data);
        EXPECT_EQ(d.tree.get(), tree);
        EXPECT_EQ(d.readCount, reads);
        EXPECT_EQ(d.pairwiseCoincidence, coincidence);
    }
}

// A named pipe, a link to one, a socket or a device named in a box is
// refused at once by every button that would read it, as a folder is: the
// button's failure status, the file named with what it is, the session's
// box where a session read tells one, and nothing on show changed. Generate
// tree reads its sample's header first and asks its question as for any
// sample it cannot read, then writes no tree. Through a link, an ordinary
// file still reads.
TEST_F(FileManagerActions, WhatIsNotAnOrdinaryFileIsRefusedAtOnceByEveryRead)
{
    namespace fs = std::filesystem;
    using namespace filemanager;
    readSix(files);
    generateSample(files);
    ASSERT_EQ(status(), "Status: MCMC generation and read success");
    const std::string sixTree = nameSixTree(files);
    pressQuietly(files->readTreeButton);
    ASSERT_EQ(status(), "Status: Tree read success");
    const std::string sixData = first().copyData->fileName;
    const std::string sixSample = testFile("six.xml");
    const std::string unwritten = testFile("unwritten.tree");
    std::remove(unwritten.c_str());

    const struct {
        const char* piece;
        wxTextCtrl* box;
        wxButton* button;
        std::string failure;
        std::vector<std::string> asked; // captions of the boxes a refusal shows
    } pieces[] = {
        {"data", files->dataFileText, files->readDataButton, kStatusDataFailure, {}},
        {"super-individual file", files->fixedFileText, files->readDataButton, kStatusDataFailure, {}},
        {"sample", files->mcmcFileText, files->readMcmcButton, kStatusMcmcFailure, {}},
        {"tree (its header first)", files->treeFileText, files->readTreeButton, kStatusTreeReadFailure, {}},
        {"sample header before a tree build",
         files->mcmcFileText,
         files->generateTreeButton,
         kStatusTreeGenerationFailure,
         {kConsistencyCaption}},
        {"session",
         files->settingsFileText,
         files->readSettingsButton,
         kStatusMetafileReadFailure,
         {kSessionUnrestoredCaption}},
    };
    const testsupport::NonOrdinaryFiles others(testFile("others"));
    for (const auto& piece : pieces) {
        SCOPED_TRACE(piece.piece);
        for (const testsupport::NonOrdinaryFile& file : others.all()) {
            SCOPED_TRACE(file.label);
            type(files->dataFileText, "Filename: " + sixData);
            click(files->useFixedCheck, piece.box == files->fixedFileText);
            type(files->treeFileText,
                 "Filename: " + (piece.button == files->generateTreeButton ? unwritten : sixTree));
            type(piece.box, "Filename: " + file.name);
            const InputData& d = first();
            const Data* data = d.copyData.get();
            const TreeBuilder* tree = d.tree.get();
            const auto reads = d.readCount;
            const auto coincidence = d.pairwiseCoincidence;
            const std::string views = menuState(window);
            answers.asked.clear();
            std::string console;
            bool overran = false;
            {
                const testsupport::HangGuard guard(others.pipe());
                console = pressQuietly(piece.button);
                overran = guard.overran();
            }
            EXPECT_FALSE(overran) << "not refused at once";
            EXPECT_EQ(status(), piece.failure);
            const std::string told = "The file " + file.name + " could not be read: " + file.what + ".";
            EXPECT_NE(console.find(told), std::string::npos) << console;
            std::vector<std::string> captions;
            for (const auto& box : answers.asked) {
                captions.push_back(box.caption);
            }
            EXPECT_EQ(captions, piece.asked);
            if (piece.button == files->readSettingsButton && !answers.asked.empty()) {
                EXPECT_EQ(answers.asked[0].message, told + " Nothing was loaded from it.");
            }
            EXPECT_EQ(d.copyData.get(), data);
            EXPECT_EQ(d.tree.get(), tree);
            EXPECT_EQ(d.readCount, reads);
            EXPECT_EQ(d.pairwiseCoincidence, coincidence);
            EXPECT_EQ(menuState(window), views);
            EXPECT_FALSE(fileExists(unwritten));
        }
    }
    EXPECT_TRUE(fs::is_fifo(others.pipe()));

    // Links to ordinary files are followed: the data, the sample and the
    // tree read through them.
    const fs::path links = fs::absolute(testFile("links"));
    fs::remove_all(links);
    fs::create_directories(links);
    fs::create_symlink(fs::absolute(sixData), links / "six.csv");
    fs::create_symlink(fs::absolute(sixSample), links / "six.xml");
    fs::create_symlink(fs::absolute(sixTree), links / "six.tree");
    click(files->useFixedCheck, false);
    const struct {
        wxTextCtrl* box;
        wxButton* button;
        std::string link;
        std::string success;
    } linked[] = {
        {files->dataFileText, files->readDataButton, "six.csv", kStatusDataSuccess},
        {files->mcmcFileText, files->readMcmcButton, "six.xml", kStatusMcmcSuccess},
        {files->treeFileText, files->readTreeButton, "six.tree", kStatusTreeReadSuccess},
    };
    for (const auto& c : linked) {
        SCOPED_TRACE(c.link);
        type(c.box, "Filename: " + (links / c.link).string());
        const auto reads = first().readCount;
        pressQuietly(c.button);
        EXPECT_EQ(status(), c.success);
        EXPECT_EQ(first().readCount, reads + 1);
    }
}

TEST_F(FileManagerActions, SessionFileFailuresSayTheirStatus)
{
    const std::string notASession = testFile("plain.txt");
    documenttest::writeText(notASession, "just text\n");
    type(files->settingsFileText, "Filename: " + notASession);
    pressQuietly(files->readSettingsButton);
    EXPECT_EQ(status(), "Status: Metafile read failure");

    type(files->settingsFileText, "Filename: " + testFile("missing.xml"));
    pressQuietly(files->readSettingsButton);
    EXPECT_EQ(status(), "Status: Metafile read failure");

    type(files->settingsFileText, "Filename: /nonexistent-folder/s.xml");
    pressQuietly(files->writeSettingsButton);
    EXPECT_EQ(status(), "Status: Metafile write failure");
    // After the failures a save works.
    type(files->settingsFileText, "Filename: " + testFile("after.xml"));
    pressQuietly(files->writeSettingsButton);
    EXPECT_EQ(status(), "Status: Metafile write success");
}

} // namespace
