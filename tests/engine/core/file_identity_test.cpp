// Two names are one file when the file system says so, whatever their text;
// a reader is told what a name is before it opens it, and every reader of
// the engine refuses what is not an ordinary file at once.
#include "file_identity.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "data.h"
#include "error_of.h"
#include "mcmc_file.h"
#include "non_ordinary_files.h"
#include "state.h"
#include "tag_file_reader.h"
#include "test_workdir.h"
#include "text_test_support.h"
#include "tree_builder.h"
#include "tree_file.h"

namespace {

namespace fs = std::filesystem;

// A fresh folder of the running test's own, absolute.
fs::path freshFolder()
{
    const fs::path dir = fs::absolute(testsupport::testFile("dir"));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

TEST(FileIdentity, TwoNamesAreOneFileWhenTheFileSystemSaysSo)
{
    const fs::path dir = freshFolder();
    fs::create_directories(dir / "real" / "sub");
    testsupport::writeText((dir / "real" / "a.csv").string(), "1\n");
    testsupport::writeText((dir / "real" / "b.csv").string(), "1\n");
    fs::create_directory_symlink("real", dir / "link");
    fs::create_hard_link(dir / "real" / "a.csv", dir / "hard.csv");
    fs::create_symlink("real/a.csv", dir / "file_link.csv");
    fs::create_symlink("loop", dir / "real" / "loop");
    fs::create_symlink("nowhere", dir / "real" / "dangling");
    fs::create_symlink("none.csv", dir / "real" / "to_none");
    fs::create_symlink("real/to_none", dir / "chain");
    ASSERT_EQ(::mkfifo((dir / "real" / "pipe").c_str(), 0600), 0);
    fs::create_symlink("real/pipe", dir / "pipe_link");
    const std::string d = dir.string();
    const testsupport::InFolder here(dir);
    struct Case {
        std::string a, b;
        bool existing; // sameExistingFile
        bool target;   // sameWriteTarget
    };
    const Case cases[] = {
        {d + "/real/a.csv", "real/a.csv", true, true},
        {"real/a.csv", "link/a.csv", true, true},
        {"real/a.csv", "link/sub/../a.csv", true, true},
        {"real/a.csv", "./real/./a.csv", true, true},
        {"real/a.csv", "hard.csv", true, true},
        {"real/a.csv", "file_link.csv", true, true},
        {"real/a.csv", "real/b.csv", false, false},
        {"real/a.csv", "real/none.csv", false, false},
        {"real/none.csv", "link/none.csv", false, true},
        {"real/none.csv", d + "/real/sub/../none.csv", false, true},
        {"none.csv", "./none.csv", false, true},
        {"real/none.csv", "real/other.csv", false, false},
        {"real/none.csv", "none.csv", false, false},
        {"real/loop", "link/loop", true, true},
        {"real/dangling", "link/sub/../dangling", true, true},
        {"real/loop", "real/dangling", false, false},
        // A link that leads to no file writes the name it leads to, read
        // from the link's own folder, through every link on the way.
        {"real/to_none", "real/none.csv", false, true},
        {"real/to_none", "link/none.csv", false, true},
        {"chain", "real/none.csv", false, true},
        {"chain", "real/to_none", false, true},
        {"real/to_none", "none.csv", false, false},
        // What is not an ordinary file is one file by the same rule.
        {"real/pipe", "link/pipe", true, true},
        {"real/pipe", "pipe_link", true, true},
        {"real/pipe", "real/a.csv", false, false},
        {"/dev/null", "/dev/../dev/null", true, true},
        {"/dev/null", "/dev/zero", false, false},
        {"real", "link/", true, true},
        {"", "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a + " ~ " + c.b);
        EXPECT_EQ(sameExistingFile(c.a, c.b), c.existing);
        EXPECT_EQ(sameExistingFile(c.b, c.a), c.existing);
        EXPECT_EQ(sameWriteTarget(c.a, c.b), c.target);
        EXPECT_EQ(sameWriteTarget(c.b, c.a), c.target);
    }
}

TEST(FileIdentity, OnlyAnOrdinaryFileMayBeRead)
{
    const fs::path dir = freshFolder();
    testsupport::writeText((dir / "a.csv").string(), "1\n");
    fs::create_symlink("a.csv", dir / "link.csv");
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    fs::create_symlink("pipe", dir / "pipe_link");
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(s, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A socket's name must be short: it is made in a folder of its own
    // under /tmp and linked from the test's folder.
    char folder[] = "/tmp/karv-socket-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string socketName = std::string(folder) + "/s";
    ASSERT_LT(socketName.size(), sizeof(address.sun_path));
    socketName.copy(address.sun_path, socketName.size());
    ASSERT_EQ(::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    struct Case {
        std::string name;
        std::string why; // empty: may be read
    };
    fs::create_symlink(socketName, dir / "sock");
    const Case cases[] = {
        {(dir / "a.csv").string(), ""},
        {(dir / "link.csv").string(), ""},
        {(dir / "none.csv").string(), ""},
        {dir.string(), "it is a folder"},
        {(dir / "pipe").string(), "it is a named pipe"},
        {(dir / "pipe_link").string(), "it is a named pipe"},
        {(dir / "sock").string(), "it is a socket"},
        {"/dev/null", "it is a device"},
        {"/dev/zero", "it is a device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(whyNotOrdinaryFile(c.name).value_or(""), c.why);
    }
    ::close(s);
    fs::remove_all(folder);
}

// Every opener of a user's file in the engine: the data matrix, the
// super-individual file, the tagged files (MCMC sample, tree, session) and
// the header reads made before a build, and a population file. A folder, a
// named pipe, a link to one, a socket and a device are each refused before
// anything opens them, named with what they are; the pipe is never waited
// on. Through a link, an ordinary file still reads.
TEST(FileIdentity, EveryReaderRefusesWhatIsNotAnOrdinaryFileAtOnce)
{
    const testsupport::NonOrdinaryFiles others(testsupport::testFile("others"));
    const fs::path dir = freshFolder();
    const std::string matrix =
        testsupport::writeText((dir / "ab.csv").string(), "RECIPIENT,a,b\na,0,3\nb,4,0\n");
    const auto data = [&matrix] { return Data(matrix, 0, true, true); };
    struct Reader {
        const char* label;
        std::function<void(const std::string&)> read;
    };
    const Reader readers[] = {
        {"data matrix", [](const std::string& name) { Data(name, 0, true, true); }},
        {"super-individual file", [&](const std::string& name) { data().readSuperIndividualFile(name); }},
        {"tagged file", [](const std::string& name) { TagFileReader reader(name); }},
        {"MCMC header",
         [](const std::string& name) {
             double c = 1.0;
             int burnin = 0, length = 0, skip = 0;
             std::string dataFile;
             readMcmcHeader(name, c, burnin, length, skip, dataFile);
         }},
        {"tree file header", [](const std::string& name) { readTreeFileHeader(name); }},
        {"tree file",
         [&](const std::string& name) {
             const Data d = data();
             loadTreeFile(name, &d, 1.0, 1.0, 4.0, {1.0}, -1, 1, false);
         }},
        {"population file",
         [&](const std::string& name) {
             const Data d = data();
             State::StateFromText(&d, name, {1.0}, 1.0, 2, true, 2.0, nullptr, -1, 1);
         }},
    };
    std::vector<testsupport::NonOrdinaryFile> refused = others.all();
    refused.push_back({"folder", dir.string(), "it is a folder"});
    for (const Reader& reader : readers) {
        SCOPED_TRACE(reader.label);
        for (const testsupport::NonOrdinaryFile& file : refused) {
            SCOPED_TRACE(file.label);
            std::string error;
            bool overran = false;
            {
                const testsupport::HangGuard guard(others.pipe());
                error = testsupport::errorOf([&] { reader.read(file.name); });
                overran = guard.overran();
            }
            EXPECT_EQ(error, "The file " + file.name + " could not be read: " + file.what + ".");
            EXPECT_FALSE(overran) << "not refused at once";
        }
    }

    // Links to ordinary files are followed.
    fs::create_symlink("ab.csv", dir / "ab-link.csv");
    testsupport::writeText((dir / "ab.super").string(), "Pop1(a,b)\n");
    fs::create_symlink("ab.super", dir / "ab-link.super");
    testsupport::writeText((dir / "t.xml").string(),
                           "<outputFile>\n<header>\n<inflation>0.3</inflation>\n</header>\n</outputFile>\n");
    fs::create_symlink("t.xml", dir / "t-link.xml");
    EXPECT_EQ(Data((dir / "ab-link.csv").string(), 0, true, true).numRows, 2);
    Data merged = data();
    merged.readSuperIndividualFile((dir / "ab-link.super").string());
    EXPECT_EQ(merged.copyMatrix.size(), 1u);
    TagFileReader tagged((dir / "t-link.xml").string());
    EXPECT_EQ(tagged.readLine(), "<outputFile>");
    const std::optional<TreeFileHeader> header = readTreeFileHeader((dir / "t-link.xml").string());
    ASSERT_TRUE(header);
    EXPECT_EQ(header->inflation, 0.3);
}

} // namespace
