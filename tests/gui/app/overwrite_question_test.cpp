// The question before Write file replaces a session that was not restored,
// or a file that holds no session, follows the file and not the text of its
// name: every spelling of that file asks it, through a linked folder, a ".."
// and a hard link alike, and another file asks nothing.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data_window_rules.h"
#include "example_project_test.h"
#include "example_session_text.h"

namespace {

namespace fs = std::filesystem;
using restoretest::ExampleProjectTest;
using testsupport::readText;
using testsupport::writeText;

// The first `count` lines of `text`.
std::string firstLines(const std::string& text, int count)
{
    std::size_t end = 0;
    for (int i = 0; i < count && end != std::string::npos; ++i)
        end = text.find('\n', end) + 1;
    return text.substr(0, end);
}

class OverwriteQuestion : public ExampleProjectTest {
  protected:
    // Types `path` into the session box and presses Write file, answering
    // No to any question; whether the overwrite question was asked.
    bool writeAsks(const fs::path& path)
    {
        answers.asked.clear();
        answers.answer = wxNO;
        windowtest::type(files->settingsFileText, "Filename: " + path.string());
        filestest::pressQuietly(files->writeSettingsButton);
        for (const filestest::Asked& asked : answers.asked) {
            if (asked.caption == filemanager::kOverwriteSessionCaption) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(OverwriteQuestion, EverySpellingOfAFileNotRestoredIsAskedBeforeItIsReplaced)
{
    const fs::path real = project / "real";
    restoretest::copyExample(real);
    fs::create_directory_symlink("real", project / "link");
    const std::string session = readText((real / "example_session.xml").string());
    std::string noTree = session;
    const std::string treeKey = "<treefile>example_tree.xml</treefile>";
    ASSERT_NE(noTree.find(treeKey), std::string::npos);
    noTree.replace(noTree.find(treeKey), treeKey.size(), "<treefile>gone_tree.xml</treefile>");

    const struct {
        const char* what;
        const char* name;
        std::string text;
        const char* status; // of the read
    } cases[] = {
        {"a session cut short", "cut.xml", firstLines(session, 12), filemanager::kStatusMetafileReadFailure},
        {"a matrix given as the session", "matrix.csv", readText((real / "example_matrix.csv").string()),
         filemanager::kStatusMetafileReadFailure},
        {"a session whose tree file is gone", "no_tree.xml", noTree, filemanager::kStatusMetafileReadFailure},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = real / c.name;
        writeText(file.string(), c.text);
        const fs::path hard = project / (std::string("hard_") + c.name);
        fs::remove(hard);
        fs::create_hard_link(file, hard);

        here.emplace(project);
        apptest::choose(window, wxID_OPEN);
        files = window->dataWindow;
        ASSERT_NE(files, nullptr);
        answers.answer = wxOK;
        windowtest::type(files->settingsFileText, "Filename: " + (project / "link" / c.name).string());
        filestest::pressQuietly(files->readSettingsButton);
        ASSERT_EQ(filestest::statusOf(files), c.status);

        const fs::path spellings[] = {
            project / "link" / c.name, file, project / "link" / ".." / "real" / c.name,
            real / "." / c.name,       hard,
        };
        for (const fs::path& spelling : spellings) {
            SCOPED_TRACE(spelling.string());
            EXPECT_TRUE(writeAsks(spelling));
            EXPECT_EQ(readText(file.string()), c.text);
        }
        // Another file is not the one that was not restored.
        const fs::path other = real / "other.xml";
        fs::remove(other);
        EXPECT_FALSE(writeAsks(other));
        EXPECT_EQ(filestest::statusOf(files), filemanager::kStatusMetafileWriteSuccess);
        EXPECT_EQ(readText(file.string()), c.text);
    }
}

} // namespace
