// karv_screenshots run as a program: help prints the usage, writes nothing
// and ends well, wherever it stands on the command line.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/wait.h>

#include <gtest/gtest.h>

#include "text_test_support.h"

namespace {

namespace fs = std::filesystem;
using testsupport::readText;

TEST(ScreenshotsTool, HelpPrintsTheUsageAndWritesNothing)
{
    const char* const cases[] = {"-h", "--help", "shots --help", "--help shots", "shots examples -h"};
    const fs::path home = fs::current_path();
    int row = 0;
    for (const char* args : cases) {
        SCOPED_TRACE(args);
        const fs::path folder = home / ("help-" + std::to_string(row++));
        fs::remove_all(folder);
        fs::create_directory(folder);
        const std::string command = "cd '" + folder.string() +
                                    "' && " KARV_BINARY_DIR "/tools/screenshots/karv_screenshots " + args +
                                    " >out.txt 2>err.txt";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << readText((folder / "err.txt").string());
        EXPECT_EQ(readText((folder / "out.txt").string()).rfind("usage: karv_screenshots <out-dir>", 0), 0u);
        EXPECT_EQ(readText((folder / "err.txt").string()), "");
        // Nothing but the tool's console: no folder and no picture.
        std::vector<std::string> there;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
            there.push_back(entry.path().lexically_relative(folder).string());
        std::sort(there.begin(), there.end());
        EXPECT_EQ(there, (std::vector<std::string>{"err.txt", "out.txt"}));
    }
}

} // namespace
