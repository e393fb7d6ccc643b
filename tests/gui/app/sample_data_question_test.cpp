// The question whether a sample was run on other data compares files: a
// run names its data from the sample's own folder ("./" and its path there,
// absolute elsewhere), and the question reads that name back from the
// folder of the sample concerned. So the data a sample was made from ask
// nothing from any working folder, a copied folder's sample leads to the
// copy's data, and a sample that names another file, even an identical
// copy, still asks.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "data.h"
#include "data_window_rules.h"
#include "document_util.h"
#include "example_project_test.h"
#include "file_text.h"
#include "file_text_rules.h"

namespace {

namespace fs = std::filesystem;
namespace fm = filemanager;
using filestest::pressQuietly;
using filestest::statusOf;
using testsupport::readText;
using testsupport::writeText;

class SampleDataQuestion : public restoretest::ExampleProjectRunsTest {
  protected:
    // Reads `session` afresh from `folder`, then builds a tree and reads
    // the tree file, answering `answer` to any question; the captions of
    // the questions asked, one line each.
    std::string buildAndReadTree(const fs::path& folder, const fs::path& session, int answer = wxOK)
    {
        workIn(folder);
        apptest::choose(window, mainids::kNewSession);
        readSession(session.string());
        answers.asked.clear();
        answers.answer = answer;
        chooseQuickTree(files);
        pressQuietly(files->generateTreeButton);
        pressQuietly(files->readTreeButton);
        std::string asked;
        for (const filestest::Asked& a : answers.asked) {
            asked += a.caption + "\n";
        }
        return asked;
    }
};

TEST_F(SampleDataQuestion, TheDataASampleWasRunOnAskNothingFromAnyWorkingFolder)
{
    const fs::path proj = project / "proj";
    const fs::path other = project / "other";
    restoretest::copyExample(proj);
    // A look-alike of the data where the sample's name would lead from
    // another working folder, were it read from there.
    fs::create_directories(other / "proj");
    fs::copy_file(proj / "example_matrix.csv", other / "proj" / "example_matrix.csv");
    const fs::path session = proj / "example_session.xml";

    openExample(project, "proj/example_session.xml");
    chooseShortRun(files);
    pressQuietly(files->generateMcmcButton);
    ASSERT_EQ(statusOf(files), fm::kStatusSampleSuccess);
    writeSession(session.string());
    EXPECT_EQ(restoretest::tagValue(readText((proj / "example_mcmc.xml").string()), "datafilename"),
              "./example_matrix.csv");

    for (const fs::path& from : {project, other, proj, other / "proj"}) {
        SCOPED_TRACE("from " + from.string());
        EXPECT_EQ(buildAndReadTree(from, session), "");
        EXPECT_EQ(statusOf(files), fm::kStatusTreeReadSuccess);
    }

    // A session in another folder than the sample: the sample's name still
    // leads from the sample's folder, not from the session's.
    const fs::path apart = proj / "sessions" / "apart.xml";
    fs::create_directories(apart.parent_path());
    writeSession(apart.string());
    EXPECT_EQ(buildAndReadTree(other, apart), "");
    EXPECT_EQ(statusOf(files), fm::kStatusTreeReadSuccess);

    // A copy of the folder: its sample leads to the copy's data.
    const fs::path copy = project / "copy";
    fs::copy(proj, copy, fs::copy_options::recursive);
    EXPECT_EQ(buildAndReadTree(other, copy / "example_session.xml"), "");
    EXPECT_EQ(statusOf(files), fm::kStatusTreeReadSuccess);
}

TEST_F(SampleDataQuestion, ASampleThatNamesAnotherFileAsksEvenForAnIdenticalCopy)
{
    const fs::path proj = project / "proj";
    restoretest::copyExample(proj);
    openExample(project, "proj/example_session.xml");
    chooseShortRun(files);
    pressQuietly(files->generateMcmcButton);
    ASSERT_EQ(statusOf(files), fm::kStatusSampleSuccess);
    const fs::path session = proj / "example_session.xml";
    writeSession(session.string());

    // The same session reading an identical copy of the data.
    fs::copy_file(proj / "example_matrix.csv", proj / "copy_matrix.csv");
    std::string text = readText(session.string());
    const std::string data = "<copyfile>example_matrix.csv</copyfile>";
    ASSERT_NE(text.find(data), std::string::npos);
    text.replace(text.find(data), data.size(), "<copyfile>copy_matrix.csv</copyfile>");
    writeText(session.string(), text);

    EXPECT_EQ(buildAndReadTree(project, session, wxCANCEL),
              std::string(fm::kConsistencyCaption) + "\n" + fm::kConsistencyCaption + "\n");
    EXPECT_EQ(statusOf(files), fm::kStatusTreeReadCancelled);
}

// A sample's <datafilename> and a tree's <mcmcfilename> of 100,000
// characters name no file: neither the data-file question nor the console
// quotes more than about their first 60 characters.
TEST_F(SampleDataQuestion, ALongNameInASampleOrTreeHeaderIsNeverQuotedWhole)
{
    const fs::path examples = project / "examples";
    const std::string longName(100000, 'n');
    const std::string longStart(61, 'n');
    const auto withLongName = [&](const fs::path& file, const std::string& tag) {
        std::string text = readText(file.string());
        const std::string open = "<" + tag + ">";
        const std::size_t from = text.find(open);
        ASSERT_NE(from, std::string::npos);
        text.replace(from + open.size(), text.find("</" + tag + ">", from) - from - open.size(), longName);
        writeText(file.string(), text);
    };
    openExample(project, "examples/example_session.xml");
    withLongName(examples / "example_mcmc.xml", "datafilename");
    withLongName(examples / "example_tree.xml", "mcmcfilename");
    chooseQuickTree(files);
    const struct {
        const char* what;
        wxButton* DataWindow::*button;
        int answer;
        bool asks; // the data-file question
        const char* status;
    } cases[] = {
        {"the sample read", &DataWindow::readMcmcButton, wxOK, false, fm::kStatusMcmcSuccess},
        {"Read Tree, over that sample", &DataWindow::readTreeButton, wxOK, true, fm::kStatusTreeReadSuccess},
        {"Write Tree, of that tree", &DataWindow::writeTreeButton, wxOK, false, fm::kStatusTreeWriteSuccess},
        {"Generate tree, from the sample named", &DataWindow::generateTreeButton, wxCANCEL, true,
         fm::kStatusTreeGenerationCancelled},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        answers.asked.clear();
        answers.answer = c.answer;
        const std::string console = pressQuietly(files->*(c.button));
        EXPECT_EQ(statusOf(files), c.status);
        EXPECT_EQ(console.find(longStart), std::string::npos) << console.substr(0, 500);
        EXPECT_LT(console.size(), 3000u) << console.substr(0, 500);
        ASSERT_EQ(answers.asked.size(), c.asks ? 1u : 0u);
        for (const filestest::Asked& asked : answers.asked) {
            EXPECT_EQ(asked.caption, fm::kConsistencyCaption);
            EXPECT_EQ(asked.message.find(longStart), std::string::npos) << asked.message.substr(0, 500);
            EXPECT_LT(asked.message.size(), 600u) << asked.message.substr(0, 500);
        }
    }
}

// Read Tree asks about the sample on show, so its "./" data-file name is
// read back from the folder that sample was read from, whatever the MCMC
// box names now; Generate tree asks about the file the box names.
TEST_F(SampleDataQuestion, ReadTreeAsksFromTheFolderTheSampleOnShowWasReadFrom)
{
    const fs::path proj = project / "proj";
    restoretest::copyExample(proj);
    openExample(project, "proj/example_session.xml");
    chooseShortRun(files);
    pressQuietly(files->generateMcmcButton);
    ASSERT_EQ(statusOf(files), fm::kStatusSampleSuccess);
    // Another folder holds copies of the sample and of its data: from there,
    // the sample's "./" name leads to other data.
    const fs::path other = project / "other";
    fs::create_directories(other);
    fs::copy_file(proj / "example_matrix.csv", other / "example_matrix.csv");
    fs::copy_file(proj / "example_mcmc.xml", other / "example_mcmc.xml");
    windowtest::type(files->mcmcFileText, "Filename: " + (other / "example_mcmc.xml").string());

    answers.asked.clear();
    pressQuietly(files->readTreeButton);
    EXPECT_EQ(statusOf(files), fm::kStatusTreeReadSuccess);
    EXPECT_TRUE(answers.asked.empty()) << answers.asked[0].message;

    answers.answer = wxCANCEL;
    chooseQuickTree(files);
    pressQuietly(files->generateTreeButton);
    EXPECT_EQ(statusOf(files), fm::kStatusTreeGenerationCancelled);
    ASSERT_EQ(answers.asked.size(), 1u);
    EXPECT_EQ(answers.asked[0].caption, fm::kConsistencyCaption);
}

// A folder or a data file whose name is not UTF-8: the sample made from the
// data on show names them so that Generate tree, Read Tree and Write Tree ask
// nothing, and the headers of the sample and of the tree file are UTF-8 whose
// names read back to the bytes of the files they name.
TEST_F(SampleDataQuestion, NamesThatAreNotUtf8AskNothingAndReadBackFromTheHeaders)
{
    const struct {
        const char* what;
        std::string folder;
        std::string data;   // the data file read, in the folder
        std::string sample; // the sample made, in the folder
        bool absolute;      // whether the sample names its data by their absolute path
    } cases[] = {
        {"a folder whose name is not UTF-8, the sample below it", "gen\xe9", "example_matrix.csv",
         "runs/new_mcmc.xml", true},
        {"a data file and a sample whose names are not UTF-8, side by side", "plain", "M\xfcller.csv",
         "M\xfcller_mcmc.xml", false},
        {"a folder whose name holds the bytes of a surrogate, which the toolkit takes as a character",
         "sur\xed\xa0\x80", "example_matrix.csv", "runs/new_mcmc.xml", true},
    };
    // A path as the windows hold it (typed, its bytes that are not UTF-8 as
    // the toolkit's file names keep them).
    const auto typed = [](const fs::path& path) { return fromFileName(path.string()).utf8_string(); };
    // The bytes of the file a header's name stands for, read as the program
    // reads it.
    const auto namedFile = [](const std::string& text, const std::string& tag) {
        return toFileName(fromFileText(unescapeXmlText(restoretest::tagValue(text, tag))));
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path folder = fs::absolute(project / c.folder);
        restoretest::copyExample(folder);
        if (c.data != "example_matrix.csv") {
            fs::copy_file(folder / "example_matrix.csv", folder / c.data);
        }
        fs::create_directories((folder / c.sample).parent_path());
        workIn(folder);
        apptest::choose(window, wxID_OPEN);
        files = window->dataWindow;
        ASSERT_NE(files, nullptr);
        apptest::choose(window, mainids::kNewSession);
        windowtest::type(files->settingsFileText, "Filename: " + typed(fs::absolute("example_session.xml")));
        pressQuietly(files->readSettingsButton);
        ASSERT_EQ(statusOf(files), fm::kStatusMetafileReadSuccess);
        windowtest::type(files->dataFileText, "Filename: " + typed(folder / c.data));
        pressQuietly(files->readDataButton);
        ASSERT_EQ(statusOf(files), fm::kStatusDataSuccess);
        windowtest::type(files->mcmcFileText, "Filename: " + typed(folder / c.sample));
        chooseShortRun(files);
        pressQuietly(files->generateMcmcButton);
        ASSERT_EQ(statusOf(files), fm::kStatusSampleSuccess);
        const std::string sample = readText((folder / c.sample).string());
        EXPECT_TRUE(isUtf8Text(sample));
        EXPECT_EQ(namedFile(sample, "datafilename"),
                  c.absolute ? fs::canonical(folder / c.data).string() : "./" + c.data);

        answers.asked.clear();
        windowtest::type(files->treeFileText, "Filename: " + typed(folder / "new_tree.xml"));
        chooseQuickTree(files);
        pressQuietly(files->generateTreeButton);
        EXPECT_EQ(statusOf(files), fm::kStatusTreeGenerationSuccess);
        pressQuietly(files->readTreeButton);
        EXPECT_EQ(statusOf(files), fm::kStatusTreeReadSuccess);
        std::string asked;
        for (const filestest::Asked& a : answers.asked) {
            asked += a.caption + "\n";
        }
        EXPECT_EQ(asked, "");
        for (const char* written : {"by Generate tree", "by Write Tree"}) {
            SCOPED_TRACE(written);
            if (written == std::string("by Write Tree")) {
                fs::remove(folder / "new_tree.xml");
                pressQuietly(files->writeTreeButton);
                EXPECT_EQ(statusOf(files), fm::kStatusTreeWriteSuccess);
            }
            const std::string tree = readText((folder / "new_tree.xml").string());
            EXPECT_TRUE(isUtf8Text(tree));
            EXPECT_EQ(namedFile(tree, "datafilename"), first().copyData->fileName);
            EXPECT_EQ(namedFile(tree, "mcmcfilename"), toFileName(first().mcmcfile));
        }
    }
}

} // namespace
