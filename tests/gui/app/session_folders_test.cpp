// Sessions and the folders they lie in, driven through the real file manager
// and main window on the example data set: a session opened from another
// folder, or moved with its files, finds them; one written before names
// were stored from the session's folder finds them beside it; a session
// written into another folder names its files from its own folder ("./"
// below it, absolute elsewhere), so that it reopens there whatever folder it
// was written from; a session read in a folder whose name is not UTF-8 and
// written elsewhere names it so that it reopens; after it, Read Tree asks
// only about a sample of another data file.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console_capture.h"
#include "data_window.h"
#include "data_window_rules.h"
#include "data_window_test.h"
#include "document_util.h"
#include "file_chooser_driver.h"
#include "file_lookup.h"
#include "file_name_edges.h"
#include "file_text_rules.h"
#include "input_data.h"
#include "karv_main_window.h"
#include "main_window_test.h"
#include "modal_answers.h"
#include "session_restore_support.h"
#include "session_test.h"
#include "text_test_support.h"
#include "window_input.h"

namespace {

namespace fs = std::filesystem;
using apptest::choose;
using apptest::loadSession;
using filestest::pressQuietly;
using filestest::statusOf;
using filestest::UserAnswers;
using testsupport::InFolder;
using testsupport::readText;
using testsupport::writeText;
using windowtest::press;
using windowtest::type;
using namespace restoretest;

// ---- A session opened from another folder -----------------------------------------

TEST(SessionRestore, ASessionOpenedFromAnotherFolderFindsItsFilesBesideIt)
{
    // Written before: its names lead to the files from the project folder.
    const fs::path root = freshFolder("elsewhere");
    const fs::path project = root / "project";
    layOutExample(project, "examples");

    Shown own;
    std::string ownPicture;
    {
        InFolder here(project);
        KarvMainWindow* w = loadedWindow("base.xml");
        own = shownOf(*w);
        ownPicture = picture(*w, (root / "own.png").string());
        deleteQuietly(w);
    }
    ASSERT_FALSE(own.stateAndTree.empty());

    InFolder here(root);
    KarvMainWindow* w = apptest::newWindow("project/base.xml");
    const apptest::Loaded loaded = loadSession(*w);
    EXPECT_EQ(loaded.outcome.result, SessionLoadResult::loaded);
    EXPECT_EQ(loaded.err, "");
    // Each file read beside the session is named on the console.
    for (const char* name :
         {"example_matrix.csv", "example_super.txt", "example_mcmc.xml", "example_tree.xml"})
        EXPECT_NE(loaded.out.find((project / "examples" / name).string() + " beside the session file"),
                  std::string::npos)
            << name << "\n"
            << loaded.out;
    EXPECT_TRUE(shownOf(*w) == own);
    EXPECT_EQ(picture(*w, (root / "elsewhere.png").string()), ownPicture);

    // Saved again, it names the same files from its own folder, and changes
    // nothing else.
    w->setSessionFile("project/again.xml");
    {
        testsupport::ConsoleCapture quiet;
        ASSERT_TRUE(w->saveSession());
    }
    std::string renamed = readText("project/base.xml");
    for (std::size_t at = renamed.find(">examples<"); at != std::string::npos;
         at = renamed.find(">examples<", at + 1))
        renamed.replace(at, 10, ">./examples<");
    EXPECT_EQ(readText("project/again.xml"), renamed);
    deleteQuietly(w);
}

// ---- The example session opened from wherever it lies --------------------------------

TEST(SessionRestore, TheExampleSessionOpensFromItsOwnFolderAndFromAnyOther)
{
    const fs::path root = freshFolder("example");
    Shown reference;
    std::string referencePicture;
    {
        InFolder project(KARV_SOURCE_DIR);
        KarvMainWindow* w = loadedWindow("examples/example_session.xml");
        reference = shownOf(*w);
        referencePicture = picture(*w, (root / "reference.png").string());
        deleteQuietly(w);
    }
    ASSERT_FALSE(reference.stateAndTree.empty());
    ASSERT_FALSE(reference.sample.empty());

    copyExample(root / "copy");
    // Written before: saved with absolute folder names on a machine where
    // the folder lay elsewhere, and moved here with its files; or saved from
    // the folder above it.
    copyExample(root / "moved", "/no/such/machine/examples");
    copyExample(root / "old", "examples");
    fs::create_directories(root / "other");
    const struct {
        const char* what;
        fs::path workIn;
        std::string session;
        fs::path folder; // where the files are read
        bool beside;     // found beside the session rather than where their names lead
    } cases[] = {
        {"from its own folder", root / "copy", "example_session.xml", root / "copy", false},
        {"from another folder", root / "other", (root / "copy" / "example_session.xml").string(),
         root / "copy", false},
        {"by a relative name from another folder", root / "other", "../copy/example_session.xml",
         root / "copy", false},
        {"moved with absolute names", root / "other", (root / "moved" / "example_session.xml").string(),
         root / "moved", true},
        {"written before from the folder above it", root / "other", "../old/example_session.xml",
         root / "old", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        InFolder here(c.workIn);
        KarvMainWindow* w = apptest::newWindow(c.session);
        const apptest::Loaded loaded = loadSession(*w);
        EXPECT_EQ(loaded.outcome.result, SessionLoadResult::loaded);
        EXPECT_TRUE(loaded.outcome.unreadFiles.empty());
        EXPECT_EQ(loaded.err, "");
        // Each box stands for its file in the session's folder, and one
        // line names each file read beside the session.
        const InputData::Piece pieces[] = {InputData::Piece::data, InputData::Piece::superIndividuals,
                                           InputData::Piece::sample, InputData::Piece::tree};
        for (std::size_t i = 0; i < 4; ++i) {
            const char* name = kExampleFiles[i];
            EXPECT_TRUE(sameFile(w->primaryData->filePath(pieces[i]), (c.folder / name).string())) << name;
            const std::string line = "reading " + (c.folder / name).string() + " beside the session file\n";
            const std::size_t at = loaded.out.find(line);
            EXPECT_EQ(at != std::string::npos, c.beside) << name << "\n" << loaded.out;
            if (at != std::string::npos) {
                EXPECT_EQ(loaded.out.find(line, at + 1), std::string::npos) << name;
            }
        }
        EXPECT_TRUE(shownOf(*w) == reference);
        EXPECT_EQ(picture(*w, (root / "shown.png").string()), referencePicture);
        // Saved again, it names its files beside it as "./" names: the
        // example session's own bytes.
        {
            testsupport::ConsoleCapture quiet;
            ASSERT_TRUE(w->saveSession());
        }
        EXPECT_EQ(readText(c.session), readText(kExamples + "example_session.xml"));
        deleteQuietly(w);
    }
}

using FileManagerSession = apptest::MainWindowTest;

TEST_F(FileManagerSession, ReadsTheExampleSessionFromAnotherFolder)
{
    const fs::path root = freshFolder("example-read");
    copyExample(root / "copy");
    fs::create_directories(root / "other");
    InFolder here(root / "other");
    UserAnswers answers;
    choose(window, wxID_OPEN);
    DataWindow* files = window->dataWindow;
    ASSERT_NE(files, nullptr);
    {
        windowtest::FileChooserAnswer answer((root / "copy" / "example_session.xml").string());
        press(files->changeSettingsButton);
    }
    pressQuietly(files->readSettingsButton);
    EXPECT_EQ(statusOf(files), "Status: Metafile read success");
    EXPECT_TRUE(answers.asked.empty()) << answers.asked[0].message;
    const InputData& d = *window->primaryData;
    EXPECT_NE(d.copyData, nullptr);
    EXPECT_FALSE(d.pairwiseCoincidence.empty());
    EXPECT_NE(d.tree, nullptr);
    EXPECT_EQ(d.popnames.size(), 6u);
}

// ---- A session written into another folder ------------------------------------------

TEST(SessionRestore, ASessionWrittenIntoASiblingFolderReopensThere)
{
    // The example session with its files in copy/, opened from work/, where
    // no file of it lies, and written there.
    const fs::path root = freshFolder("sibling");
    copyExample(root / "copy");
    fs::create_directories(root / "work");
    InFolder here(root / "work");
    ReadWithFileManager first = readWithFileManager("../copy/example_session.xml");
    ASSERT_NE(first.files, nullptr);
    ASSERT_EQ(first.status, "Status: Metafile read success");
    ASSERT_TRUE(first.boxes.empty()) << first.boxes[0].message;
    const Shown shown = shownOf(*first.window);
    ASSERT_FALSE(shown.stateAndTree.empty());
    const std::string shownPicture = picture(*first.window, (root / "first.png").string());
    // The session box keeps the folder of the session read: the session is
    // written into work/ by a whole path.
    type(first.files->settingsFileText, "Filename: " + (root / "work" / "mine.xml").string());
    pressQuietly(first.files->writeSettingsButton);
    ASSERT_EQ(statusOf(first.files), "Status: Metafile write success");
    deleteQuietly(first.window);
    // The stored names led nowhere from work/: the files read are named.
    const std::string mine = readText("mine.xml");
    EXPECT_NE(mine.find("<copydir>" + (root / "copy").string() + "</copydir>"), std::string::npos) << mine;

    // Opened again where it was written: the same picture, no box.
    ReadWithFileManager again = readWithFileManager("mine.xml");
    ASSERT_NE(again.files, nullptr);
    EXPECT_EQ(again.status, "Status: Metafile read success");
    EXPECT_TRUE(again.boxes.empty()) << again.boxes[0].message;
    EXPECT_TRUE(shownOf(*again.window) == shown);
    EXPECT_TRUE(picture(*again.window, (root / "again.png").string()) == shownPicture) << "another picture";
    // Saved again in place, it keeps its bytes.
    pressQuietly(again.files->writeSettingsButton);
    EXPECT_EQ(statusOf(again.files), "Status: Metafile write success");
    EXPECT_EQ(readText("mine.xml"), mine);
    deleteQuietly(again.window);
}

// Folders whose names hold '<' or '>': a folder named "a<b", and the folders
// "a<" and "copydir>" in it, whose path holds "</copydir>". The session
// written into another folder names its files by their absolute paths: it
// is XML that other tools read, and it reopens with the files it was
// written with, not with the decoy in a/ that the data file's folder cut at
// its first "</copydir>" would lead to.
TEST(SessionRestore, FoldersHoldingTagBoundsGiveSessionsThatReopenWithTheirOwnFiles)
{
    const fs::path root = freshFolder("tag-bounds");
    fs::create_directories(root / "a");
    writeText((root / "a" / "example_matrix.csv").string(), recountedMatrix());
    fs::create_directories(root / "work");
    const struct {
        const char* what;
        fs::path files;
    } cases[] = {
        {"a folder named a<b", root / "a<b"},
        {"a path holding a closing tag", root / "a<" / "copydir>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        copyExample(c.files);
        InFolder here(root / "work");
        ReadWithFileManager first = readWithFileManager((c.files / "example_session.xml").string());
        ASSERT_NE(first.files, nullptr);
        ASSERT_EQ(first.status, "Status: Metafile read success");
        ASSERT_TRUE(first.boxes.empty()) << first.boxes[0].message;
        const Shown shown = shownOf(*first.window);
        ASSERT_FALSE(shown.stateAndTree.empty());
        type(first.files->settingsFileText, "Filename: " + (root / "work" / "mine.xml").string());
        pressQuietly(first.files->writeSettingsButton);
        ASSERT_EQ(statusOf(first.files), "Status: Metafile write success");
        deleteQuietly(first.window);
        EXPECT_TRUE(testsupport::xmlParserReads({"mine.xml"})) << readText("mine.xml");

        ReadWithFileManager again = readWithFileManager("mine.xml");
        ASSERT_NE(again.files, nullptr);
        EXPECT_EQ(again.status, "Status: Metafile read success");
        EXPECT_TRUE(again.boxes.empty()) << again.boxes[0].message;
        EXPECT_TRUE(shownOf(*again.window) == shown);
        deleteQuietly(again.window);
    }
}

// The ordinary case: the program started in a project folder that holds
// examples/, on examples/example_session.xml. Written into a sibling, a
// parent, a child and an absolute folder (of blanks and a letter beyond
// ASCII), each session names the files "./" and their path when they lie
// in its folder or below it, by their absolute path otherwise, and reopens
// from its own folder with the same picture and no box, also where that
// folder holds an examples/ of its own with another matrix; written again
// to its own path, the example session keeps its bytes.
TEST(SessionRestore, SessionsWrittenFromTheProjectFolderReopenFromTheirOwnFolders)
{
    const fs::path root = freshFolder("project-saves");
    const fs::path project = root / "project";
    copyExample(project / "examples");
    const fs::path examples = project / "examples";
    // The decoy: the example's files under the same relative names, with
    // other counts.
    copyExample(root / "decoy" / "examples");
    writeText((root / "decoy" / "examples" / "example_matrix.csv").string(), recountedMatrix());
    const fs::path absolute = root / "a folder \xc3\xbc";
    for (const fs::path& folder : {root / "sibling", project / "child", absolute})
        fs::create_directories(folder);

    const struct {
        const char* what;
        std::string target;  // relative to the project folder
        fs::path folder;     // where the session lies
        std::string copydir; // the folder it names for the data file
    } cases[] = {
        {"into a sibling folder", "../sibling/s.xml", root / "sibling", examples.string()},
        {"beside a decoy of the same relative names", "../decoy/s.xml", root / "decoy", examples.string()},
        {"into the parent folder", "../s.xml", root, "./project/examples"},
        {"into a child folder", "child/s.xml", project / "child", examples.string()},
        {"into an absolute folder", (absolute / "s.xml").string(), absolute, examples.string()},
        {"into the project folder", "s.xml", project, "./examples"},
        {"onto itself", "examples/example_session.xml", examples, "."},
    };
    const std::string example = readText((examples / "example_session.xml").string());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path written = c.folder / fs::path(c.target).filename();
        Shown shown;
        std::string shownPicture;
        {
            InFolder here(project);
            ReadWithFileManager first = readWithFileManager("examples/example_session.xml");
            ASSERT_NE(first.files, nullptr);
            ASSERT_EQ(first.status, "Status: Metafile read success");
            ASSERT_TRUE(first.boxes.empty()) << first.boxes[0].message;
            shown = shownOf(*first.window);
            ASSERT_FALSE(shown.stateAndTree.empty());
            shownPicture = picture(*first.window, (root / "first.png").string());
            // Typed as a whole path: the session box keeps the folder of the
            // session read (examples/).
            type(first.files->settingsFileText,
                 "Filename: " + (project / c.target).lexically_normal().string());
            pressQuietly(first.files->writeSettingsButton);
            EXPECT_EQ(statusOf(first.files), "Status: Metafile write success");
            deleteQuietly(first.window);
        }
        const std::string session = readText(written.string());
        EXPECT_NE(session.find("<copydir>" + c.copydir + "</copydir>"), std::string::npos) << session;

        // Opened from its own folder: the same picture, no box.
        InFolder here(c.folder);
        ReadWithFileManager again = readWithFileManager(written.filename().string());
        ASSERT_NE(again.files, nullptr);
        EXPECT_EQ(again.status, "Status: Metafile read success");
        EXPECT_TRUE(again.boxes.empty()) << again.boxes[0].message;
        EXPECT_TRUE(shownOf(*again.window) == shown);
        EXPECT_TRUE(picture(*again.window, (root / "again.png").string()) == shownPicture)
            << "another picture";
        deleteQuietly(again.window);
    }
    EXPECT_EQ(readText((examples / "example_session.xml").string()), example);
}

// The example session read inside a folder whose name holds a byte run of
// any kind, and written into another folder: the session is UTF-8, names
// that folder as the files the program writes name a file (each byte that
// is not UTF-8 as its private-use character), and reopens from its own
// folder with the same files and what they show, without a box; so does a
// session that names the folder by its bytes as they are.
TEST(SessionRestore, ASessionReadInAFolderOfAnyNameIsWrittenOutsideItAndReopens)
{
    int row = 0;
    for (const testnames::AwkwardName& name : testnames::awkwardFileNames()) {
        SCOPED_TRACE(name.label);
        const fs::path root = freshFolder("any-name-" + std::to_string(row++));
        const fs::path folder = root / name.bytes;
        copyExample(folder);
        const fs::path out = root / "out";
        fs::create_directories(out);
        Shown shown;
        {
            InFolder here(folder);
            ReadWithFileManager first = readWithFileManager("example_session.xml");
            ASSERT_NE(first.files, nullptr);
            ASSERT_EQ(first.status, "Status: Metafile read success");
            ASSERT_TRUE(first.boxes.empty()) << first.boxes[0].message;
            shown = shownOf(*first.window);
            ASSERT_FALSE(shown.stateAndTree.empty());
            type(first.files->settingsFileText, "Filename: " + (out / "mine.xml").string());
            pressQuietly(first.files->writeSettingsButton);
            EXPECT_EQ(statusOf(first.files), "Status: Metafile write success");
            deleteQuietly(first.window);
        }
        const std::string session = readText((out / "mine.xml").string());
        EXPECT_TRUE(isUtf8Text(session));
        const std::string folderText = fileNameText(fs::weakly_canonical(folder).string());
        for (const std::string key : {"copydir", "fixeddir", "mcmcdir", "treedir"})
            EXPECT_NE(session.find("<" + key + ">" + folderText + "</" + key + ">"), std::string::npos)
                << key << "\n"
                << session;

        // Reopened from its own folder; and so is the same session written
        // with the folder's bytes as they are (an older writer's, or another
        // tool's), where they are not UTF-8.
        std::vector<std::string> sessions = {"mine.xml"};
        const std::string folderBytes = fs::weakly_canonical(folder).string();
        if (!isUtf8Text(folderBytes)) {
            std::string raw = session;
            for (std::size_t at = raw.find(folderText); at != std::string::npos;
                 at = raw.find(folderText, at + folderBytes.size()))
                raw.replace(at, folderText.size(), folderBytes);
            writeText((out / "raw.xml").string(), raw);
            sessions.push_back("raw.xml");
        }
        InFolder here(out);
        for (const std::string& file : sessions) {
            SCOPED_TRACE(file);
            ReadWithFileManager again = readWithFileManager(file);
            ASSERT_NE(again.files, nullptr);
            EXPECT_EQ(again.status, "Status: Metafile read success");
            EXPECT_TRUE(again.boxes.empty()) << again.boxes[0].message;
            EXPECT_TRUE(shownOf(*again.window) == shown);
            const InputData::Piece pieces[] = {InputData::Piece::data, InputData::Piece::superIndividuals,
                                               InputData::Piece::sample, InputData::Piece::tree};
            for (std::size_t i = 0; i < 4; ++i)
                EXPECT_TRUE(sameFile(again.window->primaryData->filePath(pieces[i]),
                                     fromFileName((folder / kExampleFiles[i]).string())))
                    << kExampleFiles[i];
            deleteQuietly(again.window);
        }
    }
}

// A data file read from a child folder that holds it under the relative
// name of another file of the working folder: the session written into that
// child folder reopens with the matrix read, from the folder it was written
// from as from its own.
TEST(SessionRestore, ASessionWrittenIntoAChildFolderReopensWithTheMatrixItRead)
{
    const fs::path root = freshFolder("child-saves");
    const fs::path project = root / "project";
    copyExample(project / "examples");
    fs::create_directories(project / "sess" / "examples");
    writeText((project / "sess" / "examples" / "example_matrix.csv").string(), recountedMatrix());

    std::vector<std::vector<double>> counts;
    {
        InFolder here(project);
        ReadWithFileManager first = readWithFileManager("examples/example_session.xml");
        ASSERT_NE(first.files, nullptr);
        ASSERT_EQ(first.status, "Status: Metafile read success");
        const std::vector<std::vector<double>> example = shownOf(*first.window).counts;
        // As the file chooser names it: the folder apart from the name.
        first.window->primaryData->copydir = "sess/examples";
        type(first.files->dataFileText, "Filename: example_matrix.csv");
        pressQuietly(first.files->readDataButton);
        ASSERT_EQ(statusOf(first.files), "Status: Datafile read success");
        counts = shownOf(*first.window).counts;
        ASSERT_NE(counts, example);
        type(first.files->settingsFileText, "Filename: " + (project / "sess" / "s.xml").string());
        pressQuietly(first.files->writeSettingsButton);
        ASSERT_EQ(statusOf(first.files), "Status: Metafile write success");
        deleteQuietly(first.window);
    }
    // Named from the session's folder, not as examples/example_matrix.csv,
    // which would lead to the project's matrix.
    const std::string session = readText((project / "sess" / "s.xml").string());
    EXPECT_NE(session.find("<copydir>./examples</copydir>"), std::string::npos) << session;

    const struct {
        const char* what;
        fs::path from;
        std::string path;
    } opened[] = {
        {"from the folder it was written from", project, "sess/s.xml"},
        {"from its own folder", project / "sess", "s.xml"},
    };
    for (const auto& o : opened) {
        SCOPED_TRACE(o.what);
        InFolder here(o.from);
        ReadWithFileManager again = readWithFileManager(o.path);
        ASSERT_NE(again.files, nullptr);
        EXPECT_EQ(again.status, "Status: Metafile read success");
        EXPECT_TRUE(again.boxes.empty()) << again.boxes[0].message;
        EXPECT_EQ(shownOf(*again.window).counts, counts);
        deleteQuietly(again.window);
    }
}

TEST_F(FileManagerSession, ReadTreeAsksOnlyWhenTheSampleWasRunOnAnotherDataFile)
{
    // The sample names its data file "examples/example_matrix.csv", which
    // leads nowhere from here: the data were found beside the session.
    const fs::path root = freshFolder("example-tree");
    copyExample(root / "copy");
    writeText((root / "recounted.csv").string(), recountedMatrix());
    fs::create_directories(root / "other");
    InFolder here(root / "other");
    UserAnswers answers(wxCANCEL);
    choose(window, wxID_OPEN);
    DataWindow* files = window->dataWindow;
    ASSERT_NE(files, nullptr);
    type(files->settingsFileText, "Filename: ../copy/example_session.xml");
    pressQuietly(files->readSettingsButton);
    ASSERT_EQ(statusOf(files), "Status: Metafile read success");
    ASSERT_TRUE(answers.asked.empty()) << answers.asked[0].message;

    pressQuietly(files->readTreeButton);
    EXPECT_EQ(statusOf(files), "Status: Tree read success");
    EXPECT_TRUE(answers.asked.empty()) << answers.asked[0].message;

    // Other counts of the same individuals: the sample stays, but it was
    // not run on this file.
    type(files->dataFileText, "Filename: " + (root / "recounted.csv").string());
    pressQuietly(files->readDataButton);
    ASSERT_EQ(statusOf(files), "Status: Datafile read success");
    ASSERT_FALSE(window->primaryData->pairwiseCoincidence.empty());
    answers.asked.clear();
    pressQuietly(files->readTreeButton);
    EXPECT_EQ(statusOf(files), "Status: Tree read cancelled");
    ASSERT_EQ(answers.asked.size(), 1u);
    EXPECT_EQ(answers.asked[0].caption, filemanager::kConsistencyCaption);
    EXPECT_NE(answers.asked[0].message.find("run on a different data file"), std::string::npos)
        << answers.asked[0].message;
}

} // namespace
