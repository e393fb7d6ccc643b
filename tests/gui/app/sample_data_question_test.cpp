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

#include "data_window_rules.h"
#include "example_project_test.h"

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

} // namespace
