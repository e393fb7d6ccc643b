// Two names are one file when the file system says so, whatever their text;
// a reader is told what a name is before it opens it.
#include "file_identity.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "test_workdir.h"
#include "text_test_support.h"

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

} // namespace
