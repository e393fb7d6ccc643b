// The guard every write of a user file passes: no write replaces a file in
// use (however the file is named) but its writer's own piece of that kind; a
// name no file holds replaces nothing; the refusal is told once and nothing
// is opened.
#include "file_guard.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "atomic_file_writer.h"
#include "console_capture.h"
#include "non_ordinary_files.h"
#include "test_workdir.h"
#include "text_test_support.h"

namespace {

namespace fs = std::filesystem;
using testsupport::readText;
using testsupport::testFile;
using testsupport::writeText;

// A holder of the files it is given.
class Holder : public FileHolder {
  public:
    std::vector<FileInUse> files;
    std::vector<FileInUse> filesInUse() const override { return files; }
};

wxString text(const fs::path& path)
{
    return wxString::FromUTF8(path.string());
}

// Records what the guard tells while it lives.
class Told {
  public:
    Told()
    {
        fileguard::setTeller([this](const std::string& message) { messages.push_back(message); });
    }
    ~Told() { fileguard::setTeller(nullptr); }
    Told(const Told&) = delete;
    Told& operator=(const Told&) = delete;
    std::vector<std::string> messages;
};

class FileGuard : public ::testing::Test {
  protected:
    void SetUp() override
    {
        folder = fs::absolute(testFile("guard"));
        fs::remove_all(folder);
        fs::create_directories(folder / "sub");
        for (const char* name : {"data.csv", "sample.xml", "tree.xml", "session.xml", "free.csv"}) {
            writeText((folder / name).string(), name);
        }
        fs::create_symlink(folder / "data.csv", folder / "link.csv");
        fs::create_hard_link(folder / "sample.xml", folder / "hard.xml");
        first.files = {
            {text(folder / "data.csv"), FilePiece::data, "copy-count data shown for the first data set"},
            {text(folder / "sample.xml"), FilePiece::sample, "MCMC sample shown for the first data set"}};
        second.files = {{text(folder / "tree.xml"), FilePiece::tree, "tree shown for the second data set"}};
        session.files = {{text(folder / "session.xml"), FilePiece::session, "session in use"}};
    }

    fs::path folder;
    Holder first;
    Holder second;
    Holder session;
};

TEST_F(FileGuard, NoWriteReplacesAFileInUseButItsOwnPiece)
{
    const struct {
        const char* what;
        fs::path target;
        const Holder* by;
        FilePiece piece;
        std::string holds; // what the refusal names; "" when written
    } cases[] = {
        {"a run over its own sample", folder / "sample.xml", &first, FilePiece::sample, ""},
        {"a tree over its own sample", folder / "sample.xml", &first, FilePiece::tree,
         "MCMC sample shown for the first data set"},
        {"a run over its own data", folder / "data.csv", &first, FilePiece::sample,
         "copy-count data shown for the first data set"},
        {"a run over the other data set's tree", folder / "tree.xml", &first, FilePiece::sample,
         "tree shown for the second data set"},
        {"a tree over the other data set's tree", folder / "tree.xml", &first, FilePiece::tree,
         "tree shown for the second data set"},
        {"a session over the data", folder / "data.csv", &session, FilePiece::session,
         "copy-count data shown for the first data set"},
        {"a session over itself", folder / "session.xml", &session, FilePiece::session, ""},
        {"a tree over the session", folder / "session.xml", &second, FilePiece::tree, "session in use"},
        {"an export over the sample", folder / "sample.xml", nullptr, FilePiece::exported,
         "MCMC sample shown for the first data set"},
        {"an export over the session", folder / "session.xml", nullptr, FilePiece::exported,
         "session in use"},
        {"an export through a symbolic link", folder / "link.csv", nullptr, FilePiece::exported,
         "copy-count data shown for the first data set"},
        {"an export through a hard link", folder / "hard.xml", nullptr, FilePiece::exported,
         "MCMC sample shown for the first data set"},
        {"an export by another spelling", folder / "sub" / ".." / "data.csv", nullptr, FilePiece::exported,
         "copy-count data shown for the first data set"},
        {"an export over a file not in use", folder / "free.csv", nullptr, FilePiece::exported, ""},
        {"an export under a new name", folder / "new.csv", nullptr, FilePiece::exported, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string why = fileguard::refusal(text(c.target), fileguard::Write{c.by, c.piece});
        if (c.holds.empty()) {
            EXPECT_EQ(why, "");
        } else {
            EXPECT_EQ(why,
                      "The file " + c.target.string() + " holds the " + c.holds +
                          ", and writing it would replace that. Nothing was written: choose another name.");
        }
    }
}

TEST_F(FileGuard, ARefusedWriteIsToldOnceAndOpensNothing)
{
    Told told;
    const std::string target = (folder / "data.csv").string();
    AtomicFileWriter writer;
    testsupport::ConsoleCapture console;
    EXPECT_EQ(fileguard::open(writer, text(target), fileguard::Write{&session, FilePiece::session}),
              fileguard::Opened::refused);
    EXPECT_TRUE(writer.writtenPath().empty());
    ASSERT_EQ(told.messages.size(), 1u);
    EXPECT_EQ(console.errText(), told.messages[0] + "\n");
    EXPECT_EQ(readText(target), "data.csv");
    // No temporary file either.
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) {
        ++files;
    }
    EXPECT_EQ(files, 8u);

    // A file that is not in use is opened, and nothing is told.
    EXPECT_EQ(
        fileguard::open(writer, text(folder / "free.csv"), fileguard::Write{&session, FilePiece::session}),
        fileguard::Opened::yes);
    writer.stream() << "written";
    EXPECT_TRUE(writer.commit());
    EXPECT_EQ(readText((folder / "free.csv").string()), "written");
    EXPECT_EQ(told.messages.size(), 1u);
}

// A write over a pipe or a socket fails at once, as a file that cannot be
// created does, with a line naming the file and what it is before the
// writer's own; it is not a file in use, so no box is told. A device is
// written in place, and a full one reports the failure.
TEST_F(FileGuard, AWriteOverAPipeOrASocketFailsAtOnceNamingWhatItIs)
{
    const testsupport::NonOrdinaryFiles others(testFile("others"));
    std::vector<testsupport::NonOrdinaryFile> targets = others.all();
    targets.push_back({"full device", "/dev/full", "it is a device"});
    for (const testsupport::NonOrdinaryFile& target : targets) {
        SCOPED_TRACE(target.label);
        const bool device = target.what == "it is a device";
        Told told;
        AtomicFileWriter writer;
        testsupport::ConsoleCapture console;
        bool opened = false;
        bool committed = false;
        bool overran = false;
        {
            const testsupport::HangGuard guard(others.pipe());
            opened = fileguard::open(writer, wxString::FromUTF8(target.name),
                                     fileguard::Write{&session, FilePiece::session}, "Error opening file!");
            if (opened) {
                writer.stream() << std::string(100000, 'x');
                committed = writer.commit();
            }
            overran = guard.overran();
        }
        EXPECT_FALSE(overran) << "not refused at once";
        EXPECT_EQ(opened, device);
        EXPECT_EQ(committed, target.name == "/dev/zero");
        EXPECT_EQ(console.errText(), device ? ""
                                            : "The file " + target.name +
                                                  " could not be written: " + target.what +
                                                  ". Nothing was written.\nError opening file!\n");
        EXPECT_TRUE(told.messages.empty());
    }
    EXPECT_TRUE(fs::is_fifo(others.pipe()));
}

TEST_F(FileGuard, AHolderThatIsGoneHoldsNothing)
{
    const wxString target = text(folder / "tree.xml");
    {
        Holder other;
        other.files = {{target, FilePiece::tree, "tree shown for the other data set"}};
        second.files.clear();
        EXPECT_NE(fileguard::refusal(target, fileguard::Write{}), "");
    }
    EXPECT_EQ(fileguard::refusal(target, fileguard::Write{}), "");
}

TEST_F(FileGuard, AWriteOfOneMainWindowIsKeptOffItsOwnFilesAndThoseOfNone)
{
    // Two programs side by side (as tests keep two main windows): each keeps
    // its writes off its own files, and an export off every file in use.
    int one = 0;
    int other = 0;
    first.setFileScope(&one);
    session.setFileScope(&one);
    Holder elsewhere;
    elsewhere.setFileScope(&other);
    const wxString sample = text(folder / "sample.xml");
    EXPECT_EQ(fileguard::refusal(sample, fileguard::Write{&elsewhere, FilePiece::session}), "");
    EXPECT_NE(fileguard::refusal(sample, fileguard::Write{&session, FilePiece::session}), "");
    EXPECT_NE(fileguard::refusal(sample, fileguard::Write{}), "");
    // The second data set's holder belongs to none: every write keeps off it.
    EXPECT_NE(fileguard::refusal(text(folder / "tree.xml"), fileguard::Write{&elsewhere, FilePiece::tree}),
              "");
}

} // namespace
