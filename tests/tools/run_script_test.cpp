// ./run.sh, run on a stand-in of the repository: its set-up, the build tool
// and the program are stubs that record the folder they run in and the
// arguments they get, so nothing is installed, built or shown.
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
using testsupport::linesOf;
using testsupport::readText;

// An executable shell script at `path` that runs `body`.
void writeScript(const fs::path& path, const std::string& body)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "#!/bin/sh\n" << body;
    fs::permissions(path, fs::perms::owner_all);
}

// The stand-in repository in `repo`: run.sh itself, a set-up that installs
// nothing, the example session's name and a program that records, in
// `repo`/program.txt, the folder it was started in and then its arguments,
// one a line. Stubs of the build tool, which record the folder they run in
// (`repo`/cmake.txt), go into `bin`.
void makeStandIn(const fs::path& repo, const fs::path& bin)
{
    fs::remove_all(repo);
    fs::create_directories(repo / "tools");
    fs::create_directories(repo / "examples");
    fs::copy_file(KARV_SOURCE_DIR "/run.sh", repo / "run.sh");
    std::ofstream(repo / "tools/setup-env.sh") << "karv_install_packages() { :; }\nkarv_jobs() { echo 1; }\n";
    std::ofstream(repo / "examples/example_session.xml");
    writeScript(repo / "build/gui/app/karvgui",
                "out='" + (repo / "program.txt").string() +
                    "'\npwd -P >\"$out\"\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >>\"$out\"; done\n");
    writeScript(bin / "cmake", "pwd -P >>'" + (repo / "cmake.txt").string() + "'\n");
}

// run.sh builds in the repository and starts the program in the caller's
// folder with the caller's arguments, however the script is named; with
// none, the example session by its full path.
TEST(RunScript, BuildsInTheRepositoryAndStartsTheProgramInTheCallersFolder)
{
    const fs::path home = fs::current_path();
    const fs::path repo = home / "repo";
    const fs::path bin = home / "bin";
    const fs::path caller = home / "caller";
    const std::string script = (repo / "run.sh").string();
    const std::string session = (repo / "examples/example_session.xml").string();
    fs::create_directories(caller / "sub");
    const struct {
        const char* name;
        std::string script; // as the caller names it
        std::string args;
        std::vector<std::string> given; // the arguments the program gets
    } cases[] = {
        {"relative names", "../repo/run.sh", "-c data.csv sub/s.xml", {"-c", "data.csv", "sub/s.xml"}},
        {"an argument with a space", script, "'my session.xml'", {"my session.xml"}},
        {"no argument, by a relative name", "../repo/run.sh", "", {"-f", session}},
        {"no argument, by the full name", script, "", {"-f", session}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        makeStandIn(repo, bin);
        const std::string command = "cd '" + caller.string() + "' && PATH='" + bin.string() +
                                    "':\"$PATH\" bash " + c.script + " " + c.args + " >out.txt 2>err.txt";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << readText((caller / "err.txt").string());
        const std::string built = fs::canonical(repo).string();
        EXPECT_EQ(linesOf(readText((repo / "cmake.txt").string())), std::vector<std::string>(2, built));
        std::vector<std::string> started = {fs::canonical(caller).string()};
        started.insert(started.end(), c.given.begin(), c.given.end());
        EXPECT_EQ(linesOf(readText((repo / "program.txt").string())), started);
    }
}

} // namespace
