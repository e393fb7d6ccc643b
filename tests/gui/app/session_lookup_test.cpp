// Where a session's names are looked for: from the session's folder as the
// file system resolves it (a ".." after a linked folder leads where the link
// leads, never to a look-alike the text of the path would fold to), the
// console's line for a "./" name found only beside the session, and a
// session without a data set's block, which leaves that data set's look-up
// folder as it was.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "data_window.h"
#include "data_window_rules.h"
#include "file_lookup.h"
#include "input_data.h"
#include "karv_main_window.h"
#include "session_restore_support.h"
#include "session_test.h"
#include "test_workdir.h"
#include "text_test_support.h"
#include "window_input.h"

namespace {

namespace fs = std::filesystem;
using apptest::loadSession;
using testsupport::InFolder;
using testsupport::readText;
using testsupport::writeText;
using namespace restoretest;

const InputData::Piece kPieces[] = {InputData::Piece::data, InputData::Piece::superIndividuals,
                                    InputData::Piece::sample, InputData::Piece::tree};

// The example session opened as `link/../example_session.xml` from a working
// folder that holds a look-alike session and files of the same names, where
// `link` leads to a folder below the real session's: it reads and writes the
// real session's files, by a load and through the file manager alike.
TEST(SessionLookup, ADotDotAfterALinkedFolderLeadsWhereTheLinkLeads)
{
    const fs::path root = freshFolder("linked");
    const fs::path real = root / "X" / "real";
    const fs::path work = root / "W";
    copyExample(real);
    fs::create_directories(real / "sub");
    copyExample(work);
    // The look-alike's matrix differs, so that reading it would show.
    writeText((work / "example_matrix.csv").string(),
              readText((work / "example_matrix.csv").string()) + "\n");
    fs::create_directory_symlink(real / "sub", work / "link");
    const std::string lookAlike = readText((work / "example_session.xml").string());
    const std::string name = (fs::path("link") / ".." / "example_session.xml").string();
    InFolder here(work);

    // Loaded as the command line names it.
    KarvMainWindow* w = apptest::newWindow(name);
    const apptest::Loaded loaded = loadSession(*w);
    EXPECT_EQ(loaded.outcome.result, SessionLoadResult::loaded) << loaded.outcome.error;
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(sameFile(w->primaryData->filePath(kPieces[i]), (real / kExampleFiles[i]).string()))
            << w->primaryData->filePath(kPieces[i]).utf8_string();
    }
    deleteQuietly(w);

    // Read and written again through the file manager, typed whole.
    ReadWithFileManager read = readWithFileManager((work / name).string());
    EXPECT_EQ(read.status, filemanager::kStatusMetafileReadSuccess);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(
            sameFile(read.window->primaryData->filePath(kPieces[i]), (real / kExampleFiles[i]).string()))
            << read.window->primaryData->filePath(kPieces[i]).utf8_string();
    }
    filestest::pressQuietly(read.files->writeSettingsButton);
    EXPECT_EQ(filestest::statusOf(read.files), filemanager::kStatusMetafileWriteSuccess);
    EXPECT_EQ(readText((work / "example_session.xml").string()), lookAlike);
    EXPECT_EQ(readText((real / "example_session.xml").string()), readText(kExamples + "example_session.xml"));
    deleteQuietly(read.window);
}

// A "./" name whose file is not where it leads but lies beside the session
// under its own name is read from there, and the console says so.
TEST(SessionLookup, ADotSlashNameFoundOnlyBesideTheSessionIsTold)
{
    const fs::path root = freshFolder("beside");
    copyExample(root);
    std::string session = readText((root / "example_session.xml").string());
    const std::string dir = "<copydir>.</copydir>";
    ASSERT_NE(session.find(dir), std::string::npos);
    session.replace(session.find(dir), dir.size(), "<copydir>./sub</copydir>");
    writeText((root / "s.xml").string(), session);

    InFolder here(root);
    KarvMainWindow* w = apptest::newWindow((root / "s.xml").string());
    const apptest::Loaded loaded = loadSession(*w);
    EXPECT_EQ(loaded.outcome.result, SessionLoadResult::loaded) << loaded.outcome.error;
    const std::string line = "not found in the session's folder: ./sub/example_matrix.csv; reading " +
                             (root / "example_matrix.csv").string() + " beside the session file\n";
    EXPECT_NE(loaded.out.find(line), std::string::npos) << loaded.out;
    EXPECT_TRUE(
        sameFile(w->primaryData->filePath(InputData::Piece::data), (root / "example_matrix.csv").string()));
    deleteQuietly(w);
}

// A session without the second data set's block leaves that data set's
// look-up folder, as its boxes, as the session before it settled them.
TEST(SessionLookup, ASessionWithoutADataSetsBlockKeepsItsLookUpFolder)
{
    const fs::path root = freshFolder("blocks");
    const fs::path a = root / "A";
    const fs::path b = root / "B";
    copyExample(a);
    copyExample(b);
    std::string firstOnly = readText((b / "example_session.xml").string());
    const std::size_t from = firstOnly.find("<values2>");
    const std::string close = "</values2>\n";
    const std::size_t to = firstOnly.find(close);
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    firstOnly.erase(from, to + close.size() - from);
    writeText((b / "example_session.xml").string(), firstOnly);

    InFolder here(root);
    KarvMainWindow* w = apptest::newWindow((a / "example_session.xml").string());
    ASSERT_EQ(loadSession(*w).outcome.result, SessionLoadResult::loaded);
    const wxString folder = w->secondaryData->lookupFolder;
    EXPECT_TRUE(sameFile(folder, a.string())) << folder.utf8_string();
    std::vector<wxString> boxes;
    for (InputData::Piece piece : kPieces) {
        boxes.push_back(w->secondaryData->filePath(piece));
    }

    w->setSessionFile(wxString::FromUTF8((b / "example_session.xml").string()));
    loadSession(*w);
    EXPECT_TRUE(sameFile(w->primaryData->lookupFolder, b.string()));
    EXPECT_EQ(w->secondaryData->lookupFolder, folder);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(w->secondaryData->filePath(kPieces[i]), boxes[i]);
    }
    deleteQuietly(w);
}

} // namespace
