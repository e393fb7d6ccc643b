// The committed example session: the tool makes the same files again from
// the example data, and the session opens them (paths relative to the folder
// the program starts in) and saves itself back to the same bytes. The tool
// writes nothing when its command line asks for help or is wrong.
#include "example_files.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/wait.h>

#include <gtest/gtest.h>

#include "console_capture.h"
#include "data.h"
#include "display_settings.h"
#include "input_data.h"
#include "karv_display.h"
#include "karv_main_window.h"
#include "settings_metafile.h"
#include "text_error.h"
#include "text_test_support.h"
#include "tree_builder.h"

namespace {

namespace fs = std::filesystem;
using testsupport::readText;

const std::string kCommitted = KARV_SOURCE_DIR "/examples/";

// A copy of the example data in `root`/examples, as in the repository root.
void copyExampleData(const std::string& root = ".")
{
    const std::string folder = root + "/" + examples::kFolder;
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const char* name : {examples::kMatrix, examples::kSuper})
        fs::copy_file(kCommitted + name, folder + "/" + name);
}

TEST(ExampleFiles, TheToolMakesTheCommittedFiles)
{
    copyExampleData();
    {
        testsupport::ConsoleCapture quiet;
        ASSERT_NO_THROW(examples::writeExampleFiles()) << quiet.errText();
    }
    for (const char* name : {examples::kMcmc, examples::kTree, examples::kSession}) {
        SCOPED_TRACE(name);
        const std::string made = readText(std::string(examples::kFolder) + "/" + name);
        ASSERT_FALSE(made.empty());
        EXPECT_EQ(made, readText(kCommitted + name));
    }
}

// An output that is a link to an input is refused as the program refuses
// it, but with no box: the refusal's line on standard error, and the step
// fails. (The window tests' guard fails a test on any box it did not ask for.)
TEST(ExampleFiles, AnOutputLeadingToAnInputIsRefusedWithoutABox)
{
    copyExampleData();
    const std::string folder = std::string(examples::kFolder) + "/";
    fs::create_symlink(examples::kMatrix, folder + examples::kMcmc);
    testsupport::ConsoleCapture console;
    EXPECT_THROW(examples::writeExampleFiles(), TextError);
    EXPECT_NE(console.errText().find("The file " + folder + examples::kMcmc + " holds the copy-count data"),
              std::string::npos)
        << console.errText();
    EXPECT_EQ(readText(folder + examples::kMatrix), readText(kCommitted + examples::kMatrix));
}

TEST(ExampleFiles, TheSessionOpensEverythingItNames)
{
    copyExampleData();
    for (const char* name : {examples::kMcmc, examples::kTree, examples::kSession})
        fs::copy_file(kCommitted + name, std::string(examples::kFolder) + "/" + name);

    testsupport::ConsoleCapture console;
    auto* window = new KarvMainWindow("Karvex GUI");
    window->settingsMetafile = new SettingsMetafile(window);
    window->setSessionFile(std::string(examples::kFolder) + "/" + examples::kSession);
    EXPECT_EQ(window->loadSession(nullptr, {}).result, SessionLoadResult::loaded);
    EXPECT_EQ(console.errText(), "");
    EXPECT_EQ(console.outText().find("not found"), std::string::npos) << console.outText();

    const InputData& d = *window->primaryData;
    ASSERT_NE(d.copyData, nullptr);
    // 60 individuals, four merged into a continent and three pairs into groups.
    EXPECT_EQ(d.copyData->copyMatrix.size(), 54u);
    EXPECT_EQ(d.copyData->numStarGroups, 1);
    EXPECT_FALSE(d.pairwiseCoincidence.empty());
    ASSERT_NE(d.tree, nullptr);
    EXPECT_EQ(d.popnames.size(), 6u);
    EXPECT_EQ(window->display->settings->mainView, ViewMode::Aggregated);
    EXPECT_TRUE(window->displayEnabled);

    ASSERT_TRUE(window->saveSession());
    EXPECT_EQ(readText(std::string(examples::kFolder) + "/" + examples::kSession),
              readText(kCommitted + examples::kSession));
    delete window;
}

// The tool run as a program in `root` with `args`, its output kept in
// `root`; its exit status, -1 when it did not end by itself.
int runTool(const std::string& root, const std::string& args)
{
    const std::string command =
        "cd " + testsupport::shellQuoted(root) + " && " +
        testsupport::shellQuoted(KARV_BINARY_DIR "/tools/examples/karv_make_examples") + " " + args +
        " >out.txt 2>err.txt";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Help and an option the tool does not know leave the sample, the tree and
// the session as they were; help ends well and the unknown option does not.
// Without an option the tool makes the files again.
TEST(MakeExamplesTool, WritesNothingOnHelpOrAnUnknownOption)
{
    const struct {
        const char* name;
        const char* args;
        int status;
        bool writes;
    } cases[] = {
        {"help", "--help", 0, false},
        {"short help", "-h", 0, false},
        {"unknown option", "--bogus", 2, false},
        {"unknown option after a known one", "--verbose --bogus", 2, false},
        {"no option", "", 0, true},
    };
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string root = "tool-" + std::to_string(row++);
        copyExampleData(root);
        const std::string folder = root + "/" + examples::kFolder + "/";
        for (const char* name : {examples::kMcmc, examples::kTree, examples::kSession})
            std::ofstream(folder + name) << "made before\n";
        EXPECT_EQ(runTool(root, c.args), c.status) << readText(root + "/err.txt");
        for (const char* name : {examples::kMcmc, examples::kTree, examples::kSession}) {
            SCOPED_TRACE(name);
            EXPECT_EQ(readText(folder + name), c.writes ? readText(kCommitted + name) : "made before\n");
        }
    }
}

// Each output that is a link to an input is refused by the tool run as a
// program: a line on standard error and a failure status, no box to wait
// on, and the inputs as they were.
TEST(MakeExamplesTool, RefusesAnOutputLeadingToAnInputAndEnds)
{
    const struct {
        const char* output;
        const char* input;
    } cases[] = {
        {examples::kMcmc, examples::kMatrix},
        {examples::kTree, examples::kSuper},
        {examples::kSession, examples::kMatrix},
    };
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        const std::string root = "link-" + std::to_string(row++);
        copyExampleData(root);
        const std::string folder = root + "/" + examples::kFolder + "/";
        fs::create_symlink(c.input, folder + c.output);
        EXPECT_EQ(runTool(root, ""), 1);
        const std::string err = readText(root + "/err.txt");
        EXPECT_NE(err.find(std::string("The file examples/") + c.output + " holds the"), std::string::npos)
            << err;
        for (const char* name : {examples::kMatrix, examples::kSuper}) {
            SCOPED_TRACE(name);
            EXPECT_EQ(readText(folder + name), readText(kCommitted + name));
        }
        EXPECT_TRUE(fs::is_symlink(folder + c.output));
    }
}

} // namespace
