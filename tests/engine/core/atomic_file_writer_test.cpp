// A file replaced whole or not at all: the new text appears only after a
// successful commit, and every failure (folder not writable, a full device,
// a write cut short) leaves the old file byte for byte and no stray file.
#include "atomic_file_writer.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "file_identity.h"
#include "non_ordinary_files.h"
#include "not_root.h"
#include "text_test_support.h"

namespace {

namespace fs = std::filesystem;
using testsupport::readText;
using testsupport::writeText;

// A fresh folder of the running test's own.
std::string freshFolder()
{
    const std::string dir = testsupport::testFile("dir");
    fs::remove_all(dir);
    fs::create_directory(dir);
    return dir;
}

int filesIn(const std::string& dir)
{
    int n = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        (void)entry;
        ++n;
    }
    return n;
}

bool writeWhole(AtomicFileWriter& writer, const std::string& target, const std::string& text)
{
    if (!writer.open(target))
        return false;
    writer.stream() << text;
    return writer.commit();
}

using testsupport::NotRoot;

TEST(AtomicFileWriter, ReplacesTheFileOnlyOnCommit)
{
    const std::string dir = freshFolder();
    const std::string target = dir + "/s.xml";
    writeText(target, "old text\n");
    AtomicFileWriter writer;
    ASSERT_TRUE(writer.open(target));
    writer.stream() << "new text\n";
    writer.stream().flush();
    EXPECT_EQ(readText(target), "old text\n");
    EXPECT_EQ(filesIn(dir), 2);
    EXPECT_NE(writer.writtenPath(), target);
    EXPECT_TRUE(writer.commit());
    EXPECT_EQ(readText(target), "new text\n");
    EXPECT_EQ(filesIn(dir), 1);
}

TEST(AtomicFileWriter, CreatesAMissingFileAndAbandonsCleanly)
{
    const std::string dir = freshFolder();
    EXPECT_TRUE([&] {
        AtomicFileWriter writer;
        return writeWhole(writer, dir + "/new.xml", "x\n");
    }());
    EXPECT_EQ(readText(dir + "/new.xml"), "x\n");

    {
        AtomicFileWriter writer;
        ASSERT_TRUE(writer.open(dir + "/new.xml"));
        writer.stream() << "never\n";
        writer.abandon();
        EXPECT_FALSE(writer.commit());
    }
    {
        // Destroyed without a commit.
        AtomicFileWriter writer;
        ASSERT_TRUE(writer.open(dir + "/other.xml"));
        writer.stream() << "never\n";
    }
    EXPECT_EQ(readText(dir + "/new.xml"), "x\n");
    EXPECT_FALSE(fs::exists(dir + "/other.xml"));
    EXPECT_EQ(filesIn(dir), 1);
}

TEST(AtomicFileWriter, KeepsPermissionsAndFollowsLinks)
{
    const std::string dir = freshFolder();
    const std::string real = dir + "/real.xml";
    writeText(real, "old\n");
    ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
    fs::create_symlink("real.xml", dir + "/link.xml");

    AtomicFileWriter writer;
    EXPECT_TRUE(writeWhole(writer, dir + "/link.xml", "new\n"));
    EXPECT_TRUE(fs::is_symlink(dir + "/link.xml"));
    EXPECT_EQ(readText(real), "new\n");
    struct stat info {};
    ASSERT_EQ(::stat(real.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST(AtomicFileWriter, AFolderWithoutWritePermissionKeepsTheOldFile)
{
    const std::string dir = freshFolder();
    const std::string target = dir + "/s.xml";
    writeText(target, "old text\n");
    // The file itself the user may write: the folder alone refuses.
    ASSERT_EQ(::chmod(target.c_str(), 0666), 0);
    ASSERT_EQ(::chmod(dir.c_str(), 0555), 0);
    bool opened = true;
    std::string why;
    {
        NotRoot user;
        ASSERT_TRUE(user.ok());
        AtomicFileWriter writer;
        opened = writer.open(target);
        why = writer.whyRefused();
    }
    ::chmod(dir.c_str(), 0755);
    EXPECT_FALSE(opened);
    EXPECT_EQ(why, "");
    EXPECT_EQ(readText(target), "old text\n");
    EXPECT_EQ(filesIn(dir), 1);
}

// A file the user may not write is refused before anything is written,
// although its folder would let the rename replace it: the user's own file of
// mode 0444, root's file of mode 0644, and either through a link. The file
// keeps its bytes, owner and mode, and nothing is left beside it. The user's
// own writable file in the same folder is replaced, as ever.
TEST(AtomicFileWriter, AFileTheUserMayNotWriteIsRefusedAndKeptAsItWas)
{
    const std::string dir = testsupport::testFile("anyone");
    testsupport::makeFolderForAnyone(dir);
    const std::string denied = systemReason(EACCES);
    for (const testsupport::LockedFile& kind : testsupport::kLockedFiles) {
        for (const bool throughLink : {false, true}) {
            SCOPED_TRACE(std::string(kind.label) + (throughLink ? ", through a link" : ""));
            const std::string target = dir + "/s.xml";
            const std::string link = dir + "/link.xml";
            fs::remove(target);
            fs::remove(link);
            if (!testsupport::canMake(kind)) {
                continue; // root's file needs a suite run as root
            }
            testsupport::makeLockedFile(kind, target, "old text\n");
            if (throughLink) {
                fs::create_symlink("s.xml", link);
            }
            const std::string before = testsupport::ownerAndMode(target);
            const int entries = filesIn(dir);
            bool opened = true;
            bool committed = true;
            std::string why;
            {
                NotRoot user;
                ASSERT_TRUE(user.ok());
                AtomicFileWriter writer;
                opened = writer.open(throughLink ? link : target);
                if (opened) {
                    writer.stream() << "new text\n";
                }
                committed = writer.commit();
                why = writer.whyRefused();
            }
            EXPECT_FALSE(opened);
            EXPECT_FALSE(committed);
            EXPECT_EQ(why, denied);
            EXPECT_EQ(readText(target), "old text\n");
            EXPECT_EQ(testsupport::ownerAndMode(target), before);
            EXPECT_EQ(before.rfind("owner " + std::to_string(kind.owner()) + ",", 0), 0u) << before;
            EXPECT_EQ(filesIn(dir), entries);
            EXPECT_EQ(fs::is_symlink(link), throughLink);
        }
    }

    // The user's own file that the user may write is replaced and keeps
    // its owner and mode.
    const std::string own = dir + "/own.xml";
    bool written = false;
    {
        NotRoot user;
        ASSERT_TRUE(user.ok());
        writeText(own, "old text\n");
        ASSERT_EQ(::chmod(own.c_str(), 0640), 0);
        AtomicFileWriter writer;
        written = writeWhole(writer, own, "new text\n");
        EXPECT_EQ(writer.whyRefused(), "");
    }
    EXPECT_TRUE(written);
    EXPECT_EQ(readText(own), "new text\n");
    struct stat info {};
    ASSERT_EQ(::stat(own.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, testsupport::notRootUser());
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// Root writes every file, as an open for writing lets it: its own file of
// mode 0444 is replaced and keeps that mode.
TEST(AtomicFileWriter, RootWritesAFileOfMode0444)
{
    if (!testsupport::runsAsRoot())
        GTEST_SKIP() << "only root may write a file of mode 0444";
    const std::string dir = freshFolder();
    const std::string target = dir + "/s.xml";
    writeText(target, "old text\n");
    ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
    AtomicFileWriter writer;
    EXPECT_TRUE(writeWhole(writer, target, "new text\n"));
    EXPECT_EQ(writer.whyRefused(), "");
    EXPECT_EQ(readText(target), "new text\n");
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0444u);
    EXPECT_EQ(filesIn(dir), 1);
}

TEST(AtomicFileWriter, AFullDeviceIsWrittenInPlaceAndReportsTheFailure)
{
    AtomicFileWriter writer;
    ASSERT_TRUE(writer.open("/dev/full"));
    EXPECT_EQ(writer.writtenPath(), "/dev/full");
    writer.stream() << std::string(100000, 'x');
    EXPECT_FALSE(writer.commit());
    // Still a device, not replaced by a file.
    EXPECT_TRUE(fs::is_character_file("/dev/full"));

    AtomicFileWriter null;
    EXPECT_TRUE(writeWhole(null, "/dev/null", "fine\n"));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

// Opening a pipe for writing would wait for a reader, and a socket cannot
// be opened: both are refused at once, told what they are, and left as they
// were with nothing beside them. A device is still written in place (a full
// one reports its failure, above).
TEST(AtomicFileWriter, APipeOrASocketIsRefusedAtOnceAndADeviceIsWrittenInPlace)
{
    const testsupport::NonOrdinaryFiles others(testsupport::testFile("others"));
    for (const testsupport::NonOrdinaryFile& file : others.all()) {
        SCOPED_TRACE(file.label);
        const bool device = file.what == "it is a device";
        AtomicFileWriter writer;
        bool opened = false;
        bool committed = false;
        bool overran = false;
        {
            const testsupport::HangGuard guard(others.pipe());
            opened = writer.open(file.name);
            if (opened) {
                writer.stream() << "text\n";
                committed = writer.commit();
            }
            overran = guard.overran();
        }
        EXPECT_FALSE(overran) << "not refused at once";
        EXPECT_EQ(opened, device);
        EXPECT_EQ(committed, device);
        EXPECT_EQ(writer.whyRefused(), device ? "" : file.what);
        EXPECT_EQ(filesIn(others.folder().string()), 3);
    }
    EXPECT_TRUE(fs::is_fifo(others.pipe()));
    EXPECT_TRUE(fs::is_socket(others.folder() / "socket.xml"));
}

TEST(AtomicFileWriter, AWriteCutShortKeepsTheOldFile)
{
    const std::string dir = freshFolder();
    const std::string target = dir + "/s.xml";
    writeText(target, "old text\n");

    // Files may not grow past 4 kB while the new text is written.
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    AtomicFileWriter writer;
    const bool ok = writeWhole(writer, target, std::string(100000, 'y'));
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(ok);
    EXPECT_EQ(readText(target), "old text\n");
    EXPECT_EQ(filesIn(dir), 1);
}

TEST(AtomicFileWriter, APathThatCannotHoldAFileFails)
{
    const std::string dir = freshFolder();
    writeText(dir + "/plain", "x");
    const std::string targets[] = {"", dir + "/missing/s.xml", dir + "/plain/s.xml"};
    for (const std::string& target : targets) {
        SCOPED_TRACE(target);
        AtomicFileWriter writer;
        EXPECT_FALSE(writer.open(target));
        EXPECT_FALSE(writer.commit());
    }
    EXPECT_EQ(filesIn(dir), 1);
}

// What may stand at a name that openNew must not replace: a file, a folder,
// a link to a file and a link that leads nowhere. Each is made by place()
// and checked, as it was made, by expectAsPlaced().
const char* const kStanding[] = {"file", "folder", "link", "dangling link"};

// Makes `what` at `target` in `dir`; returns how many entries `dir` then
// holds.
int place(const std::string& what, const std::string& dir, const std::string& target)
{
    const std::string kind = what;
    if (kind == "file") {
        writeText(target, "earlier\n");
    } else if (kind == "folder") {
        fs::create_directory(target);
    } else if (kind == "link") {
        writeText(dir + "/linked", "earlier\n");
        fs::create_symlink("linked", target);
        return 2;
    } else {
        fs::create_symlink("nowhere", target);
    }
    return 1;
}

void expectAsPlaced(const std::string& what, const std::string& dir, const std::string& target)
{
    const std::string kind = what;
    const fs::file_status status = fs::symlink_status(target);
    if (kind == "file") {
        EXPECT_TRUE(fs::is_regular_file(status));
        EXPECT_EQ(readText(target), "earlier\n");
    } else if (kind == "folder") {
        EXPECT_TRUE(fs::is_directory(status));
        EXPECT_TRUE(fs::is_empty(target));
    } else if (kind == "link") {
        ASSERT_TRUE(fs::is_symlink(status));
        EXPECT_EQ(fs::read_symlink(target), "linked");
        EXPECT_EQ(readText(dir + "/linked"), "earlier\n");
    } else {
        ASSERT_TRUE(fs::is_symlink(status));
        EXPECT_EQ(fs::read_symlink(target), "nowhere");
        EXPECT_FALSE(fs::exists(fs::symlink_status(dir + "/nowhere")));
    }
}

TEST(AtomicFileWriter, OpenNewWritesAFreeNameOnlyOnCommit)
{
    const std::string dir = freshFolder();
    const std::string target = dir + "/dump.txt";
    AtomicFileWriter writer;
    ASSERT_TRUE(writer.openNew(target));
    EXPECT_FALSE(writer.nameTaken());
    writer.stream() << "new text\n";
    writer.stream().flush();
    EXPECT_FALSE(fs::exists(fs::symlink_status(target)));
    EXPECT_TRUE(writer.commit());
    EXPECT_FALSE(writer.nameTaken());
    EXPECT_EQ(readText(target), "new text\n");
    EXPECT_EQ(filesIn(dir), 1);
}

// Whatever stands at the name, openNew refuses it and says that the name is
// taken; nothing is written and what stands there is left as it was.
TEST(AtomicFileWriter, OpenNewRefusesANameThatIsTaken)
{
    for (const char* what : kStanding) {
        SCOPED_TRACE(what);
        const std::string dir = freshFolder();
        const std::string target = dir + "/dump.txt";
        const int entries = place(what, dir, target);
        AtomicFileWriter writer;
        EXPECT_FALSE(writer.openNew(target));
        EXPECT_TRUE(writer.nameTaken());
        EXPECT_FALSE(writer.commit());
        expectAsPlaced(what, dir, target);
        EXPECT_EQ(filesIn(dir), entries);
    }
}

// Something made at the name after openNew and before commit is never
// replaced: the commit fails, says that the name is taken and leaves no
// temporary file.
TEST(AtomicFileWriter, OpenNewNeverReplacesWhatAppearsBeforeTheCommit)
{
    for (const char* what : kStanding) {
        SCOPED_TRACE(what);
        const std::string dir = freshFolder();
        const std::string target = dir + "/dump.txt";
        AtomicFileWriter writer;
        ASSERT_TRUE(writer.openNew(target));
        writer.stream() << "new text\n";
        const int entries = place(what, dir, target);
        EXPECT_FALSE(writer.commit());
        EXPECT_TRUE(writer.nameTaken());
        expectAsPlaced(what, dir, target);
        EXPECT_EQ(filesIn(dir), entries);
    }
}

// A failure that is not a taken name is not told as one.
TEST(AtomicFileWriter, OpenNewTellsAFailedWriteFromATakenName)
{
    const std::string dir = freshFolder();
    AtomicFileWriter writer;
    EXPECT_FALSE(writer.openNew(dir + "/missing/dump.txt"));
    EXPECT_FALSE(writer.nameTaken());
    EXPECT_FALSE(writer.openNew(""));
    EXPECT_FALSE(writer.nameTaken());
    EXPECT_EQ(filesIn(dir), 0);
}

} // namespace
