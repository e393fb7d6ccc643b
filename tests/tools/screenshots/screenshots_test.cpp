// karv_screenshots run as a program: help prints the usage, writes nothing
// and ends well, wherever it stands on the command line; an unknown option
// and example data it cannot read are refused before anything is written.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/wait.h>

#include <gtest/gtest.h>

#include "text_test_support.h"

namespace {

namespace fs = std::filesystem;
using testsupport::readText;
using testsupport::shellQuoted;

// The tool run in `folder` (made afresh) with `args`, its console kept in
// out.txt and err.txt there; its exit status, -1 when it did not end by
// itself.
int runTool(const fs::path& folder, const std::string& args)
{
    const std::string command = "cd " + shellQuoted(folder.string()) + " && " +
                                shellQuoted(KARV_BINARY_DIR "/tools/screenshots/karv_screenshots") + " " +
                                args + " >out.txt 2>err.txt";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Everything in `folder` (folders too), relative to it and sorted.
std::vector<std::string> entriesIn(const fs::path& folder)
{
    std::vector<std::string> there;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        there.push_back(entry.path().lexically_relative(folder).string());
    std::sort(there.begin(), there.end());
    return there;
}

// A fresh, empty folder for a row of a test.
fs::path freshFolder(const std::string& name)
{
    const fs::path folder = fs::current_path() / name;
    fs::remove_all(folder);
    fs::create_directory(folder);
    return folder;
}

TEST(ScreenshotsTool, HelpPrintsTheUsageAndWritesNothing)
{
    const char* const cases[] = {"-h", "--help", "shots --help", "--help shots", "shots examples -h"};
    int row = 0;
    for (const char* args : cases) {
        SCOPED_TRACE(args);
        const fs::path folder = freshFolder("help-" + std::to_string(row++));
        EXPECT_EQ(runTool(folder, args), 0) << readText((folder / "err.txt").string());
        EXPECT_EQ(readText((folder / "out.txt").string()).rfind("usage: karv_screenshots <out-dir>", 0), 0u);
        EXPECT_EQ(readText((folder / "err.txt").string()), "");
        // Nothing but the tool's console: no folder and no picture.
        EXPECT_EQ(entriesIn(folder), (std::vector<std::string>{"err.txt", "out.txt"}));
    }
}

// An option the tool does not know is refused with one line and status 1,
// wherever it stands: it makes no folder of its name and writes no picture.
TEST(ScreenshotsTool, AnUnknownOptionIsRefusedAndWritesNothing)
{
    const struct {
        const char* args;
        const char* option;
    } cases[] = {
        {"--bogus", "--bogus"},
        {"--version", "--version"},
        {"shots --bogus", "--bogus"},
        {"-x shots", "-x"},
        {"shots examples --bogus", "--bogus"},
    };
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const fs::path folder = freshFolder("option-" + std::to_string(row++));
        EXPECT_EQ(runTool(folder, c.args), 1);
        EXPECT_EQ(readText((folder / "err.txt").string()),
                  "karv_screenshots: unknown option '" + std::string(c.option) + "'\n");
        EXPECT_EQ(readText((folder / "out.txt").string()), "");
        EXPECT_EQ(entriesIn(folder), (std::vector<std::string>{"err.txt", "out.txt"}));
    }
}

// An examples folder without readable example data (none there, no matrix
// file in it, a matrix that is not one) is refused before the first picture:
// status 1, a line naming the file, and no folder for the pictures. The tool
// starts the toolkit first, so this needs a display.
TEST(ScreenshotsTool, ExampleDataItCannotReadAreRefusedBeforeAnythingIsWritten)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "the tool needs a display";
    const struct {
        const char* name;
        const char* examples; // the examples folder, in the row's folder
        const char* matrix;   // the text of its example_matrix.csv; none when null
    } cases[] = {
        {"a folder that is not there", "nofolder", nullptr},
        {"a folder without the matrix", "empty", nullptr},
        {"a matrix that is not one", "broken", "RECIPIENT,A\nA,x\n"},
    };
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = freshFolder("examples-" + std::to_string(row++));
        std::vector<std::string> before = {"err.txt", "out.txt"};
        if (std::string(c.examples) != "nofolder") {
            fs::create_directory(folder / c.examples);
            before.push_back(c.examples);
        }
        if (c.matrix) {
            std::ofstream(folder / c.examples / "example_matrix.csv") << c.matrix;
            before.push_back(std::string(c.examples) + "/example_matrix.csv");
        }
        std::sort(before.begin(), before.end());
        EXPECT_EQ(runTool(folder, std::string("shots ") + c.examples), 1);
        const std::string err = readText((folder / "err.txt").string());
        EXPECT_NE(err.find("karv_screenshots: cannot read the example data " + std::string(c.examples) +
                           "/example_matrix.csv: "),
                  std::string::npos)
            << err;
        EXPECT_EQ(entriesIn(folder), before);
    }
}

} // namespace
