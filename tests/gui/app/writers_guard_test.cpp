// The guard inside each writer, with no window to check first: a session
// saved, a sample run or a tree built over a file in use is refused by the
// writer itself. The file stays byte for byte, the writer says false, and a
// refused run or build does not start; the writer's own piece is still
// written.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/filename.h>

#include "console_capture.h"
#include "display_test_data.h"
#include "fake_progress.h"
#include "fake_session_window.h"
#include "folder_files.h"
#include "input_data.h"
#include "settings_metafile.h"
#include "text_test_support.h"

namespace {

using testsupport::changed;
using testsupport::FakeProgress;
using testsupport::filesIn;
using testsupport::testFile;
using testsupport::writeText;

// Both data sets with their data and a tree on show, the first with a
// sample it ran, and the session that names them saved and read back.
class WritersGuard : public ::testing::Test {
  protected:
    void SetUp() override
    {
        readDataAndTree(window.first, displaytest::sixInThree());
        readDataAndTree(window.second, displaytest::sixInThreeTripled());
        InputData& first = window.first;
        first.mcmcfile = testFile("six.mcmc.xml");
        first.mcmcburnin = 5;
        first.mcmcrunlength = 20;
        first.mcmcskip = 1;
        first.treetype = 2;
        first.treehillclimbsteps = 20;
        FakeProgress progress;
        ASSERT_TRUE(quietly([&] { return first.generateMcmc(progress); })) << err;
        ASSERT_TRUE(first.sampleOnShow());

        session = std::make_unique<SettingsMetafile>(&window);
        session->fileName = wxFileName(wxString::FromUTF8(testFile("session.xml")));
        ASSERT_TRUE(quietly([&] { return session->save(); })) << err;
        SessionLoadOptions how;
        how.displayOffDuringLoad = false;
        how.displayOnAfter = false;
        testsupport::ConsoleCapture quiet;
        ASSERT_EQ(session->load(how).result, SessionLoadResult::loaded) << quiet.errText();
        ASSERT_TRUE(first.sampleOnShow());
        ASSERT_TRUE(first.tree);
        ASSERT_TRUE(window.second.tree);
    }

    // Reads the data, then the tree from its file, as the file manager does.
    void readDataAndTree(InputData& doc, displaytest::DataSetFiles files)
    {
        const std::string pops = files.pops;
        const std::string newick = files.newick;
        files.pops.clear();
        displaytest::load(doc, files);
        doc.treefile = writeText(testFile(files.stem + ".tree"), displaytest::treeFileText(pops, newick));
        ASSERT_TRUE(quietly([&] { return doc.readTreeFile(); })) << err;
    }

    // Runs a writer with the console captured; keeps what it printed on
    // standard error in `err`.
    bool quietly(const std::function<bool()>& write)
    {
        testsupport::ConsoleCapture console;
        const bool written = write();
        err = console.errText();
        return written;
    }

    testsupport::FakeSessionWindow window;
    std::unique_ptr<SettingsMetafile> session;
    std::string err;
};

TEST_F(WritersGuard, EachWriterRefusesAFileInUseButItsOwnPiece)
{
    InputData& first = window.first;
    // The box a writer writes to.
    const auto sampleBox = [&](const std::string& name) { first.mcmcfile = wxString::FromUTF8(name); };
    const auto treeBox = [&](const std::string& name) { first.treefile = wxString::FromUTF8(name); };
    const auto sessionBox = [&](const std::string& name) {
        session->fileName = wxFileName(wxString::FromUTF8(name));
    };
    struct Case {
        const char* what;
        std::function<void(const std::string&)> box;
        std::function<bool(Progress&)> write;
        std::string target;
        bool written;
    };
    const auto run = [&](Progress& progress) { return first.generateMcmc(progress); };
    const auto build = [&](Progress& progress) { return first.generateTree(progress); };
    const auto save = [&](Progress&) { return session->save(); };
    // The allowed writes come last: each replaces a file in use by one of
    // its own kind.
    const std::vector<Case> cases = {
        {"a run over the data on show", sampleBox, run, testFile("six.csv"), false},
        {"a run over the other data set's tree", sampleBox, run, testFile("six2.tree"), false},
        {"a run over the session read", sampleBox, run, testFile("session.xml"), false},
        {"a build over the sample on show", treeBox, build, testFile("six.mcmc.xml"), false},
        {"a build over the data on show", treeBox, build, testFile("six.csv"), false},
        {"a build over the other data set's data", treeBox, build, testFile("six2.csv"), false},
        {"a save over the data on show", sessionBox, save, testFile("six.csv"), false},
        {"a save over the sample on show", sessionBox, save, testFile("six.mcmc.xml"), false},
        {"a save over the other data set's tree", sessionBox, save, testFile("six2.tree"), false},
        {"a run over its own sample", sampleBox, run, testFile("six.mcmc.xml"), true},
        {"a build over its own tree", treeBox, build, testFile("six.tree"), true},
        {"a save over the session read", sessionBox, save, testFile("session.xml"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every box names its own file again, then the case's box the target.
        sampleBox(testFile("six.mcmc.xml"));
        treeBox(testFile("six.tree"));
        sessionBox(testFile("session.xml"));
        c.box(c.target);
        if (c.written) {
            // So that a write that gives the same bytes shows.
            writeText(c.target, "before the write\n");
        }
        const std::map<std::string, std::string> before = filesIn(".");
        const TreeBuilder* tree = first.tree.get();
        const std::vector<std::vector<double>> coincidence = first.pairwiseCoincidence;
        FakeProgress progress;

        EXPECT_EQ(quietly([&] { return c.write(progress); }), c.written) << err;
        if (c.written) {
            EXPECT_EQ(changed(before, filesIn(".")), std::vector<std::string>{c.target});
            continue;
        }
        EXPECT_TRUE(changed(before, filesIn(".")).empty());
        EXPECT_NE(err.find("holds the"), std::string::npos) << err;
        // Nothing ran: no step beyond the opening report, and what is on
        // show stays.
        EXPECT_LE(progress.values.size(), 1u);
        EXPECT_EQ(first.tree.get(), tree);
        EXPECT_EQ(first.pairwiseCoincidence, coincidence);
    }
}

} // namespace
