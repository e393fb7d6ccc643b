// ./run.sh, run on a stand-in of the repository: its set-up, the build tool
// and the program are stubs that record the folder they run in and the
// arguments they get, so nothing is installed, built or shown. And the
// sanitizer settings test.sh sources, on a stand-in of their own.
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
// folder with the caller's arguments, however the script is named and
// whatever the caller's environment; with none, the example session by its
// full path.
TEST(RunScript, BuildsInTheRepositoryAndStartsTheProgramInTheCallersFolder)
{
    const fs::path home = fs::current_path();
    const fs::path repo = home / "repo";
    const fs::path bin = home / "bin";
    const fs::path caller = home / "caller";
    const std::string script = (repo / "run.sh").string();
    const std::string session = (repo / "examples/example_session.xml").string();
    // A folder that CDPATH names, holding a decoy of the repository's name.
    const fs::path elsewhere = home / "elsewhere";
    fs::create_directories(caller / "sub");
    fs::create_directories(elsewhere / "repo");
    const struct {
        const char* name;
        fs::path from;      // the caller's folder
        std::string script; // as the caller names it
        std::string args;
        std::vector<std::string> given; // the arguments the program gets
        std::string environment;        // set for the call
    } cases[] = {
        {"relative names",
         caller,
         "../repo/run.sh",
         "-c data.csv sub/s.xml",
         {"-c", "data.csv", "sub/s.xml"},
         ""},
        {"an argument with a space", caller, script, "'my session.xml'", {"my session.xml"}, ""},
        {"no argument, by a relative name", caller, "../repo/run.sh", "", {"-f", session}, ""},
        {"no argument, by the full name", caller, script, "", {"-f", session}, ""},
        {"a relative name without ./, CDPATH exported",
         home,
         "repo/run.sh",
         "sub/s.xml",
         {"sub/s.xml"},
         "CDPATH='" + elsewhere.string() + "' "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        makeStandIn(repo, bin);
        const std::string command = "cd '" + c.from.string() + "' && " + c.environment + "PATH='" +
                                    bin.string() + "':\"$PATH\" bash " + c.script + " " + c.args +
                                    " >out.txt 2>err.txt";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << readText((c.from / "err.txt").string());
        const std::string built = fs::canonical(repo).string();
        EXPECT_EQ(linesOf(readText((repo / "cmake.txt").string())), std::vector<std::string>(2, built));
        std::vector<std::string> started = {fs::canonical(c.from).string()};
        started.insert(started.end(), c.given.begin(), c.given.end());
        EXPECT_EQ(linesOf(readText((repo / "program.txt").string())), started);
    }
}

// tools/sanitize-env.sh, sourced from the repository as test.sh sources it,
// names the leak suppressions beside itself whatever the caller's CDPATH,
// and leaves that CDPATH as it was.
TEST(SanitizeEnv, NamesTheSuppressionsBesideItselfWhateverTheCallersCdpath)
{
    const fs::path home = fs::current_path();
    const fs::path repo = home / "sanitize-repo";
    // A folder that CDPATH names, holding a decoy of the script's folder.
    const fs::path elsewhere = home / "sanitize-elsewhere";
    fs::remove_all(repo);
    fs::create_directories(repo / "tools");
    fs::create_directories(elsewhere / "tools");
    fs::copy_file(KARV_SOURCE_DIR "/tools/sanitize-env.sh", repo / "tools/sanitize-env.sh");
    const std::string suppressions =
        "suppressions=" + (repo / "tools/lsan.supp").string() + ":print_suppressions=0";
    const struct {
        const char* name;
        std::string environment; // set for the call
        std::string cdpath;      // as the caller has it after the script
    } cases[] = {
        {"no CDPATH", "", "unset"},
        {"CDPATH exported", "CDPATH='" + elsewhere.string() + "' ", elsewhere.string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string command = "cd '" + repo.string() + "' && " + c.environment +
                                    "bash -c 'source tools/sanitize-env.sh && printf \"%s\\n\" "
                                    "\"$LSAN_OPTIONS\" \"${CDPATH-unset}\"' >out.txt 2>err.txt";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << readText((repo / "err.txt").string());
        EXPECT_EQ(linesOf(readText((repo / "out.txt").string())),
                  (std::vector<std::string>{suppressions, c.cdpath}));
    }
}

} // namespace
