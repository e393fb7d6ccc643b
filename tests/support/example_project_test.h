#pragma once
// The example session in a project folder of the test's own (under
// examples/), driven through the real main window and the first data set's
// file manager: read and written with its settings section, with every box
// the windows ask answered OK and recorded.
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>

#include "data_window.h"
#include "data_window_rules.h"
#include "data_window_test.h"
#include "fake_progress.h"
#include "input_data.h"
#include "karv_main_window.h"
#include "main_window_ids.h"
#include "main_window_test.h"
#include "session_restore_support.h"
#include "test_workdir.h"
#include "text_test_support.h"
#include "window_input.h"

namespace restoretest {

// The tag's value in a file's text; empty when the tag is not there.
inline std::string tagValue(const std::string& text, const std::string& tag)
{
    const std::string open = "<" + tag + ">";
    const std::size_t at = text.find(open);
    if (at == std::string::npos) {
        return "";
    }
    const std::size_t from = at + open.size();
    return text.substr(from, text.find("</" + tag + ">", from) - from);
}

class ExampleProjectTest : public apptest::MainWindowTest {
  protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        project = freshFolder("project");
        copyExample(project / "examples");
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
        wxTheApp->ProcessIdle();
        here.reset();
    }

    // Works in `folder` from now on.
    void workIn(const fs::path& folder)
    {
        here.reset();
        here.emplace(folder);
    }

    // Works in `folder` and reads the example session (`session`, relative
    // to it) with the first data set's file manager.
    void openExample(const fs::path& folder, const std::string& session)
    {
        here.emplace(folder);
        apptest::choose(window, wxID_OPEN);
        files = window->dataWindow;
        ASSERT_NE(files, nullptr);
        readSession(session);
        ASSERT_TRUE(first().sampleOnShow());
        ASSERT_NE(first().tree, nullptr);
    }

    // "Read file" of `path` (from the working folder), which must load
    // whole and ask nothing. Typed whole: a name typed alone would keep the
    // folder of the session read before.
    void readSession(const std::string& path)
    {
        windowtest::type(files->settingsFileText, "Filename: " + fs::absolute(path).string());
        filestest::pressQuietly(files->readSettingsButton);
        ASSERT_EQ(filestest::statusOf(files), filemanager::kStatusMetafileReadSuccess);
        ASSERT_TRUE(answers.asked.empty()) << answers.asked[0].message;
    }

    // "Write file" into `path` (from the working folder, typed whole); the
    // session's text.
    std::string writeSession(const std::string& path)
    {
        windowtest::type(files->settingsFileText, "Filename: " + fs::absolute(path).string());
        filestest::pressQuietly(files->writeSettingsButton);
        EXPECT_EQ(filestest::statusOf(files), filemanager::kStatusMetafileWriteSuccess);
        return readText(path);
    }

    fs::path project;
    std::optional<testsupport::InFolder> here;
    filestest::UserAnswers answers;
    DataWindow* files = nullptr;
};

// The example project with the second data set's file manager at hand and
// runs and tree builds made without a dialog, counted.
class ExampleProjectRunsTest : public ExampleProjectTest {
  protected:
    // The second data set's file manager, opened or brought to the front.
    DataWindow* secondFiles()
    {
        apptest::choose(window, mainids::kManageSecondDataset);
        return window->secondDataWindow;
    }

    // The second data set, seeded with the first's names, reads the data and
    // examples/copy_tree.xml, a copy of the example's tree; its window.
    DataWindow* secondShowsTheDataAndACopyOfTheTree()
    {
        const std::filesystem::path examples = project / "examples";
        std::filesystem::copy_file(examples / "example_tree.xml", examples / "copy_tree.xml");
        DataWindow* second = secondFiles();
        EXPECT_NE(second, nullptr);
        if (second == nullptr) {
            return nullptr;
        }
        filestest::pressQuietly(second->readDataButton);
        EXPECT_EQ(filestest::statusOf(second), filemanager::kStatusDataSuccess);
        windowtest::type(second->treeFileText, "Filename: copy_tree.xml");
        filestest::pressQuietly(second->readTreeButton);
        EXPECT_EQ(filestest::statusOf(second), filemanager::kStatusTreeReadSuccess);
        return second;
    }

    // A short run and a quick tree, chosen in the boxes as a user does.
    static void chooseShortRun(DataWindow* w)
    {
        w->burninText->ChangeValue("10");
        w->runtimeText->ChangeValue("100");
        w->skipText->ChangeValue("10");
    }
    static void chooseQuickTree(DataWindow* w, const char* type = "Observed")
    {
        w->treeTypeCombo->SetValue(type);
        w->hillClimbText->ChangeValue("10");
        w->maxStatesText->ChangeValue("10");
    }

    int runs = 0;
    int builds = 0;
    filestest::SampleRunnerOverride quickRuns{[this](InputData& d, wxWindow*) {
        ++runs;
        testsupport::FakeProgress progress;
        return d.generateMcmc(progress);
    }};
    filestest::TreeBuildOverride quickTrees{[this](InputData& d, wxWindow*) {
        ++builds;
        testsupport::FakeProgress progress;
        return d.generateTree(progress);
    }};
};

} // namespace restoretest
