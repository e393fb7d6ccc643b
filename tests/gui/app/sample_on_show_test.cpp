// What is used and saved is the sample on show, driven through the real main
// window, file manager and trace plot on the example session, opened from a
// project folder that holds it under examples/: the trace plot reads the
// sample on show whatever the MCMC box names, and nothing without one; a
// run that does not end well leaves the settings of the sample on show;
// the data-file question before a tree is generated is about the file the
// tree is built from; a tree whose file cannot be written is not installed.
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/filename.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include "console_capture.h"
#include "data.h"
#include "data_window.h"
#include "data_window_rules.h"
#include "data_window_test.h"
#include "example_project_test.h"
#include "fake_progress.h"
#include "input_data.h"
#include "karv_main_window.h"
#include "main_window_ids.h"
#include "main_window_test.h"
#include "multi_plot.h"
#include "plot_space.h"
#include "plot_test_support.h"
#include "session_restore_support.h"
#include "session_test.h"
#include "test_workdir.h"
#include "text_test_support.h"
#include "window_input.h"

namespace {

namespace fs = std::filesystem;
using apptest::choose;
using filestest::pressQuietly;
using filestest::SampleRunnerOverride;
using filestest::statusOf;
using filestest::TreeBuildOverride;
using testsupport::FakeProgress;
using testsupport::readText;
using testsupport::writeText;
using windowtest::pick;
using windowtest::type;
namespace rt = restoretest;
using rt::tagValue;

const std::string kCannotTell = "WARNING: Cannot determine if the MCMC was run on this data file.";
const std::string kDifferent =
    "WARNING: The MCMC appears to have been run on a different data file.  If this "
    "is the case, you may experience strange clustering.";

// The example's sample cut to its first `records` records, under another
// header: other run settings, another c and another data file.
std::string otherSample(int records)
{
    std::istringstream in(readText(rt::kExamples + "example_mcmc.xml"));
    std::string line, out;
    int seen = 0;
    while (std::getline(in, line)) {
        if (line == "<Iteration>" && ++seen > records) {
            break;
        }
        if (line.rfind("<inflation>", 0) == 0) {
            line = "<inflation>2</inflation>";
        } else if (line.rfind("<burnin>", 0) == 0) {
            line = "<burnin>5555</burnin>";
        } else if (line.rfind("<mcmclength>", 0) == 0) {
            line = "<mcmclength>1000</mcmclength>";
        } else if (line.rfind("<datafilename>", 0) == 0) {
            line = "<datafilename>examples/other_matrix.csv</datafilename>";
        }
        out += line + "\n";
    }
    return out + "</outputFile>\n";
}

class SampleOnShow : public rt::ExampleProjectTest {
  protected:
    void SetUp() override
    {
        ExampleProjectTest::SetUp();
        writeText((project / "examples" / "other_mcmc.xml").string(), otherSample(10));
        openExample(project, "examples/example_session.xml");
        ASSERT_EQ(first().mcmcburnin, 1000);
    }

    // Opens a trace plot; its CSV export's rows and what the opening printed.
    struct Traces {
        std::vector<std::vector<std::string>> rows;
        std::string console;
    };
    Traces openTraces(const std::string& name)
    {
        Traces t;
        MultiPlot* plot = nullptr;
        {
            testsupport::ConsoleCapture console;
            choose(window, mainids::kMcmcTraces);
            t.console = console.outText() + console.errText();
        }
        for (wxWindow* w : wxTopLevelWindows) {
            if (auto* p = dynamic_cast<MultiPlot*>(w);
                p != nullptr && !wxTheApp->IsScheduledForDestruction(p)) {
                plot = p;
            }
        }
        EXPECT_NE(plot, nullptr);
        if (plot != nullptr) {
            t.rows = plottest::exportCsv(plot->exportCsvButton, name);
            plot->Destroy();
            wxTheApp->ProcessIdle();
        }
        return t;
    }

    // A quick tree build of the sample the box names, without a dialog.
    TreeBuildOverride quickTrees{[](InputData& d, wxWindow*) {
        FakeProgress progress;
        return d.generateTree(progress);
    }};
    // A quick build chosen in the window, as a user does: the type in its
    // combo box, the numbers typed into their boxes. "Generate tree" stores
    // them once its question is passed.
    void chooseQuickTree()
    {
        pick(files->treeTypeCombo, "Observed");
        type(files->hillClimbText, "10");
        type(files->maxStatesText, "10");
    }
    // The session's tree settings (of the first data set, whose tags come
    // first) as the quick build stores them.
    static std::string withQuickTree(std::string session)
    {
        for (const char* tag : {"treetype", "treehillclimbsteps", "treetestmax"}) {
            const std::string open = std::string("<") + tag + ">";
            const std::size_t from = session.find(open);
            if (from == std::string::npos) {
                ADD_FAILURE() << "the session has no " << tag;
                continue;
            }
            const std::size_t at = from + open.size();
            session.replace(at, session.find('<', at) - at, tag == std::string("treetype") ? "1" : "10");
        }
        return session;
    }
    void expectQuickTreeStored()
    {
        EXPECT_EQ(first().treetype, 1);
        EXPECT_EQ(first().treehillclimbsteps, 10);
        EXPECT_EQ(first().treetestmax, 10);
    }

    // The example session read afresh after a new session, as SetUp leaves
    // the window.
    void startAfresh()
    {
        answers.asked.clear();
        answers.answer = wxOK;
        choose(window, mainids::kNewSession);
        readSession("examples/example_session.xml");
        EXPECT_TRUE(first().sampleOnShow());
    }

    // A row of the data-file question's table: what it changes in the
    // example session read afresh, the button then pressed and the answer
    // given to a question; the status, the question asked (none when empty)
    // and whether the tree settings chosen are stored.
    struct QuestionRow {
        const char* what;
        std::function<void()> arrange;
        wxButton* DataWindow::*button;
        int answer;
        std::string status;
        std::string question;
        bool stored;
    };
    // Runs `row` from the example session read afresh; a failed assertion
    // ends this row only.
    void runQuestionRow(const QuestionRow& row)
    {
        SCOPED_TRACE(row.what);
        startAfresh();
        row.arrange();
        const rt::Shown shown = rt::shownOf(*window);
        const int treetype = first().treetype;
        const int steps = first().treehillclimbsteps;
        const int testMax = first().treetestmax;
        answers.asked.clear();
        answers.answer = row.answer;
        pressQuietly(files->*row.button);
        EXPECT_EQ(statusOf(files), row.status);
        if (row.question.empty()) {
            EXPECT_TRUE(answers.asked.empty()) << answers.asked[0].message;
        } else {
            ASSERT_EQ(answers.asked.size(), 1u);
            EXPECT_EQ(answers.asked[0].message, row.question);
        }
        if (row.stored) {
            expectQuickTreeStored();
            return;
        }
        // Stopped at the question: nothing shown or stored has changed.
        EXPECT_TRUE(rt::shownOf(*window) == shown);
        EXPECT_EQ(first().treetype, treetype);
        EXPECT_EQ(first().treehillclimbsteps, steps);
        EXPECT_EQ(first().treetestmax, testMax);
    }
};

// ---- Traces ----------------------------------------------------------------------

TEST_F(SampleOnShow, TheTracePlotShowsTheSampleOnShowWhateverTheBoxNames)
{
    // Names typed into the box lie in its folder, examples/.
    for (const char* named : {"other_mcmc.xml", "next_run.xml"}) {
        SCOPED_TRACE(named);
        type(files->mcmcFileText, std::string("Filename: ") + named);
        const Traces traces = openTraces("traces.csv");
        // A header and the 100 records of the sample on show.
        EXPECT_EQ(traces.rows.size(), 101u);
        EXPECT_EQ(traces.console.find(named), std::string::npos) << traces.console;
        // The run settings are still the sample's own.
        EXPECT_EQ(first().mcmcburnin, 1000);
        EXPECT_EQ(first().mcmcrunlength, 10000);
        EXPECT_EQ(first().mcmcskip, 100);
        EXPECT_DOUBLE_EQ(first().inflation, 1.0);
        EXPECT_EQ(first().mcmcDataFileName, "./example_matrix.csv");
    }
    // The session written names the sample on show with its own settings.
    const std::string session = writeSession("s.xml");
    EXPECT_EQ(tagValue(session, "mcmcfile"), "example_mcmc.xml");
    EXPECT_EQ(tagValue(session, "mcmcburnin"), "1000");
    EXPECT_EQ(tagValue(session, "mcmcrunlength"), "10000");

    // A tree built from the sample's own file carries the sample's c.
    type(files->mcmcFileText, "Filename: example_mcmc.xml");
    type(files->treeFileText, "Filename: gen.xml");
    chooseQuickTree();
    pressQuietly(files->generateTreeButton);
    ASSERT_EQ(statusOf(files), filemanager::kStatusTreeGenerationSuccess);
    EXPECT_TRUE(answers.asked.empty()) << answers.asked[0].message;
    expectQuickTreeStored();
    EXPECT_EQ(tagValue(readText("examples/gen.xml"), "inflation"), "1");
}

TEST_F(SampleOnShow, WithDataOnlyTheTracePlotReadsNoFile)
{
    choose(window, mainids::kNewSession);
    // Names typed into the boxes lie in the boxes' folder, the session's.
    type(files->dataFileText, "Filename: example_matrix.csv");
    pressQuietly(files->readDataButton);
    ASSERT_EQ(statusOf(files), filemanager::kStatusDataSuccess);
    // The box names the example's sample, which is not on show.
    type(files->mcmcFileText, "Filename: example_mcmc.xml");
    ASSERT_TRUE(wxFileName::FileExists(first().filePath(InputData::Piece::sample)));
    const Traces traces = openTraces("traces.csv");
    EXPECT_EQ(traces.rows.size(), 1u);
    EXPECT_EQ(traces.console.find("reading MCMC data"), std::string::npos) << traces.console;
    EXPECT_TRUE(first().traceK.empty());
}

// ---- Runs that do not end well -------------------------------------------------------

TEST_F(SampleOnShow, ARunThatDoesNotEndWellKeepsTheSettingsOfTheSampleOnShow)
{
    const std::string before = writeSession("before.xml");
    const struct {
        const char* what;
        const char* runtime;
    } runs[] = {
        {"cancelled", "5000"},
        {"refused: Runtime holds no number", "x"},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.what);
        files->burninText->ChangeValue("300000");
        files->runtimeText->ChangeValue(run.runtime);
        files->skipText->ChangeValue("50");
        files->cText->ChangeValue("0.5");
        {
            SampleRunnerOverride cancelling([](InputData& data, wxWindow*) {
                FakeProgress progress(3);
                return data.generateMcmc(progress);
            });
            pressQuietly(files->generateMcmcButton);
        }
        EXPECT_EQ(statusOf(files), filemanager::kStatusSampleFailure);
        EXPECT_EQ(first().mcmcburnin, 1000);
        EXPECT_EQ(first().mcmcrunlength, 10000);
        EXPECT_EQ(first().mcmcskip, 100);
        EXPECT_DOUBLE_EQ(first().inflation, 1.0);
        // Saved now, the session is the one saved before the run; loaded
        // and saved again, it keeps its bytes.
        EXPECT_EQ(writeSession("before.xml"), before);
        readSession("before.xml");
        EXPECT_EQ(writeSession("before.xml"), before);
    }
}

// ---- The data-file question ------------------------------------------------------------

// Each row starts from the example session read afresh, so that every row
// runs and reports on its own.
TEST_F(SampleOnShow, TheQuestionBeforeATreeIsBuiltIsAboutTheFileItIsBuiltFrom)
{
    const QuestionRow rows[] = {
        {"another sample named in the box, of another data file: asked, and Cancel builds nothing",
         [this] {
             chooseQuickTree();
             type(files->mcmcFileText, "Filename: other_mcmc.xml");
         },
         &DataWindow::generateTreeButton, wxCANCEL, filemanager::kStatusTreeGenerationCancelled, kDifferent,
         false},
        {"the sample on show's own file in the box: nothing to ask",
         [this] {
             chooseQuickTree();
             type(files->mcmcFileText, "Filename: example_mcmc.xml");
             type(files->treeFileText, "Filename: gen.xml");
         },
         &DataWindow::generateTreeButton, wxOK, filemanager::kStatusTreeGenerationSuccess, "", true},
        {"no sample read since New Session: Read Tree cannot tell",
         [this] {
             choose(window, mainids::kNewSession);
             type(files->dataFileText, "Filename: example_matrix.csv");
             pressQuietly(files->readDataButton);
             EXPECT_EQ(statusOf(files), filemanager::kStatusDataSuccess);
         },
         &DataWindow::readTreeButton, wxCANCEL, filemanager::kStatusTreeReadCancelled, kCannotTell, false},
    };
    for (const QuestionRow& row : rows) {
        runQuestionRow(row);
    }
}

// ---- A tree whose file cannot be written ----------------------------------------------

TEST_F(SampleOnShow, ATreeWhoseFileCannotBeWrittenInstallsNothing)
{
    chooseQuickTree();
    const rt::Shown shown = rt::shownOf(*window);
    const std::string picture = rt::picture(*window, (project / "before.png").string());
    const std::string session = writeSession("before.xml");
    type(files->treeFileText, "Filename: nodir/gen.xml");
    const std::string console = pressQuietly(files->generateTreeButton);
    EXPECT_EQ(statusOf(files), filemanager::kStatusTreeGenerationFailure);
    EXPECT_NE(console.find("Tree generation failed: the tree on show is kept."), std::string::npos)
        << console;
    EXPECT_EQ(console.find("success!"), std::string::npos) << console;
    EXPECT_FALSE(fs::exists("examples/nodir"));
    EXPECT_TRUE(rt::shownOf(*window) == shown);
    EXPECT_TRUE(rt::picture(*window, (project / "after.png").string()) == picture) << "another picture";
    // The settings chosen are stored whatever the build's outcome; nothing
    // else has changed.
    expectQuickTreeStored();
    EXPECT_EQ(writeSession("before.xml"), withQuickTree(session));
}

} // namespace
