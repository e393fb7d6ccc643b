// ./run.sh, run on a stand-in of the repository: its set-up, the build tool
// and the program are stubs that record the folder they run in and the
// arguments they get, so nothing is installed, built or shown. And the
// sanitizer settings and the style check test.sh runs, on stand-ins of their
// own. Each runs from a folder whose path holds a space as well.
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
using testsupport::linesOf;
using testsupport::readText;
using testsupport::shellQuoted;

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
                "out=" + shellQuoted((repo / "program.txt").string()) +
                    "\npwd -P >\"$out\"\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >>\"$out\"; done\n");
    writeScript(bin / "cmake", "pwd -P >>" + shellQuoted((repo / "cmake.txt").string()) + "\n");
}

// run.sh builds in the repository and starts the program in the caller's
// folder with the caller's arguments, however the script is named and
// whatever the caller's environment; with none, the example session by its
// full path. So it does when the folders' paths hold a space.
TEST(RunScript, BuildsInTheRepositoryAndStartsTheProgramInTheCallersFolder)
{
    const struct {
        const char* base;     // the folder holding the repository and the caller
        const char* repoName; // the repository's folder
    } layouts[] = {{"plain", "repo"}, {"sp ace", "karv clone"}};
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.base);
        const fs::path home = fs::current_path() / layout.base;
        const std::string repoName = layout.repoName;
        const fs::path repo = home / repoName;
        const fs::path bin = home / "bin";
        const fs::path caller = home / "caller";
        const std::string script = (repo / "run.sh").string();
        const std::string session = (repo / "examples/example_session.xml").string();
        // A folder that CDPATH names, holding a decoy of the repository's name.
        const fs::path elsewhere = home / "elsewhere";
        fs::create_directories(caller / "sub");
        fs::create_directories(elsewhere / repoName);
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
             "../" + repoName + "/run.sh",
             "-c data.csv sub/s.xml",
             {"-c", "data.csv", "sub/s.xml"},
             ""},
            {"an argument with a space", caller, script, "'my session.xml'", {"my session.xml"}, ""},
            {"no argument, by a relative name",
             caller,
             "../" + repoName + "/run.sh",
             "",
             {"-f", session},
             ""},
            {"no argument, by the full name", caller, script, "", {"-f", session}, ""},
            {"a relative name without ./, CDPATH exported",
             home,
             repoName + "/run.sh",
             "sub/s.xml",
             {"sub/s.xml"},
             "CDPATH=" + shellQuoted(elsewhere.string()) + " "},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            makeStandIn(repo, bin);
            const std::string command = "cd " + shellQuoted(c.from.string()) + " && " + c.environment +
                                        "PATH=" + shellQuoted(bin.string()) + ":\"$PATH\" bash " +
                                        shellQuoted(c.script) + " " + c.args + " >out.txt 2>err.txt";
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
}

// tools/sanitize-env.sh, sourced from the repository as test.sh sources it,
// names the leak suppressions beside itself whatever the caller's CDPATH,
// and leaves that CDPATH as it was. The sanitizers split their options at
// blanks and colons, so the path is quoted: a repository whose path holds a
// space still names its suppressions.
TEST(SanitizeEnv, NamesTheSuppressionsBesideItselfWhateverTheCallersCdpath)
{
    for (const char* base : {"sanitize", "sanitize sp ace"}) {
        SCOPED_TRACE(base);
        const fs::path home = fs::current_path() / base;
        const fs::path repo = home / "repo";
        // A folder that CDPATH names, holding a decoy of the script's folder.
        const fs::path elsewhere = home / "elsewhere";
        fs::remove_all(home);
        fs::create_directories(repo / "tools");
        fs::create_directories(elsewhere / "tools");
        fs::copy_file(KARV_SOURCE_DIR "/tools/sanitize-env.sh", repo / "tools/sanitize-env.sh");
        const std::string suppressions =
            "suppressions='" + (repo / "tools/lsan.supp").string() + "':print_suppressions=0";
        const struct {
            const char* name;
            std::string environment; // set for the call
            std::string cdpath;      // as the caller has it after the script
        } cases[] = {
            {"no CDPATH", "", "unset"},
            {"CDPATH exported", "CDPATH=" + shellQuoted(elsewhere.string()) + " ", elsewhere.string()},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const std::string command = "cd " + shellQuoted(repo.string()) + " && " + c.environment +
                                        "bash -c 'source tools/sanitize-env.sh && printf \"%s\\n\" "
                                        "\"$LSAN_OPTIONS\" \"${CDPATH-unset}\"' >out.txt 2>err.txt";
            const int status = std::system(command.c_str());
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 0) << readText((repo / "err.txt").string());
            EXPECT_EQ(linesOf(readText((repo / "out.txt").string())),
                      (std::vector<std::string>{suppressions, c.cdpath}));
        }
    }
}

// The repository's C++ files as tools/check-style.sh names them in the
// repository at `repo`, one a line; its exit status in `status`.
std::vector<std::string> styleCheckList(const fs::path& repo, int& status)
{
    const std::string command =
        "cd " + shellQuoted(repo.string()) + " && tools/check-style.sh --list >list.txt 2>list-err.txt";
    const int raw = std::system(command.c_str());
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return linesOf(readText((repo / "list.txt").string()));
}

// tools/check-style.sh in the repository at `repo`: its exit status, and
// its standard error in `err`.
int runStyleCheck(const fs::path& repo, std::string& err)
{
    const std::string command =
        "cd " + shellQuoted(repo.string()) + " && tools/check-style.sh >check.txt 2>check-err.txt";
    const int raw = std::system(command.c_str());
    err = readText((repo / "check-err.txt").string());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// The style check in a copy without git's records, in a folder whose path
// holds a space (the stand-in lies in the build tree, which may itself lie
// in a git checkout that does not track it): every C++ file but those of
// the build trees and an editor's index is checked, and one that strays
// from the style fails the check, by name.
TEST(StyleCheck, ChecksEveryCppFileOfACopyWithoutGitButTheBuildTrees)
{
    const fs::path repo = fs::current_path() / "style sp ace" / "karv copy";
    fs::remove_all(repo.parent_path());
    fs::create_directories(repo / "tools");
    fs::copy_file(KARV_SOURCE_DIR "/tools/check-style.sh", repo / "tools/check-style.sh");
    fs::copy_file(KARV_SOURCE_DIR "/.clang-format", repo / ".clang-format");
    const std::string kept = "int x;\n";
    const std::string astray = "int   x ;\n";
    const auto put = [&](const std::string& name, const std::string& text) {
        fs::create_directories((repo / name).parent_path());
        testsupport::writeText((repo / name).string(), text);
    };
    const std::vector<std::string> checked = {"engine/a.cpp", "gui/app/b.h", "tests/with space.cpp"};
    for (const std::string& name : checked)
        put(name, kept);
    // Outside the check: the build trees, an editor's index, other files.
    for (const char* name : {"build/c.cpp", "build-debug/d.h", ".cache/e.h", "tools/f.txt"})
        put(name, astray);

    int status = -1;
    EXPECT_EQ(styleCheckList(repo, status), checked);
    EXPECT_EQ(status, 0);
    std::string err;
    EXPECT_EQ(runStyleCheck(repo, err), 0) << err;

    for (const std::string& name : checked) {
        SCOPED_TRACE(name);
        testsupport::writeText((repo / name).string(), astray);
        EXPECT_NE(runStyleCheck(repo, err), 0);
        EXPECT_NE(err.find(name), std::string::npos) << err;
        testsupport::writeText((repo / name).string(), kept);
    }
}

// The style check run from an archive of the committed repository (what a
// download holds: no git records), in a folder whose path holds a space,
// checks the very files git tracks, and they keep the style. Needs git and
// a checkout to make the archive from.
TEST(StyleCheck, AnArchiveOfTheRepositoryChecksTheFilesGitTracks)
{
    const std::string source = shellQuoted(KARV_SOURCE_DIR);
    if (!fs::exists(KARV_SOURCE_DIR "/.git") || std::system("command -v git >/dev/null") != 0)
        GTEST_SKIP() << "no git checkout to make an archive from";
    const fs::path copy = fs::current_path() / "archive sp ace" / "karv copy";
    fs::remove_all(copy.parent_path());
    fs::create_directories(copy);
    const std::string archive = "git -C " + source + " archive HEAD | tar -x -C " +
                                shellQuoted(copy.string()) + " && git -C " + source +
                                " ls-tree -r --name-only HEAD >" +
                                shellQuoted((copy.parent_path() / "tracked.txt").string());
    ASSERT_EQ(std::system(archive.c_str()), 0);
    ASSERT_FALSE(fs::exists(copy / ".git"));
    // The script under test is the working one, not the committed one.
    fs::copy_file(KARV_SOURCE_DIR "/tools/check-style.sh", copy / "tools/check-style.sh",
                  fs::copy_options::overwrite_existing);
    std::vector<std::string> tracked;
    for (const std::string& name : linesOf(readText((copy.parent_path() / "tracked.txt").string()))) {
        const auto endsWith = [&](const std::string& end) {
            return name.size() >= end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0;
        };
        if (endsWith(".cpp") || endsWith(".h"))
            tracked.push_back(name);
    }
    ASSERT_FALSE(tracked.empty());
    std::sort(tracked.begin(), tracked.end());
    int status = -1;
    std::vector<std::string> listed = styleCheckList(copy, status);
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, tracked);
    EXPECT_EQ(status, 0);
    std::string err;
    EXPECT_EQ(runStyleCheck(copy, err), 0) << err;
}

} // namespace
