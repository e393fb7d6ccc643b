// The committed example session: the tool makes the same files again from
// the example data, and the session opens them (paths relative to the folder
// the program starts in) and saves itself back to the same bytes.
#include "example_files.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "console_capture.h"
#include "data.h"
#include "display_settings.h"
#include "input_data.h"
#include "karv_display.h"
#include "karv_main_window.h"
#include "settings_metafile.h"
#include "text_test_support.h"
#include "tree_builder.h"

namespace {

namespace fs = std::filesystem;
using testsupport::readText;

const std::string kCommitted = KARV_SOURCE_DIR "/examples/";

// A copy of the example data in ./examples, as in the repository root.
void copyExampleData()
{
    fs::remove_all(examples::kFolder);
    fs::create_directory(examples::kFolder);
    for (const char* name : {examples::kMatrix, examples::kSuper})
        fs::copy_file(kCommitted + name, std::string(examples::kFolder) + "/" + name);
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

} // namespace
